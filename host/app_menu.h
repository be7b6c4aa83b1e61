#pragma once

#include <QString>

#include <functional>

class QMenuBar;

// The File and Help menus. Plain items are recognised by their id alone; the quit item is Qt's own.
namespace AppMenu {

inline constexpr char saveProjectId[] = "save_project";
inline constexpr char loadProjectId[] = "load_project";
inline constexpr char aboutId[] = "about";

void install(QMenuBar *menuBar, const std::function<void(const QString &id)> &onItemChosen,
             const std::function<void()> &onQuit);

// The host event a menu item sends, or an empty name for an id that sends none.
QString hostEventFor(const QString &itemId);

}  // namespace AppMenu
