#include "command_dispatcher.h"

#include "audio_file_commands.h"
#include "project_file_commands.h"

#include <QJsonObject>

#include <optional>

namespace {

std::optional<QString> stringArgument(const QJsonValue &arguments, const QString &name)
{
    const QJsonValue value = arguments.toObject().value(name);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

CommandResult missingArgument(const QString &command, const QString &name)
{
    return CommandResult::fail(
        QStringLiteral("command %1 needs the argument \"%2\" as a string").arg(command, name));
}

}  // namespace

CommandDispatcher::CommandDispatcher(FileDialogs &dialogs, RunTask runTask, QStringList arguments)
    : m_dialogs(dialogs), m_runTask(std::move(runTask)), m_arguments(std::move(arguments))
{
}

void CommandDispatcher::dispatch(const QString &command, const QJsonValue &arguments, const CommandReply &reply)
{
    // Commands that work on a path or on content take it from the arguments; a call without it runs nothing.
    const auto withString = [&](const QString &name, auto run) {
        if (const auto value = stringArgument(arguments, name))
            run(*value);
        else
            reply(missingArgument(command, name));
    };
    const auto onPool = [this, reply](auto work) { m_runTask([work, reply] { reply(work()); }); };

    if (command == QLatin1String("pick_audio_file")) {
        pickAudioFile(m_dialogs, reply);
    } else if (command == QLatin1String("read_audio_file")) {
        withString("path", [&](const QString &path) { onPool([path] { return readAudioFile(path); }); });
    } else if (command == QLatin1String("get_audio_duration")) {
        withString("path", [&](const QString &path) { onPool([path] { return getAudioDuration(path); }); });
    } else if (command == QLatin1String("save_project")) {
        withString("content", [&](const QString &content) { saveProject(m_dialogs, m_runTask, content, reply); });
    } else if (command == QLatin1String("load_project")) {
        loadProject(m_dialogs, m_runTask, reply);
    } else if (command == QLatin1String("read_text_file")) {
        withString("path", [&](const QString &path) { onPool([path] { return readTextFile(path); }); });
    } else if (command == QLatin1String("get_startup_file")) {
        reply(CommandResult::ok(startupProjectPath(m_arguments)));
    } else {
        reply(CommandResult::fail(QStringLiteral("unknown host command \"%1\"").arg(command)));
    }
}
