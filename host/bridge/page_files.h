#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The page files compiled into the executable, found by the path the page asks for.
struct PageFile
{
    QString resourcePath;
    QByteArray mimeType;
};

std::optional<PageFile> findPageFile(const QString &urlPath);
