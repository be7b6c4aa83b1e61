/*
 * Puts the sound path's facts and the memory available into one JSON object, where an unknown
 * amount of memory or an empty device name becomes null.
 */
#include "show_facts.h"

#include <QFile>
#include <QRegularExpression>

std::optional<qint64> memAvailableBytes(const QByteArray &meminfo)
{
    // The multiline option lets ^ and $ match at each line, so the entry is found anywhere in the
    // text.
    static const QRegularExpression line(QStringLiteral("^MemAvailable:\\s+(\\d+) kB$"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(QString::fromLatin1(meminfo));
    if (!match.hasMatch())
        return std::nullopt;
    // The entry counts in units of 1024 bytes: 2048 kB gives 2097152.
    return match.captured(1).toLongLong() * 1024;
}

QJsonObject showFactsJson(const SoundPathFacts &facts, std::optional<qint64> memAvailable)
{
    return {
        {"soundServer", facts.soundServer},
        {"keptDevice", facts.keptDevice.isEmpty() ? QJsonValue() : QJsonValue(facts.keptDevice)},
        {"keptDevicePresent", facts.keptDevicePresent},
        {"playingDevice", facts.playingDevice.isEmpty() ? QJsonValue() : QJsonValue(facts.playingDevice)},
        {"realtime", facts.realtime},
        {"realtimeHowTo", facts.realtimeHowTo},
        {"bufferFrames", facts.bufferFrames},
        {"memAvailableBytes", memAvailable ? QJsonValue(double(*memAvailable)) : QJsonValue()},
    };
}

QJsonObject currentShowFacts(const SoundPathFacts &facts)
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    // A file that cannot be opened gives empty text, which has no match and ends as null.
    const QByteArray text = meminfo.open(QIODevice::ReadOnly) ? meminfo.readAll() : QByteArray();
    return showFactsJson(facts, memAvailableBytes(text));
}
