#pragma once

#include <QList>
#include <QObject>

#include <functional>

// The application's own processes: this one and those the web engine starts from it.

// Whether `pid` is this process or one it started itself (the web engine's helper processes).
bool isOwnProcess(qint64 pid);

// Ends the web engine's audio service where it runs in a process of its own, and calls
// `whenGone` on this thread, while `owner` lives, once the engine has let go of it. The engine
// starts a new service for the next output it opens, which then finds the sound server that
// answers now.
void endAudioServiceProcess(QObject *owner, std::function<void()> whenGone);
