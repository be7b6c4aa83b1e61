#include "sound_server_client.h"

#include "realtime/process_tree.h"

#include <QDeadlineTimer>

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>

namespace {

// Soon enough that sound is back well within two seconds of the server's return; rare enough
// that a missing server costs nothing.
constexpr int retryIntervalMs = 250;

// A server on this machine answers at once, and a missing one is refused at once.
constexpr int answerTimeoutMs = 500;

// A moved stream's queue grows by what its old device had taken from it: up to a whole block of
// an idle device (1.6 s measured). A few buffers more is the ordinary change of device latency.
constexpr pa_usec_t carriedSoundLimitUsec = 100 * 1000;

// Holds the sound server client thread's lock for one scope on the toolkit's thread.
class LoopLock
{
public:
    explicit LoopLock(pa_threaded_mainloop *loop) : m_loop(loop) { pa_threaded_mainloop_lock(m_loop); }
    ~LoopLock() { pa_threaded_mainloop_unlock(m_loop); }
    LoopLock(const LoopLock &) = delete;
    LoopLock &operator=(const LoopLock &) = delete;

private:
    pa_threaded_mainloop *m_loop;
};

// An operation runs on by itself; its callback holds all that is needed.
void release(pa_operation *operation)
{
    if (operation)
        pa_operation_unref(operation);
}

}  // namespace

bool SoundServerClient::answersNow()
{
    pa_mainloop *loop = pa_mainloop_new();
    pa_context *context = pa_context_new(pa_mainloop_get_api(loop), "Ondira");
    bool answers = false;
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        const QDeadlineTimer deadline(answerTimeoutMs);
        pa_context_state_t state = pa_context_get_state(context);
        while (PA_CONTEXT_IS_GOOD(state) && state != PA_CONTEXT_READY && !deadline.hasExpired()) {
            // Waits for the server's next message, but never past the deadline.
            pa_mainloop_prepare(loop, int(deadline.remainingTime() * 1000));
            pa_mainloop_poll(loop);
            pa_mainloop_dispatch(loop);
            state = pa_context_get_state(context);
        }
        answers = state == PA_CONTEXT_READY;
        pa_context_disconnect(context);
    }
    pa_context_unref(context);
    pa_mainloop_free(loop);
    return answers;
}

SoundServerClient::SoundServerClient(QObject *parent) : QObject(parent), m_loop(pa_threaded_mainloop_new())
{
    qRegisterMetaType<OutputDevices>();
    m_retry.setSingleShot(true);
    m_retry.setInterval(retryIntervalMs);
    connect(&m_retry, &QTimer::timeout, this, &SoundServerClient::connectNow);
    // The web engine's own sound thread has the library's default name and is given real-time
    // priority by that name; this one only watches devices and must not be.
    pa_threaded_mainloop_set_name(m_loop, "ondira-devices");
    pa_threaded_mainloop_start(m_loop);
}

SoundServerClient::~SoundServerClient()
{
    pa_threaded_mainloop_stop(m_loop);
    if (m_context) {
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
    }
    pa_threaded_mainloop_free(m_loop);
}

void SoundServerClient::start()
{
    connectNow();
}

void SoundServerClient::setPlaybackDevice(const QString &name)
{
    LoopLock lock(m_loop);
    m_playbackDevice = name;
    requestStreams();
}

void SoundServerClient::connectNow()
{
    LoopLock lock(m_loop);
    dropContext();
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "Ondira");
    pa_context_set_state_callback(m_context, &SoundServerClient::onStateChanged, this);
    // Without autospawn: starting a server is the desktop's business, and a missing one is
    // noticed at once instead of after a spawn attempt.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        QMetaObject::invokeMethod(this, &SoundServerClient::handleUnavailable, Qt::QueuedConnection);
}

void SoundServerClient::dropContext()
{
    if (!m_context)
        return;
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
    m_context = nullptr;
}

void SoundServerClient::handleUnavailable()
{
    if (!std::exchange(m_toldUnavailable, true))
        emit unavailable();
    m_retry.start();
}

void SoundServerClient::onStateChanged(pa_context *context, void *data)
{
    auto *client = static_cast<SoundServerClient *>(data);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        // A restarted server numbers its devices and streams anew.
        client->m_deviceNames.clear();
        client->m_queuedBeforeMove.clear();
        client->subscribe();
        client->requestDevices();
        client->requestStreams();
        QMetaObject::invokeMethod(client, [client] {
            client->m_toldUnavailable = false;
            emit client->connected();
        }, Qt::QueuedConnection);
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        QMetaObject::invokeMethod(client, &SoundServerClient::handleUnavailable, Qt::QueuedConnection);
        break;
    default:
        break;
    }
}

