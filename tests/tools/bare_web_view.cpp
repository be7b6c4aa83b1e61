// The reference for Ondira's start-up time: a bare web view showing a one-line page with a script,
// started the same way (sandbox off as root, DevTools port from the environment).
#include <QApplication>
#include <QWebEngineView>

#include <unistd.h>

int main(int argc, char *argv[])
{
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    QWebEngineView view;
    view.setWindowTitle(QStringLiteral("Bare web view"));
    view.setHtml(QStringLiteral("<script>document.title = 'ready';</script>"));
    view.resize(1200, 800);
    view.show();
    return app.exec();
}
