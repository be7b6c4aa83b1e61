/*
 * Decodes a clip's audio stream through the FFmpeg libraries into planar float samples at the
 * requested rate. Decoding::run keeps a fixed order: open the file and its decoder, settle the
 * stated length, refuse a clip over the limit, pass packets through the decoder and resampler,
 * then fit the length and collect the loudness. The steps that can fail return an empty optional
 * on success or the error's text, and the first text ends the decode. Source frames are counted at
 * the file's rate and m_samples at the request's, so lengths are converted where the two meet.
 */
#include "audio_decoder.h"

#include "clip_length_limit.h"
#include "commands/file_io.h"
#include "wav_header.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace {

// The library's free functions take a pointer's address so that they can null it. These deleters
// pass the address of their own copy, since unique_ptr forgets its pointer itself.
struct FormatCloser
{
    void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};
struct CodecFreer
{
    void operator()(AVCodecContext *context) const { avcodec_free_context(&context); }
};
struct PacketFreer
{
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};
struct FrameFreer
{
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
struct ResamplerFreer
{
    void operator()(SwrContext *resampler) const { swr_free(&resampler); }
};

using FormatContext = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecContext = std::unique_ptr<AVCodecContext, CodecFreer>;
using Packet = std::unique_ptr<AVPacket, PacketFreer>;
using Frame = std::unique_ptr<AVFrame, FrameFreer>;
using Resampler = std::unique_ptr<SwrContext, ResamplerFreer>;

constexpr qint64 progressIntervalMs = 100;

QString unknownFormatText(const QString &path)
{
    return QStringLiteral("%1 is not in an audio format the decoder knows").arg(quotedName(path));
}

bool isSystemError(int code)
{
    // AVERROR negates an errno value, so only these operating system errors match. Other codes
    // from opening are reported as an unknown format.
    for (const int error : {EIO, EACCES, EPERM, ENOMEM, ENOENT, EISDIR})
        if (code == AVERROR(error))
            return true;
    return false;
}

QString libraryErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// A clip's frames at another rate, rounded up, so its last sample always keeps a frame.
qint64 framesAtRate(qint64 frames, int fromRate, int toRate)
{
    // 441 frames at 44100 Hz become exactly 480 at 48000 Hz; 442 become 481.09, kept as 482.
    return av_rescale_rnd(frames, toRate, fromRate, AV_ROUND_UP);
}

// How far short of its stated length a stream may end and still be whole: not at all for PCM and
// FLAC, which state their exact length; 50 ms for a compressed stream, whose container may count
// its last packet's padding.
qint64 allowedShortfall(const AVCodecParameters &codec)
{
    const bool exact = av_get_exact_bits_per_sample(codec.codec_id) > 0 || codec.codec_id == AV_CODEC_ID_FLAC;
    // At 44100 Hz a compressed stream may end 2205 frames early.
    return exact ? 0 : codec.sample_rate / 20;
}

class Decoding
{
public:
    explicit Decoding(const DecodeRequest &request) : m_request(request) {}

    std::variant<DecodedSamples, QString> run();

private:
    std::optional<QString> open();
    std::optional<QString> findAudioStream();
    std::optional<qint64> claimedSourceFrames() const;
    std::optional<qint64> statedSourceFrames() const;
    std::optional<QString> decodeAll();
    std::optional<QString> takeFrames();
    std::optional<QString> resample(const AVFrame *frame);
    std::optional<QString> flushResampler();
    std::optional<QString> convert(const uint8_t *const *input, int inputFrames);
    std::optional<QString> fitToStatedLength();
    void reportProgress();
    bool abandoned() const { return m_request.abandoned && m_request.abandoned->load(); }

    QString damaged(const QString &why) const { return QStringLiteral("%1 is damaged: %2").arg(quotedName(m_request.path), why); }

    // The library polls this while it reads, and a nonzero answer makes it give up, so a stop also
    // takes effect inside a long read and not only between packets.
    static int interrupted(void *decoding) { return static_cast<Decoding *>(decoding)->abandoned() ? 1 : 0; }

