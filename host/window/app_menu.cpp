/*
 * Builds the menus and reduces each plain item to its id: a click hands that id to one shared
 * callback, and the caller decides what it means. Quitting has a callback of its own and carries
 * no id.
 */
#include "app_menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

void addPlainItem(QMenu *menu, const QString &text, const QString &id,
                      const std::function<void(const QString &)> &onItemChosen)
{
    QAction *item = menu->addAction(text);
    item->setObjectName(id);
    // The lambda holds copies of the callback and the id, since the references end long before a
    // click. With the menu as context, the connection ends when the menu does.
    QObject::connect(item, &QAction::triggered, menu, [onItemChosen, id] { onItemChosen(id); });
}

}  // namespace

void AppMenu::install(QMenuBar *menuBar, const std::function<void(const QString &)> &onItemChosen,
                      const std::function<void()> &onQuit)
{
    QMenu *file = menuBar->addMenu(QStringLiteral("File"));
    addPlainItem(file, QStringLiteral("Save Project (.ond)"), saveProjectId, onItemChosen);
    addPlainItem(file, QStringLiteral("Load Project (.ond)"), loadProjectId, onItemChosen);
    file->addSeparator();
    addPlainItem(file, QStringLiteral("Collect Show…"), collectShowId, onItemChosen);
    addPlainItem(file, QStringLiteral("Match Loudness of All Slots"), matchLoudnessId, onItemChosen);
    addPlainItem(file, QStringLiteral("Check Show…"), checkShowId, onItemChosen);
    file->addSeparator();
    QAction *quit = file->addAction(QStringLiteral("&Exit"));
    // The role lets macOS move the item to the application menu, where users look for it.
    quit->setMenuRole(QAction::QuitRole);
    QObject::connect(quit, &QAction::triggered, file, [onQuit] { onQuit(); });

    QMenu *help = menuBar->addMenu(QStringLiteral("Help"));
    addPlainItem(help, QStringLiteral("About Ondira Pro"), aboutId, onItemChosen);
}
