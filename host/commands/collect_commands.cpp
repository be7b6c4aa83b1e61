/*
 * Adapts the collecting of a show to the form of host commands: plain results, error texts and
 * byte counts become JSON answers, CommandErrors and events. The folder choice answers later, from
 * the dialog's callback, while the copying and the project write hold their calling thread until
 * done. A cancel reaches a copy under way through the RunningTasks registry, by the collect's id.
 */
#include "collect_commands.h"

#include "collect/clip_collection.h"
#include "collect/new_file.h"
#include "project_file_commands.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Lets the page tell "none" from a text: an empty member of a clip's result becomes null.
QJsonValue textOrNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

QJsonArray collectedClipsJson(const QList<CollectedClip> &clips)
{
    QJsonArray answer;
    for (const CollectedClip &clip : clips)
        answer.append(QJsonObject{
            {"path", clip.path}, {"collectedPath", textOrNull(clip.collectedPath)}, {"error", textOrNull(clip.error)}});
    return answer;
}

}  // namespace

void pickCollectFolder(FileDialogs &dialogs, const CommandReply &reply)
{
    dialogs.chooseFolder(QStringLiteral("Collect Show"), [reply](const ChosenPath &folder) {
        reply(JsonAnswer{folder ? QJsonValue(*folder) : QJsonValue(QJsonValue::Null)});
    });
}

CommandResult collectShowClips(const QString &folder, const QStringList &paths, const QString &collectId,
                               const std::atomic<bool> &cancelled, const SendHostEvent &sendEvent)
{
    // Captures by reference, so it must not be kept or called after collectShowClips returns.
    const auto progress = [&sendEvent, &collectId](qint64 copiedBytes, qint64 totalBytes) {
        sendEvent(HostEvent::CollectProgress, QJsonObject{{"collectId", collectId},
                                                          {"copiedBytes", double(copiedBytes)},
                                                          {"totalBytes", double(totalBytes)}});
    };
    auto collected = collectClips({.folder = folder, .paths = paths, .cancelled = &cancelled, .progress = progress});
    // A text here refuses the whole collect; a clip that fails alone stays in the list with its
    // own `error`.
    if (auto *refusal = std::get_if<QString>(&collected))
        return CommandError{*refusal};
    return JsonAnswer{collectedClipsJson(std::get<QList<CollectedClip>>(collected))};
}

CommandResult cancelCollect(RunningTasks &running, const QString &collectId)
{
    running.stop(collectId);
    return JsonAnswer{QJsonValue::Null};
}

CommandResult createProjectFile(const QString &path, const QByteArray &content)
{
    if (QString refusal = whyProjectIsTooLarge(content.size()); !refusal.isEmpty())
        return CommandError{refusal};
    if (QString error = writeNewFile(path, content); !error.isEmpty())
        return CommandError{error};
    return JsonAnswer{QJsonValue::Null};
}
