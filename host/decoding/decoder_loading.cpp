#include "decoder_loading.h"

#include "decoder_module.h"

#include <QThreadPool>

#include <cstdio>

#include <dlfcn.h>

namespace {

struct LoadedDecoder
{
    DecodeFunction decode = nullptr;
    QString error;
};

LoadedDecoder loadDecoder()
{
    // Called from the executable, so the module is found through its run path: beside it in
    // the build tree, in the library folder once installed.
    void *module = dlopen(decoderModuleName, RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return {.error = QString::fromLocal8Bit(dlerror())};
    auto entry = reinterpret_cast<DecoderEntry>(dlsym(module, decoderEntryName));
    if (!entry)
        return {.error = QString::fromLocal8Bit(dlerror())};
    return {.decode = entry()};
}

// Loaded once, by whichever thread asks first; the others wait for it.
const LoadedDecoder &loadedDecoder()
{
    static const LoadedDecoder decoder = loadDecoder();
    return decoder;
}

}  // namespace

void loadDecoderInBackground()
{
    QThreadPool::globalInstance()->start([] {
        if (const QString &error = loadedDecoder().error; !error.isEmpty())
            std::fprintf(stderr, "Decoding: the decoder could not be loaded: %s\n", qPrintable(error));
    });
}

std::variant<DecodedSamples, QString> decodeAudio(const DecodeRequest &request)
{
    const LoadedDecoder &decoder = loadedDecoder();
    if (!decoder.decode)
        return QStringLiteral("the decoder could not be loaded: %1").arg(decoder.error);
    return decoder.decode(request);
}