void SoundServerClient::subscribe()
{
    pa_context_set_subscribe_callback(m_context, &SoundServerClient::onEvent, this);
    const auto mask = pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SINK_INPUT
                                             | PA_SUBSCRIPTION_MASK_SERVER);
    release(pa_context_subscribe(m_context, mask, nullptr, nullptr));
}

void SoundServerClient::onEvent(pa_context *, pa_subscription_event_type_t event, uint32_t index, void *data)
{
    auto *client = static_cast<SoundServerClient *>(data);
    const int kind = event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const int change = event & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    if (kind == PA_SUBSCRIPTION_EVENT_SINK_INPUT) {
        if (change != PA_SUBSCRIPTION_EVENT_REMOVE)
            client->requestStream(index);
    } else if (kind == PA_SUBSCRIPTION_EVENT_SINK || kind == PA_SUBSCRIPTION_EVENT_SERVER) {
        client->requestDevices();
    }
}

// The server's default device first, then the devices: the server answers in that order, so
// the list is sent out complete with its default.
void SoundServerClient::requestDevices()
{
    release(pa_context_get_server_info(m_context, [](pa_context *, const pa_server_info *info, void *data) {
        auto *client = static_cast<SoundServerClient *>(data);
        client->m_defaultDevice = info && info->default_sink_name ? QString::fromUtf8(info->default_sink_name) : QString();
    }, this));
    release(pa_context_get_sink_info_list(m_context, [](pa_context *, const pa_sink_info *info, int last, void *data) {
        auto *client = static_cast<SoundServerClient *>(data);
        if (info) {
            const QString name = QString::fromUtf8(info->name);
            client->m_collecting.append({name, QString::fromUtf8(info->description)});
            client->m_collectingNames.insert(info->index, name);
            return;
        }
        if (last < 0) {
            client->m_collecting.clear();
            client->m_collectingNames.clear();
            return;
        }
        client->m_deviceNames = std::exchange(client->m_collectingNames, {});
        const OutputDevices devices = std::exchange(client->m_collecting, {});
        const QString defaultDevice = client->m_defaultDevice;
        QMetaObject::invokeMethod(client, [client, devices, defaultDevice] {
            emit client->devicesChanged(devices, defaultDevice);
        }, Qt::QueuedConnection);
        // A device that has come back may be the one our streams belong on.
        client->requestStreams();
    }, this));
}

void SoundServerClient::requestStreams()
{
    if (!m_context || pa_context_get_state(m_context) != PA_CONTEXT_READY)
        return;
    release(pa_context_get_sink_input_info_list(m_context, [](pa_context *, const pa_sink_input_info *info, int, void *data) {
        if (info)
            static_cast<SoundServerClient *>(data)->moveIfOurs(*info);
    }, this));
}

void SoundServerClient::requestStream(uint32_t index)
{
    release(pa_context_get_sink_input_info(m_context, index, [](pa_context *, const pa_sink_input_info *info, int, void *data) {
        if (info)
            static_cast<SoundServerClient *>(data)->moveIfOurs(*info);
    }, this));
}

void SoundServerClient::moveIfOurs(const pa_sink_input_info &stream)
{
    const char *processId = pa_proplist_gets(stream.proplist, PA_PROP_APPLICATION_PROCESS_ID);
    if (!processId || !isOwnProcess(QByteArray(processId).toLongLong()))
        return;
    const QString target = m_playbackDevice.isEmpty() ? m_defaultDevice : m_playbackDevice;
    if (target.isEmpty())
        return;
    if (m_deviceNames.value(stream.sink) == target) {
        checkMovedStream(stream);
        return;
    }
    m_queuedBeforeMove.insert(stream.index, stream.buffer_usec);
    release(pa_context_move_sink_input_by_name(m_context, stream.index, target.toUtf8().constData(), nullptr, nullptr));
}

// A stream moved just after it opened brings what its old device had taken from it, silence
// mostly, and a key pressed then is heard only after that. The page drops it by reopening.
void SoundServerClient::checkMovedStream(const pa_sink_input_info &stream)
{
    const auto moved = m_queuedBeforeMove.constFind(stream.index);
    if (moved == m_queuedBeforeMove.cend())
        return;
    const pa_usec_t queuedBefore = *moved;
    m_queuedBeforeMove.erase(moved);
    if (stream.buffer_usec > queuedBefore + carriedSoundLimitUsec)
        QMetaObject::invokeMethod(this, &SoundServerClient::outputBehind, Qt::QueuedConnection);
}
