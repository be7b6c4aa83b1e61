#pragma once

#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

// The application's own origin, "ondira://app/", from which every page file is served.
namespace AppScheme {
inline constexpr char name[] = "ondira";
// The address of a served path, "/index.html" -> "ondira://app/index.html".
QUrl pageUrl(const QString &path);
// The pages' origin, "ondira://app".
QString pageOrigin();
// Must run before the application object is created.
void registerScheme();
}  // namespace AppScheme

// Serves the embedded page files by path.
class AppSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob *job) override;
};
