#include "collected_names.h"

#include <QSet>

namespace {

// "door.wav" numbered 2 is "door-2.wav": the number goes before the last dot, if the name has one
// after its first character.
QString numberedName(const QString &fileName, int number)
{
    const qsizetype dot = fileName.lastIndexOf('.');
    const qsizetype end = dot > 0 ? dot : fileName.size();
    return QStringLiteral("%1-%2%3").arg(fileName.left(end)).arg(number).arg(fileName.mid(end));
}

}  // namespace

QStringList collectedNames(const QStringList &fileNames)
{
    QStringList names;
    QSet<QString> taken;
    for (const QString &fileName : fileNames) {
        QString name = fileName;
        for (int number = 2; taken.contains(name.toCaseFolded()); ++number)
            name = numberedName(fileName, number);
        taken.insert(name.toCaseFolded());
        names.append(name);
    }
    return names;
}
