#include "host_bridge.h"

#include "byte_handoff.h"
#include "byte_uploads.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Arguments up to this many characters are read at once, on the UI thread, in well under a
// millisecond; longer ones (a project being saved) are read on a worker thread.
constexpr qsizetype longArgumentsChars = 64 * 1024;

// The arguments' JSON text, read and checked. Any JSON value is accepted here; the checks decide.
std::variant<CheckedCall, QString> readCall(const QString &command, const QString &argumentsJson)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson("[" + argumentsJson.toUtf8() + "]", &error);
    if (error.error != QJsonParseError::NoError)
        return QStringLiteral("the arguments of command %1 could not be read: %2").arg(command, error.errorString());
    return CommandDispatcher::check(command, document.array().at(0));
}

}  // namespace

HostBridge::HostBridge(CommandDispatcher &dispatcher, ByteHandoff &handoff, ByteUploads &uploads, QString handoffOrigin,
                       RunTask runTask, QObject *parent)
    : QObject(parent)
    , m_dispatcher(dispatcher)
    , m_handoff(handoff)
    , m_uploads(uploads)
    , m_handoffOrigin(std::move(handoffOrigin))
    , m_runTask(std::move(runTask))
{
}

void HostBridge::addArgumentPiece(int callId, const QString &piece)
{
    m_argumentPieces[callId].append(piece);
}

void HostBridge::call(int callId, const QString &command, const QString &lastArgumentPiece)
{
    const QString argumentsJson = m_argumentPieces.take(callId) + lastArgumentPiece;
    if (argumentsJson.size() <= longArgumentsChars) {
        run(callId, readCall(command, argumentsJson));
        return;
    }
    m_runTask([this, callId, command, argumentsJson] {
        auto checked = readCall(command, argumentsJson);
        QMetaObject::invokeMethod(
            this, [this, callId, checked = std::move(checked)] { run(callId, checked); }, Qt::QueuedConnection);
    });
}

void HostBridge::run(int callId, const std::variant<CheckedCall, QString> &checked)
{
    if (const auto *refusal = std::get_if<QString>(&checked))
        emit failed(callId, *refusal);
    else
        m_dispatcher.run(std::get<CheckedCall>(checked), replyTo(callId));
}

CommandReply HostBridge::replyTo(int callId)
{
    // Replies may come from a worker thread; signals to the page leave from the UI thread.
    return [this, callId](CommandResult result) {
        QMetaObject::invokeMethod(
            this, [this, callId, result = std::move(result)] { deliver(callId, result); }, Qt::QueuedConnection);
    };
}

void HostBridge::deliver(int callId, const CommandResult &result)
{
    std::visit([this, callId](const auto &answer) { deliver(callId, answer); }, result);
}

void HostBridge::deliver(int callId, const JsonAnswer &answer)
{
    emit answered(callId, answer.value.toVariant());
}

void HostBridge::deliver(int callId, const BytesAnswer &answer)
{
    emit answeredBytes(callId, handoffUrl(m_handoff.put(answer.bytes)), double(answer.bytes.size()));
}

void HostBridge::deliver(int callId, const TextAnswer &answer)
{
    emit answeredText(callId, handoffUrl(m_handoff.put(answer.utf8)), double(answer.utf8.size()));
}

void HostBridge::deliver(int callId, const TextFileAnswer &answer)
{
    emit answeredTextFile(callId, answer.path, handoffUrl(m_handoff.put(answer.utf8)), double(answer.utf8.size()));
}

void HostBridge::deliver(int callId, const AudioAnswer &answer)
{
    qint64 size = 0;
    for (const QByteArray &block : answer.blocks)
        size += block.size();
    // The blocks are shared, not copied: the handoff ends up holding the only reference.
    const QString path = m_handoff.putBlocks(answer.blocks);
    emit answeredAudio(callId, handoffUrl(path), double(size), QJsonValue(answer.clip).toVariant());
}

void HostBridge::deliver(int callId, const CommandError &error)
{
    emit failed(callId, error.text);
}

bool HostBridge::releaseAnswer(const QString &url)
{
    m_handoff.release(QUrl(url).path());
    return true;
}

QString HostBridge::openUpload()
{
    return handoffUrl(m_uploads.open());
}

void HostBridge::sendEvent(HostEvent event, const QJsonValue &payload)
{
    emit hostEvent(nameOf(event), payload.toVariant());
}

void HostBridge::forgetUnfinishedCalls()
{
    m_argumentPieces.clear();
    m_uploads.clear();
}
