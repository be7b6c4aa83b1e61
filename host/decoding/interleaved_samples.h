#pragma once

#include <vector>

struct AVFrame;

// Appends a decoded frame's samples to `samples` as interleaved float, from any sample format the
// decoder gives; false, with nothing appended, for a format it does not know.
bool appendInterleaved(const AVFrame &frame, std::vector<float> &samples);
