/*
 * Checks the JSON that the page sends and turns it into OSC messages. The two checks run every
 * entry through the predicates and return an empty string or the shape they expect. answerMessages
 * and stateMessage do not check again: Qt's JSON accessors give defaults for a wrong type, so the
 * checks have to come first.
 */
#include "remote_answers.h"

#include <cmath>

namespace {

// JSON numbers are doubles. Requiring no fraction and at most the largest 32-bit integer lets a
// later toInt return the same number; 2.5 would fail here.
bool isWholeNumber(const QJsonValue &value, double least)
{
    const double number = value.toDouble(NAN);
    return value.isDouble() && number == std::floor(number) && number >= least && number <= 2147483647;
}

bool isFinite(const QJsonValue &value)
{
    return value.isDouble() && std::isfinite(value.toDouble());
}

bool isSlotState(const QJsonValue &value)
{
    // A value that is no string reads as an empty one, which is not among the names.
    return slotStateNames().contains(value.toString());
}

bool isSlotRow(const QJsonValue &value)
{
    const QJsonObject row = value.toObject();
    return value.isObject() && isWholeNumber(row.value("number"), 1) && row.value("file").isString()
        && row.value("key").isString() && isSlotState(row.value("state")) && isFinite(row.value("elapsed"))
        && isFinite(row.value("total"));
}

bool isAnswer(const QJsonValue &value)
{
    const QJsonObject answer = value.toObject();
    // Not "slots": the toolkit defines that word.
    const QJsonValue slotList = answer.value("slots");
    const QJsonArray rows = slotList.toArray();
    // The member must be present: a missing one is undefined rather than null, and is refused.
    return value.isObject() && isWholeNumber(answer.value("id"), 0) && answer.value("text").isString()
        && (slotList.isNull() || (slotList.isArray() && std::all_of(rows.begin(), rows.end(), isSlotRow)));
}

bool isStateChange(const QJsonValue &value)
{
    return value.isObject() && isWholeNumber(value.toObject().value("number"), 1) && isSlotState(value.toObject().value("state"));
}

}  // namespace

const QStringList &slotStateNames()
{
    static const QStringList names{"playing", "stopped", "empty", "loading", "failed"};
    return names;
}

QString whatRemoteAnswersNeed(const QJsonValue &value)
{
    const QJsonArray answers = value.toArray();
    // A value that is no array converts to an empty one, for which all_of is true, hence the
    // separate isArray test. An empty array passes.
    if (value.isArray() && std::all_of(answers.begin(), answers.end(), isAnswer))
        return {};
    return QStringLiteral("as a list of answers {id, text, slots}, slots null or a list of {number, file, key, state, elapsed, total}");
}

QString whatSlotStatesNeed(const QJsonValue &value)
{
    const QJsonArray changes = value.toArray();
    if (value.isArray() && std::all_of(changes.begin(), changes.end(), isStateChange))
        return {};
    return QStringLiteral("as a list of state changes {number, state}, the state one of %1").arg(slotStateNames().join(", "));
}

QList<OscReply> answerMessages(const QString &address, const QJsonObject &answer)
{
    const QString to = replyAddress(address);
    // Rows take precedence over the text, and an empty array gives no messages.
    if (!answer.value("slots").isArray())
        return {{to, {answer.value("text").toString()}}};
    QList<OscReply> messages;
    for (const QJsonValue value : answer.value("slots").toArray()) {
        const QJsonObject row = value.toObject();
        // The C++ types matter: oscPacket sends the number as an integer and the two times as
        // floats.
        messages.append({to, {row.value("number").toInt(), row.value("file").toString(), row.value("key").toString(),
                              row.value("state").toString(), row.value("elapsed").toDouble(), row.value("total").toDouble()}});
    }
    return messages;
}

OscReply stateMessage(const QJsonObject &change)
{
    return {QStringLiteral("/ondira/slot/%1/state").arg(change.value("number").toInt()), {change.value("state").toString()}};
}
