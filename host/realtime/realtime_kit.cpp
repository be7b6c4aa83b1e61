/*
 * Asks RealtimeKit for its limits and for promotions over D-Bus, in blocking calls that wait at
 * most one second each. Both limits are read through property(), which turns a missing connection,
 * an error or an empty reply into nullopt and a text in `error`. makeThreadRealtime() sends its
 * own request and answers with the error's text.
 */
#include "realtime_kit.h"

#include <QDBusMessage>
#include <QDBusVariant>

namespace {

const QString service = QStringLiteral("org.freedesktop.RealtimeKit1");
const QString path = QStringLiteral("/org/freedesktop/RealtimeKit1");
const QString interface = QStringLiteral("org.freedesktop.RealtimeKit1");
// A service that is there answers in milliseconds; one that hangs must not hold up the start.
constexpr int timeoutMs = 1000;

QString errorText(const QDBusMessage &reply)
{
    return QStringLiteral("%1 (%2)").arg(reply.errorMessage(), reply.errorName());
}

}  // namespace

RealtimeKit::RealtimeKit(const QDBusConnection &bus)
    : m_bus(bus)
{
}

// `error` is written only on failure and must not be null.
std::optional<QVariant> RealtimeKit::property(const QString &name, QString *error) const
{
    if (!m_bus.isConnected()) {
        *error = m_bus.lastError().message();
        return std::nullopt;
    }
    // Properties are read through D-Bus's standard interface: its Get takes the interface that
    // owns the property, then the property's name.
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << interface << name;
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, timeoutMs);
    // A timeout or an absent service also comes back as a message, of the error type, so the type
    // tells success from failure.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        *error = errorText(reply);
        return std::nullopt;
    }
    // Get wraps its answer in a D-Bus variant, which must come off before the callers can read a
    // number.
    return reply.arguments().first().value<QDBusVariant>().variant();
}

std::optional<int> RealtimeKit::maxPriority(QString *error) const
{
    const std::optional<QVariant> value = property(QStringLiteral("MaxRealtimePriority"), error);
    return value ? std::optional(value->toInt()) : std::nullopt;
}

std::optional<long long> RealtimeKit::maxRealtimeCpuMicroseconds(QString *error) const
{
    const std::optional<QVariant> value = property(QStringLiteral("RTTimeUSecMax"), error);
    return value ? std::optional(value->toLongLong()) : std::nullopt;
}

QString RealtimeKit::makeThreadRealtime(qint64 pid, qint64 tid, int priority) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("MakeThreadRealtimeWithPID"));
    // D-Bus matches arguments by exact type: the method takes two unsigned 64-bit ids and an
    // unsigned 32-bit priority, so the signed values are converted.
    call << QVariant::fromValue(quint64(pid)) << QVariant::fromValue(quint64(tid)) << QVariant::fromValue(quint32(priority));
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, timeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage ? QString() : errorText(reply);
}
