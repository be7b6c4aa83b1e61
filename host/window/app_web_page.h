#pragma once

#include <QWebEnginePage>

// Keeps the web view on the application's own pages. A link that asks for a new window and
// names a web, mail or telephone address opens in the system's handler instead, and only when
// the user opened it with a plain left click; any other way of following it does nothing.
class AppWebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit AppWebPage(QWebEngineProfile *profile, QObject *parent = nullptr);

    static bool opensExternally(const QUrl &url);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int line,
                                  const QString &source) override;
};
