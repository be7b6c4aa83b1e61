/*
 * Turns one OSC message into a typed request or into a refusal that carries the reply text. The
 * address is checked for its length and prefix and then split at its slashes: one part is a plain
 * command, three parts starting with "slot" name a slot and a verb, and the rest are unknown
 * addresses. A value is read from liblo's argument union only after the type tags have shown which
 * member holds it. No state is kept between messages.
 */
#include "osc_message.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// Longer addresses are none of ours, and are not repeated back in full.
constexpr qsizetype longestAddress = 256;
const QString prefix = QStringLiteral("/ondira/");

// The W3C key codes are letters and digits ("KeyA", "Digit1", "F12", "NumpadEnter").
bool isKeyCode(const QString &text)
{
    // One letter, then at most 31 letters or digits. Since a digit cannot come first, a slot name
    // is either a number or a key code: "1" is a number, "Digit1" a key.
    static const QRegularExpression code(QStringLiteral("^[A-Za-z][A-Za-z0-9]{0,31}$"));
    return code.match(text).hasMatch();
}

QString shown(const QString &address)
{
    return address.size() <= 64 ? address : address.left(64) + QStringLiteral("…");
}

RemoteRefusal refuse(RemoteFault fault, const QString &address, const QString &text)
{
    // An address of up to 256 characters is kept; a longer one is dropped from the refusal, so the
    // reply goes to /ondira/reply alone.
    return {fault, address.size() <= longestAddress ? address : QString(), text};
}

RemoteRefusal wrongArguments(const QString &address, const QString &needed)
{
    return refuse(RemoteFault::WrongArguments, address, QStringLiteral("%1 takes %2").arg(address, needed));
}

// A view into the message, not a copy: `values` points to memory the lo_message owns, so the
// message must outlive it. The tag types[i] says which union member of values[i] is set.
struct Arguments
{
    QString types;
    lo_arg **values;
};

Arguments argumentsOf(lo_message message)
{
    const char *types = lo_message_get_types(message);
    return {QString::fromLatin1(types ? types : ""), lo_message_get_argv(message)};
}

// A number of any of OSC's numeric types; NaN for anything else.
double numberOf(const Arguments &arguments)
{
    if (arguments.types.size() != 1)
        return NAN;
    // An integer 3 gives 3.0, while a string, or two numbers, ends as NaN. The caller tells the
    // failure from a number by testing for a finite value.
    switch (arguments.types[0].toLatin1()) {
    case LO_FLOAT: return arguments.values[0]->f;
    case LO_DOUBLE: return arguments.values[0]->d;
    case LO_INT32: return arguments.values[0]->i;
    default: return NAN;
    }
}

// Reads what follows /ondira/ when it is a single part. A known name with unfit arguments is
// refused within its own branch, so only a name that matches none of them reaches the unknown
// address at the end.
RemoteMessage readPlainAddress(const QString &address, const QString &name, const Arguments &arguments)
{
    const bool none = arguments.types.isEmpty();
    if (name == QLatin1String("stop-all"))
        return none ? RemoteMessage(RemoteRequest{address, RemoteAction::StopAll}) : wrongArguments(address, "no arguments");
    if (name == QLatin1String("slots"))
        return none ? RemoteMessage(RemoteRequest{address, RemoteAction::Slots}) : wrongArguments(address, "no arguments");
    if (name == QLatin1String("unsubscribe"))
        return none ? RemoteMessage(RemoteRequest{address, RemoteAction::Unsubscribe}) : wrongArguments(address, "no arguments");
    if (name == QLatin1String("subscribe")) {
        if (none)
            return RemoteRequest{address, RemoteAction::Subscribe};
        // The types are compared first because values[0] exists only when there is an argument.
        // Port 0 is refused, as a 0 in the request's value stands for the sender's own port.
        if (arguments.types == QLatin1String("i") && arguments.values[0]->i >= 1 && arguments.values[0]->i <= 65535)
            return RemoteRequest{address, RemoteAction::Subscribe, 0, {}, double(arguments.values[0]->i)};
        return wrongArguments(address, "no arguments, or one integer: the port from 1 to 65535 to send the states to");
    }
    if (name == QLatin1String("key")) {
        // liblo stores a string in place, beginning at the member `s`, so the address of `s` is
        // the start of the text.
        if (arguments.types == QLatin1String("s") && isKeyCode(QString::fromUtf8(&arguments.values[0]->s)))
            return RemoteRequest{address, RemoteAction::Key, 0, QString::fromUtf8(&arguments.values[0]->s)};
        return wrongArguments(address, "one string: a key code such as KeyA");
    }
    return refuse(RemoteFault::UnknownAddress, address, QStringLiteral("unknown address %1").arg(shown(address)));
}

