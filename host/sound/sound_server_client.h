#pragma once

#include "output_device_choice.h"

#include <QHash>
#include <QObject>
#include <QTimer>

#include <pulse/def.h>

struct pa_context;
struct pa_sink_input_info;
struct pa_threaded_mainloop;

// The host's own client of the sound server (PulseAudio, or PipeWire through its PulseAudio
// server). It lists the output devices as they come and go, moves every playback stream of the
// application's own processes (the web engine's audio output plays from one of them) to the
// device it is given, and keeps connecting again while no server answers. Signals arrive on the
// thread that made the client.
class SoundServerClient : public QObject
{
    Q_OBJECT
public:
    explicit SoundServerClient(QObject *parent = nullptr);
    ~SoundServerClient() override;

    // Whether a sound server answers now; waits for its answer, briefly.
    static bool answersNow();

    // Connects now, and again whenever the server goes away.
    void start();
    // Every playback stream of this process goes to the device of this name, also streams opened
    // later; an empty name means the server's default device.
    void setPlaybackDevice(const QString &name);

signals:
    // No server answers: after the first attempt that fails and when a connection that was up is
    // lost; not again for each attempt after that.
    void unavailable();
    // The server answers (again); the device list follows.
    void connected();
    void devicesChanged(const OutputDevices &devices, const QString &defaultDevice);
    // A stream of ours was moved with more sound queued than it had before: what its old device
    // had already taken from it, played on the new one before anything new is heard.
    void outputBehind();

private:
    // Run on the sound server client's own thread, with its lock held.
    static void onStateChanged(pa_context *context, void *client);
    static void onEvent(pa_context *context, pa_subscription_event_type_t event, uint32_t index, void *client);
    void subscribe();
    void requestDevices();
    void requestStreams();
    void requestStream(uint32_t index);
    void moveIfOurs(const pa_sink_input_info &stream);
    void checkMovedStream(const pa_sink_input_info &stream);

    void connectNow();
    void dropContext();
    void handleUnavailable();

    pa_threaded_mainloop *m_loop;
    pa_context *m_context = nullptr;
    QTimer m_retry;
    bool m_toldUnavailable = false;

    // Touched only with the loop's lock held.
    QString m_playbackDevice;
    QString m_defaultDevice;
    OutputDevices m_collecting;
    QHash<uint32_t, QString> m_collectingNames;
    QHash<uint32_t, QString> m_deviceNames;
    // Our streams moved and not seen since, with the sound each had queued before the move.
    QHash<uint32_t, pa_usec_t> m_queuedBeforeMove;
};