    // Held by reference, so the request must outlive this object.
    const DecodeRequest &m_request;
    FormatContext m_format;
    CodecContext m_codec;
    Resampler m_resampler;
    // The input format and rate the current resampler was built for; a frame that differs from
    // either needs a new one.
    int m_resamplerFormat = -1;
    int m_resamplerRate = 0;
    const AVStream *m_stream = nullptr;
    // Empty when the headers give no exact length; the decoded count then decides the clip's
    // length.
    std::optional<qint64> m_statedSourceFrames;
    // Counted before resampling, so it compares directly with the stated length.
    qint64 m_decodedSourceFrames = 0;
    qint64 m_fileSize = 0;
    std::optional<DecodedSamples> m_samples;
    std::optional<LoudnessMeter> m_loudness;
    // Kept between conversions so that its memory is reused.
    std::vector<float> m_scratch;
    QElapsedTimer m_sinceProgress;
};

std::optional<QString> Decoding::open()
{
    if (const QString unreadable = whyFileCannotBeRead(m_request.path); !unreadable.isEmpty())
        return unreadable;
    m_fileSize = QFileInfo(m_request.path).size();
    // Refusing an empty file here also lets reportProgress divide by m_fileSize.
    if (m_fileSize == 0)
        return QStringLiteral("%1 is empty").arg(quotedName(m_request.path));
    AVFormatContext *format = avformat_alloc_context();
    // Set before opening, so that probing the file can be stopped too.
    format->interrupt_callback = {&Decoding::interrupted, this};
    AVDictionary *options = nullptr;
    // Local files only: a path is never taken for an address of another protocol.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int opened = avformat_open_input(&format, ("file:" + QFile::encodeName(m_request.path)).constData(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) {
        // An interrupted open fails like any other, so this comes first; otherwise a stop would be
        // reported as a fault of the file.
        if (abandoned())
            return abandonedText;
        // The file was readable a moment ago; what the demuxers stumble on is its content.
        if (isSystemError(opened))
            return osErrorText(AVUNERROR(opened));
        return unknownFormatText(m_request.path);
    }
    // A failed avformat_open_input frees the context itself, so ownership is taken only after it
    // succeeds.
    m_format.reset(format);
    if (const int found = avformat_find_stream_info(format, nullptr); found < 0)
        return abandoned() ? abandonedText : damaged(libraryErrorText(found));
    return findAudioStream();
}

