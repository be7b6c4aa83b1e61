#include "command_dispatcher.h"

#include "audio_file_commands.h"
#include "decode_commands.h"
#include "project_file_commands.h"

#include <QHash>

#include <cmath>

namespace {

enum class ArgumentKind { Text, SampleRate };

struct Argument
{
    QString name;
    ArgumentKind kind = ArgumentKind::Text;
};

// The arguments each command takes, checked in this order.
const QHash<QString, QList<Argument>> &commandArguments()
{
    static const QHash<QString, QList<Argument>> arguments{
        {"pick_audio_file", {}},
        {"read_audio_file", {{"path"}}},
        {"get_audio_duration", {{"path"}}},
        {"decode_audio_file", {{"path"}, {"sampleRate", ArgumentKind::SampleRate}, {"loadId"}}},
        {"cancel_audio_decode", {{"loadId"}}},
        {"save_project", {{"content"}}},
        {"load_project", {}},
        {"read_text_file", {{"path"}}},
        {"get_startup_file", {}},
    };
    return arguments;
}

// The rates an audio context can run at, with room on both sides.
constexpr int lowestSampleRate = 3000;
constexpr int highestSampleRate = 768000;

// A lone half of a surrogate pair has no UTF-8 form: written, it would silently become "?".
bool hasLoneSurrogate(const QString &text)
{
    return !text.isValidUtf16();
}

bool isSampleRate(const QJsonValue &value)
{
    const double number = value.toDouble(-1);
    return value.isDouble() && number == std::floor(number) && number >= lowestSampleRate && number <= highestSampleRate;
}

// Empty when the argument can be used as it is; otherwise the calling layer's rejection.
QString whyArgumentIsRefused(const QString &command, const Argument &argument, const QJsonValue &value)
{
    const auto needs = [&](const QString &what) {
        return QStringLiteral("command %1 needs the argument \"%2\" %3").arg(command, argument.name, what);
    };
    if (argument.kind == ArgumentKind::SampleRate) {
        if (!isSampleRate(value))
            return needs(QStringLiteral("as a whole number from %1 to %2").arg(lowestSampleRate).arg(highestSampleRate));
        return {};
    }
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

CommandDispatcher::CommandDispatcher(FileDialogs &dialogs, RunTask runTask, QStringList arguments, SendHostEvent sendEvent)
    : m_dialogs(dialogs), m_runTask(std::move(runTask)), m_arguments(std::move(arguments)), m_sendEvent(std::move(sendEvent))
{
}

std::variant<CheckedCall, QString> CommandDispatcher::check(const QString &command, const QJsonValue &arguments)
{
    const auto expected = commandArguments().constFind(command);
    if (expected == commandArguments().constEnd())
        return QStringLiteral("unknown host command \"%1\"").arg(command);
    CheckedCall call{command, {}};
    for (const Argument &argument : *expected) {
        const QJsonValue value = arguments.toObject().value(argument.name);
        if (QString refusal = whyArgumentIsRefused(command, argument, value); !refusal.isEmpty())
            return refusal;
        call.arguments.insert(argument.name, value);
    }
    return call;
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
    const auto onPool = [this, reply](auto work) { m_runTask([work, reply] { reply(work()); }); };

    if (command == QLatin1String("pick_audio_file"))
        pickAudioFile(m_dialogs, reply);
    else if (command == QLatin1String("read_audio_file"))
        onPool([path = call.text("path")] { return readAudioFile(path); });
    else if (command == QLatin1String("get_audio_duration"))
        onPool([path = call.text("path")] { return getAudioDuration(path); });
    else if (command == QLatin1String("decode_audio_file"))
        decode(call, reply);
    else if (command == QLatin1String("cancel_audio_decode"))
        reply(cancelAudioDecode(*m_runningDecodes, call.text("loadId")));
    else if (command == QLatin1String("save_project"))
        saveProject(m_dialogs, m_runTask, call.text("content"), reply);
    else if (command == QLatin1String("load_project"))
        loadProject(m_dialogs, m_runTask, reply);
    else if (command == QLatin1String("read_text_file"))
        onPool([path = call.text("path")] { return readTextFile(path); });
    else if (command == QLatin1String("get_startup_file"))
        reply(CommandResult::ok(startupProjectPath(m_arguments)));
}

void CommandDispatcher::decode(const CheckedCall &call, const CommandReply &reply)
{
    const QString loadId = call.text("loadId");
    // Registered before it is queued, so a cancel that overtakes the task still stops it.
    RunningDecodes::StopFlag stop = m_runningDecodes->start(loadId);
    m_runTask([running = m_runningDecodes, stop, loadId, path = call.text("path"),
               sampleRate = call.arguments.value("sampleRate").toInt(), sendEvent = m_sendEvent, reply] {
        CommandResult result = decodeAudioFile(path, sampleRate, loadId, *stop, sendEvent);
        running->finish(loadId, stop);
        reply(std::move(result));
    });
}
