#pragma once

#include <QByteArray>
#include <QString>

#include <variant>

// Whole-file reading with the operating system's own error text,
// "No such file or directory (os error 2)", so that the page can show it as it is.
using FileBytes = std::variant<QByteArray, QString>;

FileBytes readWholeFile(const QString &path);

// Empty when the file can be opened for reading; otherwise the system's error text.
QString whyFileCannotBeRead(const QString &path);
QString osErrorText(int errorNumber);
