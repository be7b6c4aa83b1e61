/*
 * Keeps the main frame on the application's own scheme, passes chosen outside links to the desktop
 * and copies the page's console messages to stderr.
 */
#include "app_web_page.h"

#include "app_scheme.h"

#include <QDesktopServices>
#include <QWebEngineNewWindowRequest>

#include <cstdio>

AppWebPage::AppWebPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
{
    connect(this, &QWebEnginePage::newWindowRequested, this, [](QWebEngineNewWindowRequest &request) {
        // No window is opened for the request here; a script's own request, made without a user
        // action, is ignored.
        if (request.isUserInitiated() && opensExternally(request.requestedUrl()))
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
    // Only the main frame is held to the scheme; subframes may load from anywhere.
    return !isMainFrame || url.scheme() == QLatin1String(AppScheme::name);
}

void AppWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int line,
                                          const QString &source)
{
    // Indexed by the level's enum value, so the order must stay info, warning, error.
    static const char *const levels[] = {"info", "warning", "error"};
    std::fprintf(stderr, "[page %s] %s (%s:%d)\n", levels[level], qPrintable(message), qPrintable(source), line);
}
