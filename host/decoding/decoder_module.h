#pragma once

#include "audio_decoder.h"

// The decoder is a module of its own, which the application loads once its page is up: FFmpeg
// and the ninety libraries it pulls in would cost every start a tenth of a second if linked.
inline constexpr char decoderModuleName[] = "libondira_decoder.so";

// The module's one visible symbol: a C function that hands over its `decodeAudio`.
inline constexpr char decoderEntryName[] = "ondiraDecoder";
using DecodeFunction = std::variant<DecodedSamples, QString> (*)(const DecodeRequest &);
using DecoderEntry = DecodeFunction (*)();
