#pragma once

#include "osc_message.h"

#include <QByteArray>
#include <QList>
#include <QVariant>

// A datagram as OSC: one message, or a bundle of messages and bundles, each read in the order it
// holds them. Time tags are not waited for: everything applies as it arrives.

// At most this many bundles inside one another; deeper ones are refused whole.
constexpr int deepestBundle = 8;

QList<RemoteMessage> readOscPacket(const QByteArray &datagram);

// A message Ondira sends: its address and its arguments, each an int, a double (sent as a 32-bit
// float) or a string.
struct OscReply
{
    QString address;
    QVariantList arguments;
};

QByteArray oscPacket(const OscReply &reply);
