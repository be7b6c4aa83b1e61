/*
 * Hands the application the module's decode function through one unmangled symbol.
 */
#include "decoder_module.h"

extern "C" [[gnu::visibility("default")]] DecodeFunction ondiraDecoder()
{
    return &decodeAudio;
}
