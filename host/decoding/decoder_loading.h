#pragma once

// Loads the decoder module on a pool thread, so that a clip loaded later does not wait for it.
// A decode asked for before that waits for the module; one that finds it missing fails.
void loadDecoderInBackground();
