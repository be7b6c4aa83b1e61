#pragma once
// RealtimeKit's client: the system service that gives an unprivileged user's threads real-time
// priority within its limits.

#include <QDBusConnection>
#include <QString>

#include <optional>

class RealtimeKit
{
public:
    explicit RealtimeKit(const QDBusConnection &bus);

    // Its highest real-time priority and the most real-time CPU time it lets a thread use before
    // it blocks, or the error that says why it did not answer.
    std::optional<int> maxPriority(QString *error) const;
    std::optional<long long> maxRealtimeCpuMicroseconds(QString *error) const;

    // Empty when the thread was promoted; RealtimeKit's refusal otherwise.
    QString makeThreadRealtime(qint64 pid, qint64 tid, int priority) const;

private:
    std::optional<QVariant> property(const QString &name, QString *error) const;

    QDBusConnection m_bus;
};
