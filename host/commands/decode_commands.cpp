#include "decode_commands.h"

#include "decoding/audio_decoder.h"
#include "decoding/freed_memory.h"
#include "decoding/waveform_summary.h"

namespace {

// The figures as an object, or the text that says why there are none.
QJsonValue loudnessJson(const ClipLoudness &loudness)
{
    if (const auto *why = std::get_if<QString>(&loudness))
        return *why;
    const auto &figures = std::get<LoudnessFigures>(loudness);
    return QJsonObject{{"integrated", figures.integrated}, {"range", figures.range}, {"truePeak", figures.truePeak}};
}

CommandResult decodedAnswer(DecodedSamples samples, int sampleRate, const ClipLoudness &loudness)
{
    const QJsonObject clip{
        {"channels", samples.channels()},
        {"frames", double(samples.frames())},
        {"sampleRate", sampleRate},
        {"summaryBlock", double(WaveformSummary::blockSamples)},
        {"summaryBlocks", double(WaveformSummary::blockCount(samples.frames()))},
        {"loudness", loudnessJson(loudness)},
    };
    QByteArray summary = WaveformSummary::of(samples);
    QList<QByteArray> blocks = samples.takeBlocks();
    blocks.append(std::move(summary));
    return AudioAnswer{clip, std::move(blocks)};
}

}  // namespace

CommandResult decodeAudioFile(const QString &path, int sampleRate, const QString &loadId,
                              const std::atomic<bool> &abandoned, const SendHostEvent &sendEvent)
{
    const auto progress = [&sendEvent, &loadId](double fraction) {
        sendEvent(HostEvent::DecodeProgress, QJsonObject{{"loadId", loadId}, {"fraction", fraction}});
    };
    CommandResult result = [&]() -> CommandResult {
        ClipLoudness loudness;
        auto decoded = decodeAudio(
            {.path = path, .sampleRate = sampleRate, .progress = progress, .abandoned = &abandoned, .loudness = &loudness});
        if (auto *error = std::get_if<QString>(&decoded))
            return CommandError{*error};
        // Abandoned at the last moment: the samples are dropped here, not handed over.
        if (abandoned)
            return CommandError{abandonedText};
        return decodedAnswer(std::get<DecodedSamples>(std::move(decoded)), sampleRate, loudness);
    }();
    // Handed-over samples are given back by the handoff once the page has them; what a failed
    // decode held goes back now.
    if (std::holds_alternative<CommandError>(result))
        returnFreedMemory();
    return result;
}

CommandResult cancelAudioDecode(RunningTasks &running, const QString &loadId)
{
    running.stop(loadId);
    return JsonAnswer{QJsonValue::Null};
}
