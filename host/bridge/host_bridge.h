#pragma once

#include "commands/command_dispatcher.h"

#include <QHash>
#include <QJsonValue>
#include <QObject>

class ByteHandoff;
class ByteUploads;

// The one object the page talks to, over the web channel. The page's calling object
// (page_bridge.js) numbers each call and sends its arguments as JSON text, a long text in pieces;
// the answer comes back as a signal with that number, always on the UI thread, in the order the
// commands finish. Every call is answered, also one whose arguments cannot be read.
class HostBridge : public QObject
{
    Q_OBJECT
public:
    // Large answers are fetched from the handoff server at `handoffOrigin`, and uploads sent there.
    HostBridge(CommandDispatcher &dispatcher, ByteHandoff &handoff, ByteUploads &uploads, QString handoffOrigin,
               RunTask runTask, QObject *parent = nullptr);

    // A piece of a long call's arguments, sent before the call so that no one message holds them all.
    Q_INVOKABLE void addArgumentPiece(int callId, const QString &piece);
    // The call, with the last (often the only) piece of its arguments' JSON text.
    Q_INVOKABLE void call(int callId, const QString &command, const QString &lastArgumentPiece);
    // Drops what is left of an answer waiting at `url`, which the page no longer wants; answers
    // true, so the page knows when it is done.
    Q_INVOKABLE bool releaseAnswer(const QString &url);
    // Opens an upload: the URL the page posts its bytes to, which then names them to a command.
    Q_INVOKABLE QString openUpload();

    void sendEvent(HostEvent event, const QJsonValue &payload = QJsonValue::Null);
    // Drops the pieces of calls and the uploads that a page that has gone away never finished.
    void forgetUnfinishedCalls();

signals:
    void answered(int callId, const QVariant &value);
    // File bytes wait in the handoff; the page fetches their `size` bytes from `url`.
    void answeredBytes(int callId, const QString &url, double size);
    // Text waits in the handoff as `size` bytes of UTF-8; the page fetches and decodes it the same way.
    void answeredText(int callId, const QString &url, double size);
    // The same, for a file the host found or was shown: the page receives {path, text}.
    void answeredTextFile(int callId, const QString &path, const QString &url, double size);
    // Decoded audio waits in the handoff as `size` bytes: its samples, then its waveform summary;
    // `clip` says how they are laid out (channels, frames, sampleRate, summaryBlock, summaryBlocks).
    void answeredAudio(int callId, const QString &url, double size, const QVariant &clip);
    void failed(int callId, const QString &error);
    void hostEvent(const QString &name, const QVariant &payload);

private:
    void run(int callId, const std::variant<CheckedCall, QString> &checked);
    void deliver(int callId, const CommandResult &result);
    void deliver(int callId, const JsonAnswer &answer);
    void deliver(int callId, const BytesAnswer &answer);
    void deliver(int callId, const TextAnswer &answer);
    void deliver(int callId, const TextFileAnswer &answer);
    void deliver(int callId, const AudioAnswer &answer);
    void deliver(int callId, const CommandError &error);
    CommandReply replyTo(int callId);
    QString handoffUrl(const QString &path) const { return m_handoffOrigin + path; }

    CommandDispatcher &m_dispatcher;
    ByteHandoff &m_handoff;
    ByteUploads &m_uploads;
    QString m_handoffOrigin;
    RunTask m_runTask;
    QHash<int, QString> m_argumentPieces;
};
