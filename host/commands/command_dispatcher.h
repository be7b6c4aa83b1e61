#pragma once

#include "command_table.h"

#include <QJsonValue>

#include <optional>
#include <variant>

// A call to one of the host commands whose arguments have passed every check; it holds only the
// arguments its command takes.
struct CheckedCall
{
    const HostCommand *command;
    QJsonObject arguments;
};

// Routes a page call to one of the host commands. Arguments are checked before anything runs.
// File work and decodes run through `runTask`, off the UI thread; `get_startup_file` and
// `cancel_audio_decode` answer before `dispatch` returns. Events that commands send on the way
// (a decode's progress) go through `sendEvent`.
class CommandDispatcher
{
public:
    CommandDispatcher(FileDialogs &dialogs, RunTask runTask, const std::optional<QString> &startupProject,
                      SendHostEvent sendEvent, ByteUploads &uploads, RecoveryFile &recovery);

    // The checked call, or the calling layer's rejection text. It only reads what it is given, so
    // a long text can be checked on any thread.
    static std::variant<CheckedCall, QString> check(const QString &command, const QJsonValue &arguments);

    // Checks the call, then runs it; a rejected call runs nothing.
    void dispatch(const QString &command, const QJsonValue &arguments, const CommandReply &reply);
    void run(const CheckedCall &call, const CommandReply &reply);
    // Where `tell_remote` hands what the page tells the remote control.
    void tellRemoteThrough(TellRemote tellRemote);
    // Where get_show_facts learns the sound path's facts; made after the dispatcher, with the window.
    void followSoundPath(std::function<SoundPathFacts()> facts) { m_context.soundPathFacts = std::move(facts); }

private:
    CommandContext m_context;
};
