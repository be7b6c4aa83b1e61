/*
 * Holds the chosen output device while the sound server and its devices come and go. Each device
 * list from the client reaches `updateDevices`, which settles the run's choice on the first one;
 * `apply` then routes playback and refreshes the menu. `choose` stores the new name and goes
 * through `apply` as well. `m_lost` and `m_hadServer` follow the connection, so that losing the
 * server, getting it back and first finding it are told apart.
 */
#include "output_device_chooser.h"

#include "sound_server_client.h"

#include <QSettings>

#include <algorithm>
#include <cstdio>

namespace {

const QString keptDeviceKey = QStringLiteral("audio/outputDevice");

QSettings keptSettings()
{
    return QSettings(QSettings::UserScope, QStringLiteral("Ondira"), QStringLiteral("Ondira"));
}

}  // namespace

OutputDeviceChooser::OutputDeviceChooser(SoundServerClient &client, std::optional<QString> commandLineDevice, QObject *parent)
    : QObject(parent), m_client(client), m_commandLineDevice(std::move(commandLineDevice))
{
    connect(&client, &SoundServerClient::devicesChanged, this, &OutputDeviceChooser::updateDevices);
    connect(&client, &SoundServerClient::outputBehind, this, &OutputDeviceChooser::outputBehind);
    connect(&client, &SoundServerClient::connected, this, [this] {
        // Reading `m_lost` also clears it, so another `connected` with no `unavailable` in between
        // emits neither signal.
        if (std::exchange(m_lost, false)) {
            if (m_hadServer)
                emit soundBack();
            else
                emit soundFound();
        }
        // Set after the test above, which needs to know whether a server was there before this
        // one.
        m_hadServer = true;
    });
    connect(&client, &SoundServerClient::unavailable, this, [this] {
        // Both a lost server and a start without one leave the engine's output to be reopened.
        if (!m_lost && m_hadServer)
            emit soundLost();
        m_lost = true;
        // With nothing recorded as shown, the next `apply` emits `menuChanged` even if the items
        // are the same as before.
        m_shownItems.reset();
        emit serverMissing();
    });
}

void OutputDeviceChooser::choose(const QString &deviceName)
{
    m_chosen = deviceName;
    // Only a choice made here is stored; a device from the command line holds for this run and
    // leaves the kept one alone.
    keptSettings().setValue(keptDeviceKey, deviceName);
    apply();
}

bool OutputDeviceChooser::chosenPresent() const
{
    // The system default counts as present even while the device list is empty.
    return m_chosen.isEmpty() || std::any_of(m_devices.begin(), m_devices.end(), [this](const OutputDevice &device) {
        return device.name == m_chosen;
    });
}

QString OutputDeviceChooser::playingDevice() const
{
    const QString name = playbackDevice(m_chosen, m_devices, m_defaultDevice);
    for (const OutputDevice &device : m_devices) {
        if (device.name == name)
            return device.description;
    }
    // Reached when the default is not in the list: its raw name is returned, or an empty text if
    // there is no default.
    return name;
}

void OutputDeviceChooser::updateDevices(const OutputDevices &devices, const QString &defaultDevice)
{
    m_devices = devices;
    m_defaultDevice = defaultDevice;
    // Decided once per run: a command line device missing from the first list is not picked up
    // when it appears later.
    if (!std::exchange(m_runChoiceDecided, true))
        decideRunChoice();
    apply();
}

// Waits for the first device list: only then can a device named on the command line be checked.
void OutputDeviceChooser::decideRunChoice()
{
    const QString kept = keptSettings().value(keptDeviceKey).toString();
    const RunChoice choice = choiceForRun(kept, m_commandLineDevice, m_devices);
    if (choice.overrideUnknown)
        std::fprintf(stderr, "ondira: no output device is named \"%s\"; using %s\n", qPrintable(*m_commandLineDevice),
                     kept.isEmpty() ? "the system default" : qPrintable(QStringLiteral("\"%1\"").arg(kept)));
    m_chosen = choice.deviceName;
}

void OutputDeviceChooser::apply()
{
    // Remembers the description while the chosen device is listed, because the menu still needs it
    // once the device is gone.
    for (const OutputDevice &device : std::as_const(m_devices)) {
        if (device.name == m_chosen)
            m_chosenDescription = device.description;
    }
    // Sent to the client on every call, whereas the menu signal below goes out only when the items
    // differ.
    m_client.setPlaybackDevice(playbackDevice(m_chosen, m_devices, m_defaultDevice));
    const QList<OutputMenuItem> items = outputMenuItems(m_chosen, m_chosenDescription, m_devices, m_defaultDevice);
    if (m_shownItems != items) {
        m_shownItems = items;
        emit menuChanged(items);
    }
}
