#pragma once

#include "command_result.h"
#include "running_tasks.h"
#include "file_dialogs.h"
#include "sound/show_facts.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <functional>
#include <memory>
#include <span>

class ByteUploads;
class RecoveryFile;

// Hands the page's answers and slot states to the remote control; answers its status.
using TellRemote = std::function<QJsonValue(const QJsonArray &answers, const QJsonArray &states)>;

// What the commands work with besides their arguments.
struct CommandContext
{
    FileDialogs &dialogs;
    // Runs file work and decodes off the UI thread.
    RunTask runTask;
    // Events that commands send on the way (a decode's progress).
    SendHostEvent sendEvent;
    // Shared with the decoding and collecting tasks, which may outlive the context that started them.
    std::shared_ptr<RunningTasks> runningDecodes;
    std::shared_ptr<RunningTasks> runningCollects;
    // The project file named on the command line, or null.
    QJsonValue startupProject;
    // Where the page's uploads wait for the command they are named to.
    ByteUploads &uploads;
    // This instance's recovery file.
    RecoveryFile &recovery;
    // The remote control, once the host has one.
    TellRemote tellRemote = {};
    // The sound path as the window's sound output and real-time set-up see it now.
    std::function<SoundPathFacts()> soundPathFacts = [] { return SoundPathFacts{}; };
};

// Text is a string usable as a path or a file's content; a text list, a list of such strings;
// path lists, a list of lists of such strings; a sample rate is a whole number of samples per
// second that an audio context can run at; remote answers and slot states are what the page tells
// the remote control (host/remote/remote_answers.h).
enum class ArgumentKind { Text, TextList, PathLists, SampleRate, RemoteAnswers, RemoteSlotStates };

struct CommandArgument
{
    QString name;
    ArgumentKind kind = ArgumentKind::Text;
};

// Runs a command with arguments that have passed every check, and answers through `reply`, once.
using CommandRunner = void (*)(CommandContext &context, const QJsonObject &arguments, const CommandReply &reply);

// One of the commands the page may call: its name, the arguments it takes in the order they are
// checked, and what runs it.
struct HostCommand
{
    QString name;
    QList<CommandArgument> arguments;
    CommandRunner run;
};

// Every command the page may call. The page's type map of the commands (host/page_bridge.d.ts)
// names the same commands with the same arguments.
std::span<const HostCommand> hostCommands();

// The command of that name, compared exactly, with case; null for any other name.
const HostCommand *findHostCommand(const QString &name);
