#pragma once

#include <QObject>

class HostBridge;
class QMenuBar;

// Audio > Loudness Target: one radio item per target, the kept one checked. A choice is kept and
// sent to the page at once.
class LoudnessTargetMenu : public QObject
{
    Q_OBJECT
public:
    // Added to the menu bar's Audio menu, which must be there already.
    LoudnessTargetMenu(QMenuBar *menuBar, HostBridge &bridge);
};
