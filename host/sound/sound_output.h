#pragma once

#include "output_device_chooser.h"
#include "output_device_menu.h"
#include "show_facts.h"
#include "sound_server_client.h"

#include <memory>
#include <optional>

class HostBridge;
class QMenuBar;

// Where the sound goes: the host's client of the sound server, the user's choice of output device
// and the Audio menu that shows it; the page is told when the sound server goes, comes back or is
// first found, and when a moved output is behind.
class SoundOutput
{
public:
    // Connects to the sound server at once, so the kept choice holds from the page's first sound.
    // `deviceForThisRun` is the command line's choice, if any.
    explicit SoundOutput(std::optional<QString> deviceForThisRun);

    // The Audio menu in `menuBar`, and the page told through `bridge`.
    void showIn(QMenuBar *menuBar, HostBridge &bridge);
    // The sound server, the kept device and where the sound plays, for the show check.
    void describe(SoundPathFacts &facts) const;

private:
    SoundServerClient m_server;
    OutputDeviceChooser m_chooser;
    std::unique_ptr<OutputDeviceMenu> m_menu;
};
