#pragma once

#include "decoded_samples.h"

// The per-block minima and maxima the waveform editor draws from, so opening it on a long clip
// costs no scan of the samples.
namespace WaveformSummary {

inline constexpr qsizetype blockSamples = 256;

// Whole blocks only: a clip's last samples short of a block are left out.
qint64 blockCount(qint64 frames);

// For each channel in order: its blocks' minima, then its blocks' maxima, as 32-bit floats.
QByteArray of(const DecodedSamples &samples);

}  // namespace WaveformSummary
