#pragma once

#include "true_peak_meter.h"

#include <QString>

#include <memory>
#include <variant>
#include <vector>

struct AVChannelLayout;
struct AVFrame;

// A clip's loudness by EBU R128: integrated loudness (LUFS), loudness range (LU), true peak (dBTP).
struct LoudnessFigures
{
    double integrated = 0;
    double range = 0;
    double truePeak = 0;
};

inline const QString tooShortToMeasureText = QStringLiteral("too short to measure");
inline const QString silentText = QStringLiteral("silent");

// The figures, or why a clip has none: `tooShortToMeasureText` or `silentText`.
using ClipLoudness = std::variant<LoudnessFigures, QString>;

// Measures a clip's loudness from the decoder's frames, at the file's own rate and in any sample
// format the decoder gives: integrated loudness and range with libebur128, the true peak with
// our own meter, which costs a fraction of the library's.
class LoudnessMeter
{
public:
    LoudnessMeter(const AVChannelLayout &layout, int sampleRate);
    ~LoudnessMeter();
    LoudnessMeter(const LoudnessMeter &) = delete;
    LoudnessMeter &operator=(const LoudnessMeter &) = delete;

    // Adds one decoded frame; a frame at another rate than the last one is measured at its own.
    // False when the meter could not be made or the frame's sample format is none it knows.
    bool add(const AVFrame &frame);
    ClipLoudness result() const;

private:
    void mapChannels(const AVChannelLayout &layout);
    const float *interleaved(const AVFrame &frame);

    // The library's measurement, whose type its header alone may name.
    struct Measurement;
    std::unique_ptr<Measurement> m_measurement;
    TruePeakMeter m_truePeak;
    std::vector<float> m_interleaved;
    int m_channels = 0;
    unsigned long m_sampleRate = 0;
    // The clip's length in seconds so far, over every rate it came in.
    double m_seconds = 0;
};
