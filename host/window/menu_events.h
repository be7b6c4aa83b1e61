#pragma once

#include "bridge/host_events.h"

#include <QString>

#include <optional>

// The ids of the plain menu items and the host events they send. Kept apart from the menu
// widgets so the mapping can be checked without a window.
namespace AppMenu {

inline constexpr char saveProjectId[] = "save_project";
inline constexpr char loadProjectId[] = "load_project";
inline constexpr char collectShowId[] = "collect_show";
inline constexpr char matchLoudnessId[] = "match_loudness";
inline constexpr char checkShowId[] = "check_show";
inline constexpr char aboutId[] = "about";

// The host event a menu item sends, or none for an id that sends none.
// Ids are compared exactly, with case; the quit item has no id here and sends nothing.
std::optional<HostEvent> hostEventFor(const QString &itemId);

}  // namespace AppMenu
