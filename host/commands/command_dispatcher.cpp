#include "command_dispatcher.h"

#include "audio_file_commands.h"
#include "project_file_commands.h"

#include <QHash>
#include <QJsonObject>

namespace {

// Each command's one string argument; an empty name for a command that takes none.
const QHash<QString, QString> &argumentNames()
{
    static const QHash<QString, QString> names{
        {"pick_audio_file", ""}, {"read_audio_file", "path"}, {"get_audio_duration", "path"},
        {"save_project", "content"}, {"load_project", ""}, {"read_text_file", "path"}, {"get_startup_file", ""},
    };
    return names;
}

// A lone half of a surrogate pair has no UTF-8 form: written, it would silently become "?".
bool hasLoneSurrogate(const QString &text)
{
    return !text.isValidUtf16();
}

// Empty when the argument can be used as it is; otherwise the calling layer's rejection.
QString whyArgumentIsRefused(const QString &command, const QString &name, const QJsonValue &value)
{
    const auto needs = [&](const QString &what) {
        return QStringLiteral("command %1 needs the argument \"%2\" %3").arg(command, name, what);
    };
    if (!value.isString())
        return needs(QStringLiteral("as a string"));
    const QString text = value.toString();
    // A NUL ends a path for the system: the rest of the text would name another file.
    if (text.contains(QChar::Null))
        return needs(QStringLiteral("without NUL characters"));
    if (hasLoneSurrogate(text))
        return needs(QStringLiteral("as valid Unicode text, without lone surrogates"));
    return {};
}

}  // namespace

CommandDispatcher::CommandDispatcher(FileDialogs &dialogs, RunTask runTask, QStringList arguments)
    : m_dialogs(dialogs), m_runTask(std::move(runTask)), m_arguments(std::move(arguments))
{
}

std::variant<CheckedCall, QString> CommandDispatcher::check(const QString &command, const QJsonValue &arguments)
{
    const auto name = argumentNames().constFind(command);
    if (name == argumentNames().constEnd())
        return QStringLiteral("unknown host command \"%1\"").arg(command);
    if (name->isEmpty())
        return CheckedCall{command, {}};
    const QJsonValue value = arguments.toObject().value(*name);
    if (QString refusal = whyArgumentIsRefused(command, *name, value); !refusal.isEmpty())
        return refusal;
    return CheckedCall{command, value.toString()};
}

void CommandDispatcher::dispatch(const QString &command, const QJsonValue &arguments, const CommandReply &reply)
{
    const auto checked = check(command, arguments);
    if (const auto *refusal = std::get_if<QString>(&checked))
        reply(CommandResult::fail(*refusal));
    else
        run(std::get<CheckedCall>(checked), reply);
}

void CommandDispatcher::run(const CheckedCall &call, const CommandReply &reply)
{
    const QString &command = call.command;
    const QString &argument = call.argument;
    const auto onPool = [this, reply](auto work) { m_runTask([work, reply] { reply(work()); }); };

    if (command == QLatin1String("pick_audio_file"))
        pickAudioFile(m_dialogs, reply);
    else if (command == QLatin1String("read_audio_file"))
        onPool([argument] { return readAudioFile(argument); });
    else if (command == QLatin1String("get_audio_duration"))
        onPool([argument] { return getAudioDuration(argument); });
    else if (command == QLatin1String("save_project"))
        saveProject(m_dialogs, m_runTask, argument, reply);
    else if (command == QLatin1String("load_project"))
        loadProject(m_dialogs, m_runTask, reply);
    else if (command == QLatin1String("read_text_file"))
        onPool([argument] { return readTextFile(argument); });
    else if (command == QLatin1String("get_startup_file"))
        reply(CommandResult::ok(startupProjectPath(m_arguments)));
}
