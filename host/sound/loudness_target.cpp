/*
 * Opens the settings anew for each read or write, and checks what it reads against the allowed
 * choices, not what it writes.
 */
#include "loudness_target.h"

#include <QSettings>

namespace {

const QString settingsKey = QStringLiteral("loudnessTarget");

// The same store as the kept output device.
QSettings keptSettings()
{
    return QSettings(QSettings::UserScope, QStringLiteral("Ondira"), QStringLiteral("Ondira"));
}

}  // namespace

int LoudnessTarget::fromKept(const QVariant &kept)
{
    bool isNumber = false;
    const int lufs = kept.toInt(&isNumber);
    // A kept "-16" converts and is returned; text that is no number, or -20, gives -23.
    return isNumber && choices.contains(lufs) ? lufs : byDefault;
}

int LoudnessTarget::kept()
{
    return fromKept(keptSettings().value(settingsKey));
}

void LoudnessTarget::keep(int lufs)
{
    keptSettings().setValue(settingsKey, lufs);
}
