#pragma once

#include <QList>
#include <QVariant>

// The board's loudness target in LUFS, which Match Loudness aims at, kept in the user's settings.
namespace LoudnessTarget {

// Streams to broadcast.
inline const QList<int> choices{-14, -16, -18, -23};
inline constexpr int byDefault = -23;

// The kept value when it is one of the choices, else the default.
int fromKept(const QVariant &kept);

int kept();
void keep(int lufs);

}  // namespace LoudnessTarget
