#pragma once

#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

// The application's own origin, "ondira://app/", from which every page file is served.
namespace AppScheme {
inline constexpr char name[] = "ondira";
// The address of a served path, "/index.html" -> "ondira://app/index.html".
QUrl pageUrl(const QString &path);
// Must run before the application object is created.
void registerScheme();
}  // namespace AppScheme

class ByteHandoff;

// Serves the embedded page files by path, and the bytes waiting in the handoff.
class AppSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
public:
    AppSchemeHandler(ByteHandoff &handoff, QObject *parent);
    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    ByteHandoff &m_handoff;
};
