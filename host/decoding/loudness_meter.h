#pragma once

#include "sample_queue.h"

#include <QString>

#include <memory>
#include <thread>
#include <variant>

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
inline const QString cannotBeMeasuredText = QStringLiteral("cannot be measured");

// The figures, or why a clip has none: `tooShortToMeasureText`, `silentText` or
// `cannotBeMeasuredText`.
using ClipLoudness = std::variant<LoudnessFigures, QString>;

// Measures a clip's loudness from the decoder's frames, at the file's own rate and in any sample
// format the decoder gives: integrated loudness and range with libebur128, the true peak with
// our own meter, which costs a fraction of the library's. The measuring runs on a thread of the
// meter's own, beside the decode, so that a load waits for the longer of the two, not their sum.
class LoudnessMeter
{
public:
    LoudnessMeter(const AVChannelLayout &layout, int sampleRate);
    // Ends the measuring thread at once, leaving what it was not handed yet: a decode that failed
    // or was abandoned never waits for its measure.
    ~LoudnessMeter();
    LoudnessMeter(const LoudnessMeter &) = delete;
    LoudnessMeter &operator=(const LoudnessMeter &) = delete;

    // Hands one decoded frame's samples to the measuring thread, waiting while it is far behind;
    // a frame at another rate than the last one is measured at its own.
    void add(const AVFrame &frame);
    // Waits until every frame handed over is measured.
    ClipLoudness result();

private:
    void handOver();
    void measure();

    // What the measuring thread works on, the library's state among it.
    struct Measurement;
    std::unique_ptr<Measurement> m_measurement;
    SampleQueue m_queue;
    SampleChunk m_chunk;
    // False when the library would not take the clip, the system gave no thread, or a frame
    // came in a sample format the meter does not know.
    bool m_measurable = true;
    std::thread m_thread;
};
