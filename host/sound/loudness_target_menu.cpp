/*
 * Adds a submenu to the Audio menu and ties each item to one target value. Triggering an item
 * stores the value first and then sends it to the page; building the menu sends nothing.
 */
#include "loudness_target_menu.h"

#include "bridge/host_bridge.h"
#include "loudness_target.h"

#include <QActionGroup>
#include <QJsonObject>
#include <QMenu>
#include <QMenuBar>

namespace {

// Compares the exact title, so an Audio menu under another name ends the program here: qFatal does
// not return.
QMenu *audioMenuOf(QMenuBar *menuBar)
{
    for (QAction *action : menuBar->actions()) {
        if (action->menu() && action->text() == QLatin1String("Audio"))
            return action->menu();
    }
    qFatal("the menu bar has no Audio menu");
}

}  // namespace

LoudnessTargetMenu::LoudnessTargetMenu(QMenuBar *menuBar, HostBridge &bridge) : QObject(menuBar)
{
    QMenu *targets = audioMenuOf(menuBar)->addMenu(QStringLiteral("Loudness Target"));
    auto *group = new QActionGroup(targets);
    const int kept = LoudnessTarget::kept();
    for (const int lufs : LoudnessTarget::choices) {
        // Shows a true minus sign instead of the hyphen; the value stored and sent stays the plain
        // number.
        QAction *action = targets->addAction(QStringLiteral("%1 LUFS").arg(QString::number(lufs).replace('-', QChar(0x2212))));
        action->setCheckable(true);
        action->setChecked(lufs == kept);
        // The group is exclusive by default, so checking one item unchecks the others.
        group->addAction(action);
        connect(action, &QAction::triggered, this, [&bridge, lufs] {
            LoudnessTarget::keep(lufs);
            bridge.sendEvent(HostEvent::LoudnessTarget, QJsonObject{{"lufs", lufs}});
        });
    }
}
