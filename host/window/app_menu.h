#pragma once

#include "menu_events.h"

#include <QString>

#include <functional>

class QMenuBar;

// The File and Help menus. Plain items are recognised by their id alone; the quit item is Qt's own.
namespace AppMenu {

void install(QMenuBar *menuBar, const std::function<void(const QString &id)> &onItemChosen,
             const std::function<void()> &onQuit);

}  // namespace AppMenu
