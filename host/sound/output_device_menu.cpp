/*
 * Builds the Audio menu and remakes its device items from each list it is given, sending a chosen
 * item's device name out as a signal. It starts as if no server answered, until the first list is
 * shown.
 */
#include "output_device_menu.h"

#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

namespace {

const QString outputDeviceTitle = QStringLiteral("Output Device");

}  // namespace

OutputDeviceMenu::OutputDeviceMenu(QMenuBar *menuBar) : QObject(menuBar)
{
    auto *audio = new QMenu(QStringLiteral("Audio"), menuBar);
    m_devices = audio->addMenu(outputDeviceTitle);
    // The menu bar must already hold a menu here, as constLast needs an action to return.
    menuBar->insertMenu(menuBar->actions().constLast(), audio);
    showServerMissing();
}

void OutputDeviceMenu::show(const QList<OutputMenuItem> &items)
{
    m_devices->clear();
    delete m_group;
    // A new group is exclusive by default, which makes the items radio items.
    m_group = new QActionGroup(m_devices);
    for (const OutputMenuItem &item : items) {
        QAction *action = m_devices->addAction(item.text);
        action->setCheckable(true);
        action->setChecked(item.checked);
        action->setEnabled(item.enabled);
        m_group->addAction(action);
        // Queued: the choice remakes the items, and an item must not be deleted while it signals.
        connect(action, &QAction::triggered, this, [this, name = item.deviceName] { emit deviceChosen(name); },
                Qt::QueuedConnection);
    }
    // Undoes the title and the disabling that showServerMissing leaves behind.
    m_devices->menuAction()->setText(outputDeviceTitle);
    m_devices->setEnabled(true);
}

void OutputDeviceMenu::showServerMissing()
{
    m_devices->clear();
    m_devices->menuAction()->setText(QStringLiteral("Output Device: no sound server"));
    m_devices->setEnabled(false);
}
