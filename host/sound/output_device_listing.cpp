/*
 * Prints the sound server's device list and ends on the first signal to arrive: the list, even an
 * empty one, or the word that no server answers.
 */
#include "output_device_listing.h"

#include "sound_server_client.h"

#include <QCoreApplication>

#include <cstdio>

int printOutputDevices(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    SoundServerClient client;
    QObject::connect(&client, &SoundServerClient::devicesChanged, &app, [](const OutputDevices &devices) {
        for (const OutputDevice &device : devices)
            std::printf("%s\t%s\n", qPrintable(device.name), qPrintable(device.description));
        QCoreApplication::exit(EXIT_SUCCESS);
    });
    QObject::connect(&client, &SoundServerClient::unavailable, &app, [] {
        std::fputs("ondira: no sound server answers\n", stderr);
        QCoreApplication::exit(EXIT_FAILURE);
    });
    // Both signals reach the handlers through queued calls, so exit is not called before exec
    // runs.
    client.start();
    return app.exec();
}
