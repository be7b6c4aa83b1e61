/*
 * Assembles the window and wires the page to the host. Menu choices and file drags go to the page
 * as events through the bridge, while the page reaches the bridge through a web channel. The
 * constructor makes all connections before the event loop can deliver a load result. Each new page
 * load discards what the previous page was still owed.
 */
#include "main_window.h"

#include "app_menu.h"
#include "app_web_page.h"
#include "bridge/app_scheme.h"
#include "bridge/byte_handoff.h"
#include "bridge/host_bridge.h"
#include "file_drop_web_view.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenuBar>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace {

constexpr QSize contentSize(1200, 800);

// A path that cannot be opened gives an empty string.
QString readResource(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

// The web channel's client and the calling object, wrapped so the page sees only `host`.
QWebEngineScript callingObjectScript()
{
    QWebEngineScript script;
    script.setName(QStringLiteral("ondira-host"));
    // Runs before the page's own scripts, so they can count on what it defines.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // The page's scripts run in this world; from an isolated one they would not see the object.
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    // Both texts go in with one arg call, so a %2 that occurs inside the first is left as it
    // stands.
    script.setSourceCode(QStringLiteral("(function () {\n%1\n%2\n})();")
                             .arg(readResource(QStringLiteral(":/qtwebchannel/qwebchannel.js")),
                                  readResource(QStringLiteral(":/host/page_bridge.js"))));
    return script;
}

QJsonObject positionPayload(QPointF position)
{
    return {{"x", position.x()}, {"y", position.y()}};
}

}  // namespace

// The connections keep references to the bridge and the handoff, so both must outlive the window.
MainWindow::MainWindow(HostBridge &bridge, ByteHandoff &handoff) : m_view(new FileDropWebView(this))
{
    setWindowTitle(QStringLiteral("Ondira"));
    AppMenu::install(
        menuBar(),
        [&bridge](const QString &id) {
            if (const std::optional<HostEvent> event = AppMenu::hostEventFor(id))
                bridge.sendEvent(*event);
        },
        [] { QApplication::quit(); });
    setUpWebView(bridge, handoff);
    forwardFileDrags(bridge);
    setCentralWidget(m_view);
    // The menu bar's height is added so that the page keeps its full size: a bar of 24 pixels
    // makes the window 1200 by 824.
    resize(contentSize.width(), contentSize.height() + menuBar()->sizeHint().height());
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    // Quits explicitly, because an open dialog without an owner would otherwise keep the
    // application running.
    QApplication::quit();
}

void MainWindow::setUpWebView(HostBridge &bridge, ByteHandoff &handoff)
{
    // Off the record: the project file is the only state Ondira keeps.
    auto *profile = new QWebEngineProfile(this);
    // The scheme handler and the script belong to the profile and must be in place before the
    // first address is loaded.
    profile->installUrlSchemeHandler(AppScheme::name, new AppSchemeHandler(profile));
    profile->scripts()->insert(callingObjectScript());

    // The view owns the page and the window owns the profile; the web engine needs a page to be
    // gone before its profile.
    auto *page = new AppWebPage(profile, m_view);
    auto *channel = new QWebChannel(page);
    channel->registerObject(QStringLiteral("host"), &bridge);
    page->setWebChannel(channel);
    // A live board must sound on the first key press, without a click first.
    page->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);

    // This also happens on a reload: the page that would have fetched the waiting bytes or
    // received the replies no longer exists.
    connect(page, &QWebEnginePage::loadStarted, this, [&handoff, &bridge] {
        handoff.clear();
        bridge.forgetUnfinishedCalls();
    });
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        // exchange returns the old value: false for the first load, which goes on to emit, and
        // true for each later one, which stops here. A failed first load counts as well.
        if (std::exchange(m_startPageLoaded, true))
            return;
        if (ok)
            emit startPageLoaded();
        else
            emit startPageFailed();
    });
    // Set last, so the handlers above see the very first load start and end.
    m_view->setPage(page);
    m_view->setUrl(AppScheme::pageUrl(QStringLiteral("/index.html")));
}

void MainWindow::forwardFileDrags(HostBridge &bridge)
{
    // With the bridge as context, these connections end when either the view or the bridge is
    // destroyed.
    connect(m_view, &FileDropWebView::fileDragEntered, &bridge, [&bridge] { bridge.sendEvent(HostEvent::FileDragEnter); });
    connect(m_view, &FileDropWebView::fileDraggedOver, &bridge,
            [&bridge](QPointF position) { bridge.sendEvent(HostEvent::FileDragOver, positionPayload(position)); });
    connect(m_view, &FileDropWebView::fileDragLeft, &bridge, [&bridge] { bridge.sendEvent(HostEvent::FileDragLeave); });
    connect(m_view, &FileDropWebView::filesDropped, &bridge, [&bridge](const QStringList &paths, QPointF position) {
        // The drop sends x, y and paths in one object, so the page needs no earlier drag event to
        // place the files.
        QJsonObject payload = positionPayload(position);
        payload.insert("paths", QJsonArray::fromStringList(paths));
        bridge.sendEvent(HostEvent::FileDrop, payload);
    });
}
