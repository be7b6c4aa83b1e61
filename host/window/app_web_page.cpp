/*
 * Decides where links in the page may lead and copies the page's console to the error output.
 * Navigation in place is judged by its scheme; a request for a new window is judged by its address
 * and by the click tracker's latest input.
 */
#include "app_web_page.h"

#include "bridge/app_scheme.h"
#include "plain_click_tracker.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QWebEngineNewWindowRequest>

#include <cstdio>

AppWebPage::AppWebPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
{
    auto *clicks = new PlainClickTracker(this);
    // Installed on the application, because the web view's input goes to an inner widget and not
    // to this page object.
    QCoreApplication::instance()->installEventFilter(clicks);
    connect(this, &QWebEnginePage::newWindowRequested, this, [clicks](QWebEngineNewWindowRequest &request) {
        if (request.isUserInitiated() && clicks->lastInputWasPlainLeftClick() && opensExternally(request.requestedUrl()))
            QDesktopServices::openUrl(request.requestedUrl());
    });
}

bool AppWebPage::opensExternally(const QUrl &url)
{
    static const QStringList schemes = {"http", "https", "mailto", "tel"};
    return schemes.contains(url.scheme().toLower());
}

bool AppWebPage::acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame)
{
    // Only the main frame is held to the application's scheme: an https address is refused there
    // but may load in a subframe.
    return !isMainFrame || url.scheme() == QLatin1String(AppScheme::name);
}

void AppWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int line,
                                          const QString &source)
{
    // Indexed by the level's value, so the order must match Qt's enum: info 0, warning 1, error 2.
    static const char *const levels[] = {"info", "warning", "error"};
    std::fprintf(stderr, "[page %s] %s (%s:%d)\n", levels[level], qPrintable(message), qPrintable(source), line);
}
