#include "command_table.h"

#include "audio_file_commands.h"
#include "decode_commands.h"
#include "moved_clip_commands.h"
#include "project_file_commands.h"

namespace {

QString text(const QJsonObject &arguments, const char *name)
{
    return arguments.value(QLatin1String(name)).toString();
}

// Answers with what `work` returns, computed off the UI thread.
template <typename Work>
void answerFromTask(const CommandContext &context, const CommandReply &reply, Work work)
{
    context.runTask([work = std::move(work), reply] { reply(work()); });
}

void decode(CommandContext &context, const QJsonObject &arguments, const CommandReply &reply)
{
    const QString loadId = text(arguments, "loadId");
    // Registered before it is queued, so a cancel that overtakes the task still stops it.
    RunningDecodes::StopFlag stop = context.runningDecodes->start(loadId);
    context.runTask([running = context.runningDecodes, stop, loadId, path = text(arguments, "path"),
                     sampleRate = arguments.value("sampleRate").toInt(), sendEvent = context.sendEvent, reply] {
        CommandResult result = decodeAudioFile(path, sampleRate, loadId, *stop, sendEvent);
        running->finish(loadId, stop);
        reply(std::move(result));
    });
}

}  // namespace

std::span<const HostCommand> hostCommands()
{
    const CommandArgument pathArgument{"path"};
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
             reply(cancelAudioDecode(*context.runningDecodes, text(arguments, "loadId")));
         }},
        {"save_project", {{"content"}},
         [](CommandContext &context, const QJsonObject &arguments, const CommandReply &reply) {
             saveProject(context.dialogs, context.runTask, text(arguments, "content"), reply);
         }},
        {"load_project", {},
         [](CommandContext &context, const QJsonObject &, const CommandReply &reply) {
             loadProject(context.dialogs, context.runTask, reply);
         }},
        {"read_text_file", {pathArgument},
         [](CommandContext &context, const QJsonObject &arguments, const CommandReply &reply) {
             answerFromTask(context, reply, [path = text(arguments, "path")] { return readTextFile(path); });
         }},
        {"find_moved_clips", {{"candidates", ArgumentKind::PathLists}},
         [](CommandContext &context, const QJsonObject &arguments, const CommandReply &reply) {
             answerFromTask(context, reply,
                            [lists = arguments.value("candidates").toArray()] { return findMovedClips(lists); });
         }},
        {"get_startup_file", {},
         [](CommandContext &context, const QJsonObject &, const CommandReply &reply) {
             reply(JsonAnswer{context.startupProject});
         }},
    };
    return commands;
}

const HostCommand *findHostCommand(const QString &name)
{
    for (const HostCommand &command : hostCommands()) {
        if (command.name == name)
            return &command;
    }
    return nullptr;
}
