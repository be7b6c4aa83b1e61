#pragma once

#include "drawing/drawing_path.h"

#include <QString>
#include <QStringList>

#include <optional>

// Ondira's own command-line options, read before the toolkit starts so that --help and --version
// need no display.
struct CommandLine
{
    bool showHelp = false;
    bool showVersion = false;
    std::optional<int> audioBufferFrames;
    // The output device for this run only, by the sound server's name for it.
    std::optional<QString> outputDevice;
    bool listOutputDevices = false;
    std::optional<DrawingPath> drawing;
    // Where to listen for OSC for this run only; either one turns listening on.
    std::optional<quint16> oscPort;
    std::optional<bool> oscAllNetworks;
    // The project to open: the first argument after the program that is no option nor an
    // option's value and ends with ".ond" (exactly, with case).
    std::optional<QString> projectPath;
    // Set when an option is malformed or unknown; the application then does not start.
    QString error;
    // The program name and every argument that is not one of ours, in their order: the toolkit
    // sees only these.
    QStringList passedOn;
};

constexpr int minAudioBufferFrames = 128;
constexpr int maxAudioBufferFrames = 8192;

CommandLine parseCommandLine(const QStringList &arguments);
QString usageText(int defaultFramesWithRealtime, int defaultFramesWithoutRealtime);
QString versionText();
