#pragma once
// The web engine's settings that it reads from the environment when it starts.

// Chromium refuses to start its sandbox as root; only then is it switched off.
void disableSandboxWhenRoot();

// Sets Chromium's switches: the audio output buffer, and the audio service in the browser's own
// process unless no sound server answered at start.
void setChromiumSwitches(int audioBufferFrames, bool soundServerAtStart);
