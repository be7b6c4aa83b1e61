/*
 * Merges the kept settings with the command line's options into one place, and turns a place into
 * its bind address and its text.
 */
#include "remote_listening.h"

std::optional<ListenPlace> placeForRun(const KeptListening &kept, std::optional<quint16> port, std::optional<bool> allNetworks)
{
    if (!port && !allNetworks)
        return kept.listening ? std::optional(kept.place) : std::nullopt;
    // A missing option falls back to the kept value, even if listening was kept off: port 9000
    // alone keeps the kept network choice.
    return ListenPlace{port.value_or(kept.place.port), allNetworks.value_or(kept.place.allNetworks)};
}

QHostAddress bindAddress(const ListenPlace &place)
{
    return place.allNetworks ? QHostAddress(QHostAddress::AnyIPv4) : QHostAddress(QHostAddress::LocalHost);
}

QString placeText(const ListenPlace &place)
{
    return QStringLiteral("%1:%2 (UDP%3)")
        .arg(bindAddress(place).toString())
        .arg(place.port)
        .arg(place.allNetworks ? QStringLiteral(", all networks") : QString());
}
