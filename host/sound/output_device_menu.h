#pragma once

#include "output_device_choice.h"

#include <QObject>

class QActionGroup;
class QMenu;
class QMenuBar;

// The menu bar's Audio menu with its Output Device menu: one radio item per choice, the current
// one checked. The items are remade whenever what they show changes.
class OutputDeviceMenu : public QObject
{
    Q_OBJECT
public:
    // Placed before the menu bar's last menu, Help.
    explicit OutputDeviceMenu(QMenuBar *menuBar);

    void show(const QList<OutputMenuItem> &items);
    // Disabled, saying why: no sound server answers.
    void showServerMissing();

signals:
    void deviceChosen(const QString &deviceName);

private:
    QMenu *m_devices;
    QActionGroup *m_group = nullptr;
};
