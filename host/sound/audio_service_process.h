#pragma once

#include <QObject>

#include <functional>

// Ends the web engine's audio service where it runs in a process of its own, and calls
// `whenGone` on this thread, while `owner` lives, once the engine has let go of it. The engine
// starts a new service for the next output it opens, which then finds the sound server that
// answers now.
void endAudioServiceProcess(QObject *owner, std::function<void()> whenGone);
