#pragma once

#include <QHostAddress>
#include <QString>

#include <optional>

// Where the OSC listener listens, decided from what the user keeps and the command line. Pure:
// the remote control only carries it out.

constexpr quint16 defaultOscPort = 53100;

struct ListenPlace
{
    quint16 port = defaultOscPort;
    // Listening on every network is the user's explicit choice; by default only this computer.
    bool allNetworks = false;

    bool operator==(const ListenPlace &) const = default;
};

// What the Remote menu keeps between runs.
struct KeptListening
{
    bool listening = false;
    ListenPlace place;
};

// Where this run listens, or nothing. An option on the command line turns listening on for this
// run, at the kept place with what the options change.
std::optional<ListenPlace> placeForRun(const KeptListening &kept, std::optional<quint16> port, std::optional<bool> allNetworks);

QHostAddress bindAddress(const ListenPlace &place);

// "127.0.0.1:53100 (UDP)", as the log and the menu tell it.
QString placeText(const ListenPlace &place);