std::optional<QString> Decoding::findAudioStream()
{
    const AVCodec *decoder = nullptr;
    const int index = av_find_best_stream(m_format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (index == AVERROR_STREAM_NOT_FOUND)
        return QStringLiteral("%1 has no audio stream").arg(quotedName(m_request.path));
    if (index < 0 || !decoder)
        return QStringLiteral("%1 holds audio in a format the decoder does not know").arg(quotedName(m_request.path));
    // Asks the demuxer to drop the other streams, such as a cover picture. decodeAll still
    // compares the stream index for packets that get through.
    for (unsigned i = 0; i < m_format->nb_streams; ++i)
        m_format->streams[i]->discard = int(i) == index ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    m_stream = m_format->streams[index];
    // Later steps divide by the rate and size their buffers by the channels, so both must be
    // positive.
    if (m_stream->codecpar->sample_rate <= 0 || m_stream->codecpar->ch_layout.nb_channels <= 0)
        return damaged(QStringLiteral("its audio stream names no sample rate or channels"));
    m_codec.reset(avcodec_alloc_context3(decoder));
    if (avcodec_parameters_to_context(m_codec.get(), m_stream->codecpar) < 0)
        return damaged(QStringLiteral("its audio stream's parameters cannot be read"));
    // Packet timestamps count in this unit, which the decoder needs when it trims padding samples
    // and adjusts their times.
    m_codec->pkt_timebase = m_stream->time_base;
    if (const int opened = avcodec_open2(m_codec.get(), decoder, nullptr); opened < 0)
        return damaged(libraryErrorText(opened));
    // Read from the codec context after opening, because opening the decoder may settle the
    // channel layout.
    m_samples.emplace(m_codec->ch_layout.nb_channels);
    if (m_request.loudness)
        m_loudness.emplace(m_codec->ch_layout, m_codec->sample_rate);
    return std::nullopt;
}

// What the file's headers say its length is, in its own sample rate; nothing when only guessed
// from its size and bit rate.
std::optional<qint64> Decoding::claimedSourceFrames() const
{
    const int rate = m_stream->codecpar->sample_rate;
    const bool pcmWav = QLatin1String(m_format->iformat->name) == QLatin1String("wav")
                        && av_get_exact_bits_per_sample(m_stream->codecpar->codec_id) > 0;
    // A PCM WAV takes its length from wavStatedLength alone, carried from that header's rate to
    // the stream's. Without an answer there the length stays unknown; the demuxer's duration is
    // not used instead.
    if (pcmWav) {
        if (const std::optional<WavStatedLength> wav = wavStatedLength(m_request.path))
            return framesAtRate(wav->frames, wav->sampleRate, rate);
        return std::nullopt;
    }
    if (m_format->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE)
        return std::nullopt;
    // The stream's own duration comes before the container's, which may span other streams. A
    // duration of 3000 in units of 1/1000 s at 44100 Hz gives 132300 frames.
    if (m_stream->duration != AV_NOPTS_VALUE && m_stream->duration > 0)
        return av_rescale_q(m_stream->duration, m_stream->time_base, AVRational{1, rate});
    if (m_format->duration != AV_NOPTS_VALUE && m_format->duration > 0)
        return av_rescale_q(m_format->duration, AV_TIME_BASE_Q, AVRational{1, rate});
    return std::nullopt;
}

// The claimed length when it is the clip's exact length. MPEG audio counts whole frames, the
// encoder's delay and padding included; its decoder trims those as the encoder's header says,
// so there the decoded length is the stated one.
std::optional<qint64> Decoding::statedSourceFrames() const
{
    switch (m_stream->codecpar->codec_id) {
    case AV_CODEC_ID_MP1:
    case AV_CODEC_ID_MP2:
    case AV_CODEC_ID_MP3:
        return std::nullopt;
    default:
        return claimedSourceFrames();
    }
}

void Decoding::reportProgress()
{
    if (!m_request.progress || m_sinceProgress.elapsed() < progressIntervalMs)
        return;
    m_sinceProgress.restart();
    // Decoded frames against the stated length, or else the read position against the file's size:
    // 3 MB into 12 MB gives 0.25.
    double fraction = 0;
    if (m_statedSourceFrames && *m_statedSourceFrames > 0)
        fraction = double(m_decodedSourceFrames) / double(*m_statedSourceFrames);
    else if (m_format->pb)
        fraction = double(avio_tell(m_format->pb)) / double(m_fileSize);
    // A decoder may give more frames than the headers state, which would take the fraction past 1.
    m_request.progress(std::clamp(fraction, 0.0, 1.0));
}

// Resamples one frame's data and appends it to m_samples. A null input with zero frames asks the
// resampler for what it still holds, which is how flushResampler uses it.
std::optional<QString> Decoding::convert(const uint8_t *const *input, int inputFrames)
{
    const int channels = m_samples->channels();
    // An upper bound that includes samples already waiting in the resampler, so the output has
    // room for all of them.
    const int room = swr_get_out_samples(m_resampler.get(), inputFrames);
    if (room < 0)
        return damaged(libraryErrorText(room));
    m_scratch.resize(size_t(room) * size_t(channels));
    std::vector<float *> planes(static_cast<size_t>(channels));
    // The channels lie one after another, `room` floats apart: with room for 1000 frames, channel
    // 1 starts at float 1000 even if fewer frames are made.
    for (int channel = 0; channel < channels; ++channel)
        planes[size_t(channel)] = m_scratch.data() + size_t(channel) * size_t(room);
    const int made = swr_convert(m_resampler.get(), reinterpret_cast<uint8_t **>(planes.data()), room,
                                 const_cast<const uint8_t **>(input), inputFrames);
    if (made < 0)
        return damaged(libraryErrorText(made));
    m_samples->append(planes.data(), made);
    // Checked after each append, so a clip whose header understated its length runs past the limit
    // by one conversion at most.
    if (m_samples->frames() > ClipLengthLimit::maxFrames(channels)) {
        const QString limit = clipLengthText(ClipLengthLimit::seconds(channels, m_request.sampleRate));
        return tooLongText(m_request.path, QStringLiteral("over ") + limit, channels, m_request.sampleRate);
    }
    return std::nullopt;
}

std::optional<QString> Decoding::flushResampler()
{
    // No resampler exists until the first frame arrives, so there is nothing to drain.
    if (!m_resampler)
        return std::nullopt;
    for (;;) {
        const qint64 before = m_samples->frames();
        if (std::optional<QString> failure = convert(nullptr, 0))
            return failure;
        // The held samples may take several calls to come out; a round that adds no frame means
        // none are left.
        if (m_samples->frames() == before)
            return std::nullopt;
    }
}

std::optional<QString> Decoding::resample(const AVFrame *frame)
{
    // m_samples has a fixed set of channels, so a different count cannot be appended to it.
    if (frame->ch_layout.nb_channels != m_samples->channels())
        return damaged(QStringLiteral("its number of channels changes"));
    // A stream whose rate or sample format changes on the way gets a resampler for each part.
    if (!m_resampler || frame->format != m_resamplerFormat || frame->sample_rate != m_resamplerRate) {
        // The old resampler's last samples must come out before it is replaced, or they would be
        // lost at the point of change.
        if (std::optional<QString> failure = flushResampler())
            return failure;
        AVChannelLayout layout{};
        // Input and output share one layout made from the channel count alone, so channels are
        // converted one for one and never mixed.
        av_channel_layout_default(&layout, m_samples->channels());
        SwrContext *resampler = nullptr;
        const int made = swr_alloc_set_opts2(&resampler, &layout, AV_SAMPLE_FMT_FLTP, m_request.sampleRate, &layout,
                                             AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr);
        // Owned before the results are checked, so a resampler that fails to initialise is freed
        // as well.
        m_resampler.reset(resampler);
        av_channel_layout_uninit(&layout);
        if (made < 0 || swr_init(resampler) < 0)
            return damaged(QStringLiteral("its samples cannot be converted"));
        m_resamplerFormat = frame->format;
        m_resamplerRate = frame->sample_rate;
    }
    m_decodedSourceFrames += frame->nb_samples;
    if (m_loudness)
        m_loudness->add(*frame);
    // extended_data reaches every plane; data has room for only eight, too few for planar audio
    // with more channels.
    return convert(frame->extended_data, frame->nb_samples);
}

std::optional<QString> Decoding::takeFrames()
{
    const Frame frame(av_frame_alloc());
    for (;;) {
        const int received = avcodec_receive_frame(m_codec.get(), frame.get());
        // Both are normal ends: EAGAIN means the decoder wants another packet, EOF that it has
        // been fully drained.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return std::nullopt;
        // A frame the decoder cannot make is left out, as a player would skip it.
        if (received == AVERROR_INVALIDDATA)
            continue;
        if (received < 0)
            return damaged(libraryErrorText(received));
        std::optional<QString> failure = resample(frame.get());
        av_frame_unref(frame.get());
        if (failure)
            return failure;
    }
}

std::optional<QString> Decoding::decodeAll()
{
    const Packet packet(av_packet_alloc());
    // The timer must be running before reportProgress asks it; the first report then comes after
    // at least 100 ms.
    m_sinceProgress.start();
    for (;;) {
        if (abandoned())
            return abandonedText;
        const int read = av_read_frame(m_format.get(), packet.get());
        // Data the demuxer cannot follow ends the stream; the length check below catches a cut.
        if (read == AVERROR_EOF || read == AVERROR_INVALIDDATA)
            break;
        if (read < 0)
            return abandoned() ? abandonedText : libraryErrorText(read);
        if (packet->stream_index == m_stream->index) {
            // takeFrames empties the decoder after each packet, so it can accept this one. Invalid
            // data in a single packet is passed over, and the rest of the stream goes on.
            const int sent = avcodec_send_packet(m_codec.get(), packet.get());
            if (sent < 0 && sent != AVERROR_INVALIDDATA) {
                av_packet_unref(packet.get());
                return damaged(libraryErrorText(sent));
            }
        }
        av_packet_unref(packet.get());
        if (std::optional<QString> failure = takeFrames())
            return failure;
        reportProgress();
    }
    // A null packet marks the end of input, so the decoder releases the frames it was holding
    // back. The resampler's remainder must come after those.
    avcodec_send_packet(m_codec.get(), nullptr);
    if (std::optional<QString> failure = takeFrames())
        return failure;
    return flushResampler();
}

std::optional<QString> Decoding::fitToStatedLength()
{
    const int rate = m_stream->codecpar->sample_rate;
    const qint64 decided = m_statedSourceFrames.value_or(m_decodedSourceFrames);
    // Of 480000 stated frames at 48000 Hz, PCM must give all, while a compressed stream passes
    // with 477600.
    if (m_statedSourceFrames && m_decodedSourceFrames < *m_statedSourceFrames - allowedShortfall(*m_stream->codecpar)) {
        return damaged(QStringLiteral("it ends at %1 of the %2 it states")
                           .arg(clipLengthText(double(m_decodedSourceFrames) / rate), clipLengthText(double(decided) / rate)));
    }
    if (decided == 0) {
        // A demuxer that only guessed at the format and found nothing was guessing wrong.
        if (m_format->probe_score <= AVPROBE_SCORE_EXTENSION)
            return unknownFormatText(m_request.path);
        return QStringLiteral("%1 holds no sound").arg(quotedName(m_request.path));
    }
    // Cuts any excess or adds silence: 441000 source frames at 44100 Hz always end as 480000 at
    // 48000 Hz, whatever count the resampler made.
    m_samples->resize(framesAtRate(decided, rate, m_request.sampleRate));
    return std::nullopt;
}

std::variant<DecodedSamples, QString> Decoding::run()
{
    if (std::optional<QString> failure = open())
        return *failure;
    // Needs the stream that open found, and must be set before decodeAll, where reportProgress
    // reads it.
    m_statedSourceFrames = statedSourceFrames();
    const int rate = m_stream->codecpar->sample_rate;
    // Asked for separately because MPEG audio has no stated length here, yet its claimed one can
    // still refuse an overlong clip before decoding.
    const std::optional<qint64> claimed = claimedSourceFrames();
    const int channels = m_samples->channels();
    // Compared at the request's rate, since the limit counts the frames to be held: a 24000 Hz
    // file asked for at 48000 Hz doubles its count.
    if (claimed && framesAtRate(*claimed, rate, m_request.sampleRate) > ClipLengthLimit::maxFrames(channels))
        return tooLongText(m_request.path, clipLengthText(double(*claimed) / rate), channels, m_request.sampleRate);
    if (std::optional<QString> failure = decodeAll())
        return *failure;
    if (std::optional<QString> failure = fitToStatedLength())
        return *failure;
    // Written only once everything else has succeeded, so a failed decode leaves the caller's
    // value untouched.
    if (m_loudness)
        *m_request.loudness = m_loudness->result();
    return std::move(*m_samples);
}

}  // namespace

std::variant<DecodedSamples, QString> decodeAudio(const DecodeRequest &request)
{
    // Every reason reaches the page as the decode's error; the library's own log lines would
    // only fill the terminal with guesses about files it later refuses.
    static std::once_flag quiet;
    // The log level belongs to the whole process and decodes may run on several threads at once,
    // so it is set a single time.
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    return Decoding(request).run();
}