// Checks the verb, then the slot, then the arguments, and refuses for the first that is wrong:
// /ondira/slot/0/jump is an unknown address, not a missing slot.
RemoteMessage readSlotAddress(const QString &address, const QString &slotName, const QString &verb, const Arguments &arguments)
{
    static const QList<std::pair<QString, RemoteAction>> verbs = {
        {"play", RemoteAction::Play}, {"stop", RemoteAction::Stop}, {"toggle", RemoteAction::Toggle},
        {"volume", RemoteAction::Volume}, {"loop", RemoteAction::Loop},
    };
    const auto found = std::find_if(verbs.begin(), verbs.end(), [&verb](const auto &entry) { return entry.first == verb; });
    if (found == verbs.end())
        return refuse(RemoteFault::UnknownAddress, address, QStringLiteral("unknown address %1").arg(shown(address)));
    RemoteRequest request{address, found->second};
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (digits.match(slotName).hasMatch()) {
        bool fits = false;
        // Digits beyond 2147483647 do not fit and are refused as a missing slot instead of
        // wrapping; "007" is slot 7. Whether the board has that slot is not checked here.
        const int number = slotName.toInt(&fits);
        if (!fits || number < 1)
            return refuse(RemoteFault::NoSuchSlot, address, QStringLiteral("there is no slot %1: slots are numbered from 1").arg(slotName));
        request.slot = number;
    } else if (isKeyCode(slotName)) {
        request.key = slotName;
    } else {
        return refuse(RemoteFault::UnknownAddress, address,
                      QStringLiteral("unknown address %1: a slot is named by its number or its key code").arg(shown(address)));
    }
    if (request.action == RemoteAction::Volume) {
        request.value = numberOf(arguments);
        // Catches numberOf's NaN as well as an infinity or a NaN that was sent as a number.
        if (!std::isfinite(request.value))
            return wrongArguments(address, "one number: the level in dB");
    } else if (request.action == RemoteAction::Loop) {
        // OSC's true and false are type tags without data, so their value comes from the tag
        // itself. An integer other than 0 becomes 1.
        if (arguments.types == QLatin1String("i"))
            request.value = arguments.values[0]->i != 0;
        else if (arguments.types == QLatin1String("T") || arguments.types == QLatin1String("F"))
            request.value = arguments.types == QLatin1String("T");
        else
            return wrongArguments(address, "one integer: 1 loops, 0 does not");
    } else if (!arguments.types.isEmpty()) {
        return wrongArguments(address, "no arguments");
    }
    return request;
}

}  // namespace

RemoteMessage readRemoteMessage(const QString &address, lo_message message)
{
    if (address.size() > longestAddress || !address.startsWith(prefix))
        return refuse(RemoteFault::UnknownAddress, address, QStringLiteral("unknown address %1").arg(shown(address)));
    const Arguments arguments = argumentsOf(message);
    // "/ondira/slot/3/play" gives "slot", "3" and "play". "/ondira/" alone gives one empty part,
    // which readPlainAddress refuses as unknown.
    const QStringList parts = address.mid(prefix.size()).split(u'/');
    if (parts.size() == 1)
        return readPlainAddress(address, parts[0], arguments);
    if (parts.size() == 3 && parts[0] == QLatin1String("slot") && !parts[1].isEmpty())
        return readSlotAddress(address, parts[1], parts[2], arguments);
    return refuse(RemoteFault::UnknownAddress, address, QStringLiteral("unknown address %1").arg(shown(address)));
}

QString replyAddress(const QString &address)
{
    // "/ondira/stop-all" is answered on "/ondira/reply/ondira/stop-all".
    return QStringLiteral("/ondira/reply") + address;
}

QString faultName(RemoteFault fault)
{
    switch (fault) {
    case RemoteFault::UnknownAddress: return QStringLiteral("unknown address");
    case RemoteFault::WrongArguments: return QStringLiteral("wrong arguments");
    case RemoteFault::NoSuchSlot: return QStringLiteral("no such slot");
    case RemoteFault::MalformedPacket: return QStringLiteral("malformed packet");
    case RemoteFault::Busy: return QStringLiteral("too many messages at once");
    case RemoteFault::TooManyFollowers: return QStringLiteral("too many subscribers");
    }
    return {};
}
