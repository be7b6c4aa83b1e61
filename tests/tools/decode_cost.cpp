// Prints what a clip's decode costs with and without its loudness measured: the wall time of the
// whole decode call, which a load waits for, and the CPU time of every thread of the process, which
// counts the work of any thread the decode starts.
#include "decoding/audio_decoder.h"

#include <QCoreApplication>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <vector>

namespace {

double clockMs(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
}

struct Cost
{
    double wallMs = 0;
    double cpuMs = 0;
};

// One decode at the page's usual rate; a failed decode ends the program.
Cost decodeCost(const QString &path, ClipLoudness *loudness)
{
    const double wallBefore = clockMs(CLOCK_MONOTONIC);
    const double cpuBefore = clockMs(CLOCK_PROCESS_CPUTIME_ID);
    const auto decoded = decodeAudio({.path = path, .sampleRate = 48000, .loudness = loudness});
    const Cost cost{clockMs(CLOCK_MONOTONIC) - wallBefore, clockMs(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore};
    if (const auto *error = std::get_if<QString>(&decoded)) {
        QTextStream(stderr) << *error << '\n';
        std::exit(1);
    }
    return cost;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

// Arguments: the clip's path and how many runs of each kind. Prints the medians, in ms, of runs
// that take turns, so both kinds meet the same machine load: "wall plain, wall measured, CPU
// plain, CPU measured".
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3) {
        QTextStream(stderr) << "usage: decode_cost CLIP RUNS\n";
        return 2;
    }
    const int runs = arguments.at(2).toInt();
    std::vector<double> plainWall, measuredWall, plainCpu, measuredCpu;
    for (int run = 0; run < runs; ++run) {
        const Cost plain = decodeCost(arguments.at(1), nullptr);
        ClipLoudness loudness;
        const Cost measured = decodeCost(arguments.at(1), &loudness);
        plainWall.push_back(plain.wallMs);
        measuredWall.push_back(measured.wallMs);
        plainCpu.push_back(plain.cpuMs);
        measuredCpu.push_back(measured.cpuMs);
    }
    QTextStream(stdout) << median(plainWall) << ' ' << median(measuredWall) << ' ' << median(plainCpu) << ' '
                        << median(measuredCpu) << '\n';
    return 0;
}
