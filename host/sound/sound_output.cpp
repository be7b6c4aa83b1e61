#include "sound_output.h"

#include "bridge/host_bridge.h"
#include "output_device_chooser.h"
#include "output_device_menu.h"
#include "realtime/process_tree.h"

void connectOutputDeviceChoice(OutputDeviceChooser &chooser, OutputDeviceMenu &menu, HostBridge &bridge)
{
    QObject::connect(&chooser, &OutputDeviceChooser::menuChanged, &menu, &OutputDeviceMenu::show);
    QObject::connect(&chooser, &OutputDeviceChooser::serverMissing, &menu, &OutputDeviceMenu::showServerMissing);
    QObject::connect(&menu, &OutputDeviceMenu::deviceChosen, &chooser, &OutputDeviceChooser::choose);
    QObject::connect(&chooser, &OutputDeviceChooser::soundLost, &bridge, [&bridge] { bridge.sendEvent("sound-server-lost"); });
    QObject::connect(&chooser, &OutputDeviceChooser::soundBack, &bridge, [&bridge] { bridge.sendEvent("sound-server-back"); });
    QObject::connect(&chooser, &OutputDeviceChooser::outputBehind, &bridge, [&bridge] { bridge.sendEvent("output-behind"); });
    QObject::connect(&chooser, &OutputDeviceChooser::soundFound, &bridge, [&bridge] {
        endAudioServiceProcess(&bridge, [&bridge] { bridge.sendEvent("sound-server-found"); });
    });
}
