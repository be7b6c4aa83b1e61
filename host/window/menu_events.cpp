/*
 * Finds the host event for a menu item's id by comparing it with one known id after another; the
 * ids differ, so the order of the checks does not matter.
 */
#include "menu_events.h"

std::optional<HostEvent> AppMenu::hostEventFor(const QString &itemId)
{
    if (itemId == QLatin1String(saveProjectId))
        return HostEvent::RequestSave;
    if (itemId == QLatin1String(loadProjectId))
        return HostEvent::RequestLoad;
    if (itemId == QLatin1String(collectShowId))
        return HostEvent::RequestCollect;
    if (itemId == QLatin1String(matchLoudnessId))
        return HostEvent::RequestMatchLoudness;
    if (itemId == QLatin1String(checkShowId))
        return HostEvent::RequestShowCheck;
    if (itemId == QLatin1String(aboutId))
        return HostEvent::OpenAbout;
    // Save_Project, for example, ends here because of its capitals.
    return std::nullopt;
}
