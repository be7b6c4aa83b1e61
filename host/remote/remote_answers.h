#pragma once

#include "osc_packet.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

// What the page tells the remote: the answers to its requests, and the slots' state changes for
// the followers. Pure: the checks before anything is sent, and the OSC messages they become.

// The states a slot is in, as the remote names them.
const QStringList &slotStateNames();

// Empty when `value` is a list of answers {id, text, slots}, slots null or a list of rows
// {number, file, key, state, elapsed, total}; otherwise what the list needs instead.
QString whatRemoteAnswersNeed(const QJsonValue &value);
// Empty when `value` is a list of state changes {number, state}; otherwise what it needs instead.
QString whatSlotStatesNeed(const QJsonValue &value);

// The messages answering a request sent to `address`: one per slot row, else the answer's text.
QList<OscReply> answerMessages(const QString &address, const QJsonObject &answer);
// The message a follower gets for one state change: /ondira/slot/N/state with the state.
OscReply stateMessage(const QJsonObject &change);
