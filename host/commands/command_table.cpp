/*
 * Binds each command name to the arguments it takes and the code that runs it. The dispatcher
 * finds an entry by name, checks the arguments against the entry's kinds and calls its runner with
 * the shared context, so runners convert values without checking them again. A runner answers at
 * once on the calling thread, from a task queued through `runTask`, or later from a dialog.
 * Decodes and collects are also registered under an id from the page, by which the matching cancel
 * command stops them.
 */
#include "command_table.h"

#include "audio_file_commands.h"
#include "collect_commands.h"
#include "decode_commands.h"
#include "moved_clip_commands.h"
#include "project_file_commands.h"
#include "bridge/byte_uploads.h"
#include "recovery/recovery_commands.h"
#include "sound/loudness_target.h"

#include <QUrl>

#include <QJsonArray>

namespace {

// Gives an empty string for a missing or non-string member; the dispatcher's check refuses such
// calls before a runner sees them.
QString text(const QJsonObject &arguments, const char *name)
{
    return arguments.value(QLatin1String(name)).toString();
}

// Answers with what `work` returns, computed off the UI thread.
template <typename Work>
void answerFromTask(const CommandContext &context, const CommandReply &reply, Work work)
{
    // The task owns its copies of `work` and `reply`, as the caller has usually returned by the
    // time it runs. For the same reason `work` must capture by value.
    context.runTask([work = std::move(work), reply] { reply(work()); });
}

void decode(CommandContext &context, const QJsonObject &arguments, const CommandReply &reply)
{
    const QString loadId = text(arguments, "loadId");
    // Registered before it is queued, so a cancel that overtakes the task still stops it.
    RunningTasks::StopFlag stop = context.runningDecodes->start(loadId);
    // Takes copies of what it needs instead of `context` and `arguments`, which are only
    // references here and may be gone when the task starts.
    context.runTask([running = context.runningDecodes, stop, loadId, path = text(arguments, "path"),
                     sampleRate = arguments.value("sampleRate").toInt(), sendEvent = context.sendEvent, reply] {
        CommandResult result = decodeAudioFile(path, sampleRate, loadId, *stop, sendEvent);
        // Finished before the reply, so a page that reuses the id on hearing the answer does not
        // meet this run's registration.
        running->finish(loadId, stop);
        reply(std::move(result));
    });
}

// Runs `work` with the bytes of the upload the call names; an upload that is unknown, still
// arriving or already taken is refused.
template <typename Work>
void withUpload(CommandContext &context, const QJsonObject &arguments, const CommandReply &reply, Work work)
{
    std::optional<QByteArray> content = context.uploads.take(QUrl(text(arguments, "upload")).path());
    if (!content) {
        reply(CommandError{QStringLiteral("the upload %1 has not arrived").arg(text(arguments, "upload"))});
        return;
    }
    // Called before this function returns, so the callers' lambdas may capture by reference.
    // `content` ends with this call; work queued from here needs its own copy.
    work(*content);
}

// Keeps order and duplicates, which matters to collect_clips: its answer has an entry for each
// path, in the order given.
QStringList textList(const QJsonObject &arguments, const char *name)
{
    QStringList texts;
    for (const QJsonValue element : arguments.value(QLatin1String(name)).toArray())
        texts.append(element.toString());
    return texts;
}

// Follows the same steps as `decode` but with a registry of its own, so a collect and a decode
// that happen to share an id cannot stop each other.
void collect(CommandContext &context, const QJsonObject &arguments, const CommandReply &reply)
{
    const QString collectId = text(arguments, "collectId");
    // Registered before it is queued, so a cancel that overtakes the task still stops it.
    RunningTasks::StopFlag stop = context.runningCollects->start(collectId);
    context.runTask([running = context.runningCollects, stop, collectId, folder = text(arguments, "folder"),
                     paths = textList(arguments, "paths"), sendEvent = context.sendEvent, reply] {
        CommandResult result = collectShowClips(folder, paths, collectId, *stop, sendEvent);
        running->finish(collectId, stop);
        reply(std::move(result));
    });
}

}  // namespace

