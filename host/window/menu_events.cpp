#include "menu_events.h"

QString AppMenu::hostEventFor(const QString &itemId)
{
    if (itemId == QLatin1String(saveProjectId))
        return QStringLiteral("request-save");
    if (itemId == QLatin1String(loadProjectId))
        return QStringLiteral("request-load");
    if (itemId == QLatin1String(aboutId))
        return QStringLiteral("open-about");
    return {};
}
