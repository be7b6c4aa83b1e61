#pragma once

#include <lo/lo.h>

#include <QString>

#include <variant>

// What a remote may ask, read from one OSC message before anything acts on it. Pure: the server
// only receives and answers.

enum class RemoteAction { Play, Stop, Toggle, Volume, Loop, Key, StopAll, Slots, Subscribe, Unsubscribe };

struct RemoteRequest
{
    // As sent: the reply goes to the same address under /ondira/reply.
    QString address;
    RemoteAction action = RemoteAction::StopAll;
    // The slot as its card numbers it, from 1; 0 when the request names none or names it by key.
    int slot = 0;
    // The key code naming the slot, or the key of /ondira/key.
    QString key;
    // The level in dB for Volume, 1 or 0 for Loop, the port to follow on for Subscribe (0: the
    // sender's own).
    double value = 0;

    bool operator==(const RemoteRequest &) const = default;
};

// Each kind of fault is logged once in a while, however many packets show it.
enum class RemoteFault { UnknownAddress, WrongArguments, NoSuchSlot, MalformedPacket, Busy, TooManyFollowers };

struct RemoteRefusal
{
    RemoteFault fault;
    // The address the reply goes under; empty for a packet that has none, answered on /ondira/reply.
    QString address;
    QString text;

    bool operator==(const RemoteRefusal &) const = default;
};

using RemoteMessage = std::variant<RemoteRequest, RemoteRefusal>;

// Reads one message sent to `address`; anything not in the address table is refused.
RemoteMessage readRemoteMessage(const QString &address, lo_message message);

// Where the answer to a message sent to `address` goes: /ondira/reply followed by it, or
// /ondira/reply alone for a packet without a usable address.
QString replyAddress(const QString &address);

// How a fault is named in the log.
QString faultName(RemoteFault fault);
