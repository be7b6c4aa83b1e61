// Prints the decoding thread's CPU time for a clip, decoded with and without its loudness measured.
#include "decoding/audio_decoder.h"

#include <QCoreApplication>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <vector>

namespace {

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
}

// CPU time of one decode at the page's usual rate; a failed decode ends the program.
double decodeMs(const QString &path, ClipLoudness *loudness)
{
    const double before = threadCpuMs();
    const auto decoded = decodeAudio({.path = path, .sampleRate = 48000, .loudness = loudness});
    const double spent = threadCpuMs() - before;
    if (const auto *error = std::get_if<QString>(&decoded)) {
        QTextStream(stderr) << *error << '\n';
        std::exit(1);
    }
    return spent;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

// Arguments: the clip's path and how many runs of each kind. Prints "plain measured" in ms,
// the medians of runs that take turns, so both kinds meet the same machine load.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3) {
        QTextStream(stderr) << "usage: decode_cpu_time CLIP RUNS\n";
        return 2;
    }
    const int runs = arguments.at(2).toInt();
    std::vector<double> plain;
    std::vector<double> measured;
    for (int run = 0; run < runs; ++run) {
        plain.push_back(decodeMs(arguments.at(1), nullptr));
        ClipLoudness loudness;
        measured.push_back(decodeMs(arguments.at(1), &loudness));
    }
    QTextStream(stdout) << median(plain) << ' ' << median(measured) << '\n';
    return 0;
}