std::span<const HostCommand> hostCommands()
{
    // With only a name given, `kind` stays at its default, Text; the same goes for short entries
    // such as {"loadId"} below.
    const CommandArgument pathArgument{"path"};
    // Built on the first call and kept until the program ends, so the span, the pointers from
    // findHostCommand and the one inside a CheckedCall stay valid. The runners are plain function
    // pointers, which is why the lambdas capture nothing and get their state through `context`.
    static const HostCommand commands[] = {
        {"pick_audio_file", {},
         [](CommandContext &context, const QJsonObject &, const CommandReply &reply) {
             pickAudioFile(context.dialogs, reply);
         }},
        {"read_audio_file", {pathArgument},
         [](CommandContext &context, const QJsonObject &arguments, const CommandReply &reply) {
             answerFromTask(context, reply, [path = text(arguments, "path")] { return readAudioFile(path); });
         }},
        {"get_audio_duration", {pathArgument},
         [](CommandContext &context, const QJsonObject &arguments, const CommandReply &reply) {
             answerFromTask(context, reply, [path = text(arguments, "path")] { return getAudioDuration(path); });
         }},
        {"decode_audio_file", {pathArgument, {"sampleRate", ArgumentKind::SampleRate}, {"loadId"}}, decode},
        {"cancel_audio_decode", {{"loadId"}},
         [](CommandContext &context, const QJsonObject &arguments, const CommandReply &reply) {
             // Answers directly instead of through `runTask`, where the cancel could wait behind
             // the very decode it is to stop.
             reply(cancelAudioDecode(*context.runningDecodes, text(arguments, "loadId")));
         }},
        {"save_project", {{"upload"}},
         [](CommandContext &context, const QJsonObject &arguments, const CommandReply &reply) {
             withUpload(context, arguments, reply, [&](const QByteArray &content) {
                 saveProject(context.dialogs, context.runTask, content, reply);
             });
         }},
        {"load_project", {},
         [](CommandContext &context, const QJsonObject &, const CommandReply &reply) {
             loadProject(context.dialogs, context.runTask, reply);
         }},
        {"read_text_file", {pathArgument},
         [](CommandContext &context, const QJsonObject &arguments, const CommandReply &reply) {
             answerFromTask(context, reply, [path = text(arguments, "path")] { return readTextFile(path); });
         }},
        {"keep_recovery", {{"upload"}},
         [](CommandContext &context, const QJsonObject &arguments, const CommandReply &reply) {
             withUpload(context, arguments, reply, [&](const QByteArray &content) {
                 keepRecovery(context.recovery, context.runTask, content, reply);
             });
         }},
        {"find_recovery", {},
         [](CommandContext &context, const QJsonObject &, const CommandReply &reply) {
             // Looked up on the calling thread, unlike keep_recovery, which is handed `runTask`
             // for its work.
             reply(findRecovery(context.recovery));
         }},
        {"pick_collect_folder", {},
         [](CommandContext &context, const QJsonObject &, const CommandReply &reply) {
             pickCollectFolder(context.dialogs, reply);
         }},
        {"collect_clips", {{"folder"}, {"paths", ArgumentKind::TextList}, {"collectId"}}, collect},
        {"cancel_collect", {{"collectId"}},
         [](CommandContext &context, const QJsonObject &arguments, const CommandReply &reply) {
             reply(cancelCollect(*context.runningCollects, text(arguments, "collectId")));
         }},
        {"create_project_file", {pathArgument, {"upload"}},
         [](CommandContext &context, const QJsonObject &arguments, const CommandReply &reply) {
             withUpload(context, arguments, reply, [&](const QByteArray &content) {
                 // Nested because two lifetimes meet: the outer lambda runs at once, this one
                 // after `content` and `arguments` may be gone. It therefore holds copies; copying
                 // the QByteArray shares its data rather than duplicating the project's text.
                 answerFromTask(context, reply, [path = text(arguments, "path"), content] {
                     return createProjectFile(path, content);
                 });
             });
         }},
        {"find_moved_clips", {{"candidates", ArgumentKind::PathLists}},
         [](CommandContext &context, const QJsonObject &arguments, const CommandReply &reply) {
             answerFromTask(context, reply,
                            [lists = arguments.value("candidates").toArray()] { return findMovedClips(lists); });
         }},
        {"tell_remote", {{"answers", ArgumentKind::RemoteAnswers}, {"states", ArgumentKind::RemoteSlotStates}},
         [](CommandContext &context, const QJsonObject &arguments, const CommandReply &reply) {
             // Stays empty until tellRemoteThrough is given a function, and calling an empty
             // std::function throws.
             if (!context.tellRemote)
                 reply(CommandError{QStringLiteral("this host has no remote control")});
             else
                 reply(JsonAnswer{context.tellRemote(arguments.value("answers").toArray(), arguments.value("states").toArray())});
         }},
        {"get_loudness_target", {},
         [](CommandContext &, const QJsonObject &, const CommandReply &reply) {
             reply(JsonAnswer{LoudnessTarget::kept()});
         }},
        {"get_show_facts", {},
         [](CommandContext &context, const QJsonObject &, const CommandReply &reply) {
             // Callable even before followSoundPath: the context starts with a function that
             // returns default facts. The facts are fetched anew at each call, on the calling
             // thread.
             reply(JsonAnswer{currentShowFacts(context.soundPathFacts())});
         }},
        {"get_startup_file", {},
         [](CommandContext &context, const QJsonObject &, const CommandReply &reply) {
             // Reading does not clear the value, so a page that asks again gets the same answer.
             reply(JsonAnswer{context.startupProject});
         }},
    };
    return commands;
}

const HostCommand *findHostCommand(const QString &name)
{
    // Iterates by reference, so the address returned is that of the table's own entry and not of a
    // copy that ends with the loop.
    for (const HostCommand &command : hostCommands()) {
        if (command.name == name)
            return &command;
    }
    return nullptr;
}
