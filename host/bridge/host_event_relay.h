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
        return [this](HostEvent event, const QJsonValue &payload) { emit sent(event, payload); };
    }

signals:
    void sent(HostEvent event, const QJsonValue &payload);
};
