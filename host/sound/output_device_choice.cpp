/*
 * Resolves device names against the list passed in, keeping no state. `choiceForRun` settles what
 * is wanted, `playbackDevice` turns that into the device to play on, and `outputMenuItems` shows
 * both, even when they differ. An empty chosen name means the system default throughout.
 */
#include "output_device_choice.h"

#include <algorithm>

namespace {

// The pointer aims into `devices` and is valid only while that list stays unchanged; null means no
// match.
const OutputDevice *findDevice(const OutputDevices &devices, const QString &name)
{
    const auto found = std::find_if(devices.begin(), devices.end(), [&name](const OutputDevice &device) {
        return device.name == name;
    });
    return found == devices.end() ? nullptr : &*found;
}

QString descriptionOf(const OutputDevices &devices, const QString &name)
{
    const OutputDevice *device = findDevice(devices, name);
    return device ? device->description : name;
}

}  // namespace

RunChoice choiceForRun(const QString &kept, const std::optional<QString> &override, const OutputDevices &devices)
{
    if (!override)
        return {kept, false};
    if (findDevice(devices, *override))
        return {*override, false};
    // The flag lets the caller report the unknown name while the kept one is used.
    return {kept, true};
}

QString playbackDevice(const QString &chosen, const OutputDevices &devices, const QString &defaultDevice)
{
    // A missing device changes only the result, not the choice, so a later call with the device
    // back in the list returns it again.
    return !chosen.isEmpty() && findDevice(devices, chosen) ? chosen : defaultDevice;
}

QList<OutputMenuItem> outputMenuItems(const QString &chosen, const QString &chosenDescription,
                                      const OutputDevices &devices, const QString &defaultDevice)
{
    QList<OutputMenuItem> items{{QStringLiteral("System Default"), QString(), chosen.isEmpty(), true}};
    for (const OutputDevice &device : devices)
        items.append({device.description, device.name, device.name == chosen, true});
    // With "usb" chosen but gone, described as "USB DAC", and a default described as "Speakers",
    // the item reads "USB DAC (unavailable; playing on Speakers)".
    if (!chosen.isEmpty() && !findDevice(devices, chosen)) {
        const QString missing = chosenDescription.isEmpty() ? chosen : chosenDescription;
        const QString now = defaultDevice.isEmpty() ? QStringLiteral("nothing") : descriptionOf(devices, defaultDevice);
        items.append({QStringLiteral("%1 (unavailable; playing on %2)").arg(missing, now), chosen, true, false});
    }
    return items;
}
