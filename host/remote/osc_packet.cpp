/*
 * Converts between UDP payloads and typed messages. readElement tells a bundle from a message by
 * its header; bundles recurse through readBundle, and single messages are parsed by liblo and
 * passed to readRemoteMessage. Requests and refusals are appended to one list in packet order, so
 * a broken element does not discard what was read before it. In the other direction, oscPacket
 * builds a liblo message from a reply and serialises it.
 */
#include "osc_packet.h"

#include <lo/lo_errors.h>

#include <QtEndian>

#include <memory>

namespace {

// The explicit length keeps the closing zero byte, which is part of the marker.
const QByteArray bundleHeader("#bundle\0", 8);
// The header and the time tag.
constexpr qsizetype bundleStart = 16;

using OscMessagePointer = std::unique_ptr<std::remove_pointer_t<lo_message>, decltype(&lo_message_free)>;

RemoteRefusal malformed(const QString &why)
{
    return {RemoteFault::MalformedPacket, QString(), QStringLiteral("malformed packet: %1").arg(why)};
}

// What liblo found wrong with a message, in words.
QString whyNoMessage(int error)
{
    switch (error) {
    case LO_ESIZE: return QStringLiteral("its size is no multiple of 4");
    case LO_EINVALIDPATH: return QStringLiteral("no valid address");
    case LO_EINVALIDTYPE: return QStringLiteral("no valid type tags");
    case LO_EBADTYPE: return QStringLiteral("an unknown type tag");
    case LO_EINVALIDARG: return QStringLiteral("arguments that do not match their type tags");
    case LO_ETERM: return QStringLiteral("a string without its end");
    case LO_EPAD: return QStringLiteral("wrong padding");
    default: return QStringLiteral("liblo error %1").arg(error);
    }
}

RemoteMessage readMessage(QByteArray element)
{
    int result = 0;
    OscMessagePointer message(lo_message_deserialise(element.data(), element.size(), &result), lo_message_free);
    if (!message)
        return malformed(whyNoMessage(result));
    // Deserialised, so the address is a terminated string within the element.
    return readRemoteMessage(QString::fromUtf8(lo_get_path(element.data(), element.size())), message.get());
}

void readElement(const QByteArray &element, int depth, QList<RemoteMessage> &messages);

void readBundle(const QByteArray &bundle, int depth, QList<RemoteMessage> &messages)
{
    // The datagram itself is depth 1, so bundles at depth 8 are still read and one at depth 9
    // yields a single refusal. This bounds the recursion, whatever the packet holds.
    if (depth > deepestBundle) {
        messages.append(malformed(QStringLiteral("bundles nested more than %1 deep").arg(deepestBundle)));
        return;
    }
    if (bundle.size() < bundleStart) {
        messages.append(malformed(QStringLiteral("a bundle without its time tag")));
        return;
    }
    for (qsizetype at = bundleStart; at < bundle.size();) {
        if (bundle.size() - at < 4) {
            messages.append(malformed(QStringLiteral("a bundle element without its size")));
            return;
        }
        const qint32 size = qFromBigEndian<qint32>(bundle.constData() + at);
        at += 4;
        // `at` is already past the size field: in a bundle of 28 bytes the first element starts at
        // 20 and may take at most 8. A positive size makes the loop advance; after a wrong one the
        // next element cannot be found, so the rest of this bundle is given up.
        if (size <= 0 || size % 4 != 0 || size > bundle.size() - at) {
            messages.append(malformed(QStringLiteral("a bundle element of a wrong size")));
            return;
        }
        readElement(bundle.mid(at, size), depth + 1, messages);
        at += size;
    }
}

void readElement(const QByteArray &element, int depth, QList<RemoteMessage> &messages)
{
    if (element.startsWith(bundleHeader))
        readBundle(element, depth, messages);
    else
        messages.append(readMessage(element));
}

}  // namespace

QList<RemoteMessage> readOscPacket(const QByteArray &datagram)
{
    QList<RemoteMessage> messages;
    readElement(datagram, 1, messages);
    return messages;
}

QByteArray oscPacket(const OscReply &reply)
{
    OscMessagePointer message(lo_message_new(), lo_message_free);
    for (const QVariant &argument : reply.arguments) {
        if (argument.typeId() == QMetaType::Int)
            lo_message_add_int32(message.get(), argument.toInt());
        else if (argument.typeId() == QMetaType::Double)
            lo_message_add_float(message.get(), float(argument.toDouble()));
        else
            lo_message_add_string(message.get(), argument.toString().toUtf8().constData());
    }
    const QByteArray address = reply.address.toUtf8();
    // The length covers the address and the arguments, so it is asked for once both are final. The
    // buffer can start unset because liblo then writes all of it.
    QByteArray packet(qsizetype(lo_message_length(message.get(), address.constData())), Qt::Uninitialized);
    lo_message_serialise(message.get(), address.constData(), packet.data(), nullptr);
    return packet;
}
