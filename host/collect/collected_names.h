#pragma once

#include <QStringList>

// The names the clips of a collected show take in its clips folder, one per clip in the order
// given: each keeps its own name unless an earlier clip took it, and then gets the first free
// number after its base name, "door.wav", "door-2.wav", "door-3.wav". Names are told apart
// without case, so the folder can be carried on a disk that ignores it.
QStringList collectedNames(const QStringList &fileNames);
