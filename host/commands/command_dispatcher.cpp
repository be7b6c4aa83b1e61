#include "command_dispatcher.h"

#include "remote/remote_answers.h"

#include <QJsonArray>

#include <cmath>

namespace {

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

// Empty when the text can be used as a path or a file's content; otherwise what it needs instead.
QString whyTextIsRefused(const QString &text)
{
    // A NUL ends a path for the system: the rest of the text would name another file.
    if (text.contains(QChar::Null))
        return QStringLiteral("without NUL characters");
    if (hasLoneSurrogate(text))
        return QStringLiteral("as valid Unicode text, without lone surrogates");
    return {};
}

// Empty when every element is a usable text; otherwise what the list needs instead.
QString whyTextListIsRefused(const QJsonValue &value)
{
    if (!value.isArray())
        return QStringLiteral("as a list of strings");
    for (const QJsonValue element : value.toArray()) {
        if (!element.isString())
            return QStringLiteral("as a list of strings");
        if (QString refusal = whyTextIsRefused(element.toString()); !refusal.isEmpty())
            return refusal;
    }
    return {};
}

// Empty when every member of every list is a usable text; otherwise what the lists need instead.
QString whatPathListsNeed(const QJsonValue &value)
{
    const QString shape = QStringLiteral("as a list of lists of strings");
    if (!value.isArray())
        return shape;
    for (const QJsonValue list : value.toArray()) {
        if (!list.isArray())
            return shape;
        for (const QJsonValue path : list.toArray()) {
            if (!path.isString())
                return shape;
            if (QString refusal = whyTextIsRefused(path.toString()); !refusal.isEmpty())
                return QStringLiteral("with each path ") + refusal;
        }
    }
    return {};
}

// Empty when the argument can be used as it is; otherwise what it needs instead.
QString whatArgumentNeeds(const CommandArgument &argument, const QJsonValue &value)
{
    switch (argument.kind) {
    case ArgumentKind::SampleRate:
        return isSampleRate(value) ? QString()
                                   : QStringLiteral("as a whole number from %1 to %2").arg(lowestSampleRate).arg(highestSampleRate);
    case ArgumentKind::TextList:
        return whyTextListIsRefused(value);
    case ArgumentKind::PathLists:
        return whatPathListsNeed(value);
    case ArgumentKind::Text:
        return value.isString() ? whyTextIsRefused(value.toString()) : QStringLiteral("as a string");
    case ArgumentKind::RemoteAnswers:
        return whatRemoteAnswersNeed(value);
    case ArgumentKind::RemoteSlotStates:
        return whatSlotStatesNeed(value);
    }
    return {};
}

// Empty when the argument can be used as it is; otherwise the calling layer's rejection.
QString whyArgumentIsRefused(const QString &command, const CommandArgument &argument, const QJsonValue &value)
{
    const QString needed = whatArgumentNeeds(argument, value);
    if (needed.isEmpty())
        return {};
    return QStringLiteral("command %1 needs the argument \"%2\" %3").arg(command, argument.name, needed);
}

}  // namespace

CommandDispatcher::CommandDispatcher(FileDialogs &dialogs, RunTask runTask, const std::optional<QString> &startupProject,
                                     SendHostEvent sendEvent, ByteUploads &uploads, RecoveryFile &recovery)
    : m_context{dialogs, std::move(runTask), std::move(sendEvent), std::make_shared<RunningTasks>(), std::make_shared<RunningTasks>(),
                startupProject ? QJsonValue(*startupProject) : QJsonValue(QJsonValue::Null), uploads, recovery}
{
}

std::variant<CheckedCall, QString> CommandDispatcher::check(const QString &command, const QJsonValue &arguments)
{
    const HostCommand *hostCommand = findHostCommand(command);
    if (!hostCommand)
        return QStringLiteral("unknown host command \"%1\"").arg(command);
    CheckedCall call{hostCommand, {}};
    for (const CommandArgument &argument : hostCommand->arguments) {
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
        reply(CommandError{*refusal});
    else
        run(std::get<CheckedCall>(checked), reply);
}

void CommandDispatcher::tellRemoteThrough(TellRemote tellRemote)
{
    m_context.tellRemote = std::move(tellRemote);
}

void CommandDispatcher::run(const CheckedCall &call, const CommandReply &reply)
{
    call.command->run(m_context, call.arguments, reply);
}
