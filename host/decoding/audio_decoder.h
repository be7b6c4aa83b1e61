#pragma once

#include "decoded_samples.h"
#include "loudness_meter.h"

#include <QString>

#include <atomic>
#include <functional>
#include <variant>

// What a decode is asked for, and how it reports and stops.
struct DecodeRequest
{
    QString path;
    // The page's audio context rate: the samples arrive ready to play.
    int sampleRate = 48000;
    // Called on the decoding thread with the fraction done, 0 to 1, at most ten times a second.
    std::function<void(double)> progress;
    // Set from any thread to stop the decode; it then fails with `abandonedText`.
    const std::atomic<bool> *abandoned = nullptr;
    // When given, receives the whole clip's loudness, measured at the file's own rate on a thread
    // beside the decode's, which the decode waits for at its end.
    ClipLoudness *loudness = nullptr;
};

inline const QString abandonedText = QStringLiteral("the load was abandoned");

// Decodes the whole audio file to planar float samples at the request's rate, keeping its
// channels. The length the file states decides the clip's length: a decoder that gives a little
// more is cut to it, a little less is padded with silence; a file that ends well short of it
// (a WAV cut short) is damaged. A clip over the length limit is refused before decoding, and
// stopped as soon as it runs past the limit when its header said less. Errors name the file and
// what is wrong with it, or are the system's text when it cannot be read.
std::variant<DecodedSamples, QString> decodeAudio(const DecodeRequest &request);
