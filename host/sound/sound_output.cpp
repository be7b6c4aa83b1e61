/*
 * Joins the sound server client, the device chooser and the Audio menu, and passes the chooser's
 * news on to the page. Device news goes from the chooser to the menu, and the user's choice goes
 * back the other way.
 */
#include "sound_output.h"

#include "audio_service_process.h"
#include "bridge/host_bridge.h"

SoundOutput::SoundOutput(std::optional<QString> deviceForThisRun)
    : m_chooser(m_server, std::move(deviceForThisRun))
{
    // Started only now, when the chooser has been built on the client.
    m_server.start();
}

void SoundOutput::describe(SoundPathFacts &facts) const
{
    // Fills only these four facts; the real-time and buffer fields stay as the caller set them.
    facts.soundServer = m_chooser.serverAnswers();
    facts.keptDevice = m_chooser.chosenDevice();
    facts.keptDevicePresent = m_chooser.chosenPresent();
    facts.playingDevice = m_chooser.playingDevice();
}

void SoundOutput::showIn(QMenuBar *menuBar, HostBridge &bridge)
{
    m_menu = std::make_unique<OutputDeviceMenu>(menuBar);
    QObject::connect(&m_chooser, &OutputDeviceChooser::menuChanged, m_menu.get(), &OutputDeviceMenu::show);
    QObject::connect(&m_chooser, &OutputDeviceChooser::serverMissing, m_menu.get(), &OutputDeviceMenu::showServerMissing);
    QObject::connect(m_menu.get(), &OutputDeviceMenu::deviceChosen, &m_chooser, &OutputDeviceChooser::choose);
    // Makes a slot for one event. The bridge is held by reference, and is also the connections'
    // context object, so they end with it.
    const auto tellPage = [&bridge](HostEvent event) { return [&bridge, event] { bridge.sendEvent(event); }; };
    QObject::connect(&m_chooser, &OutputDeviceChooser::soundLost, &bridge, tellPage(HostEvent::SoundServerLost));
    QObject::connect(&m_chooser, &OutputDeviceChooser::soundBack, &bridge, tellPage(HostEvent::SoundServerBack));
    QObject::connect(&m_chooser, &OutputDeviceChooser::outputBehind, &bridge, tellPage(HostEvent::OutputBehind));
    // The engine's audio service started without a server plays nowhere for good: it is ended, and
    // the page opens a new output once the engine has let go of it.
    QObject::connect(&m_chooser, &OutputDeviceChooser::soundFound, &bridge, [&bridge, tellPage] {
        // The event is handed over as a callback, not sent here.
        endAudioServiceProcess(&bridge, tellPage(HostEvent::SoundServerFound));
    });
}
