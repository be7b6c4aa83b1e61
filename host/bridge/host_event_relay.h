#pragma once

#include "commands/command_result.h"

#include <QJsonValue>
#include <QObject>

// Carries host events that commands send from worker threads to the bridge, which lives on the
// UI thread: the signal crosses threads queued, in the order the events were sent.
class HostEventRelay : public QObject
{
    Q_OBJECT
public:
    SendHostEvent sender()
    {
        return [this](const QString &name, const QJsonValue &payload) { emit sent(name, payload); };
    }

signals:
    void sent(const QString &name, const QJsonValue &payload);
};
