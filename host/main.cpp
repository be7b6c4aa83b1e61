#include "app_scheme.h"
#include "byte_handoff.h"
#include "commands/command_dispatcher.h"
#include "host_bridge.h"
#include "main_window.h"
#include "page_files.h"
#include "qt_file_dialogs.h"

#include <QApplication>
#include <QIcon>
#include <QThreadPool>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

[[noreturn]] void failStartup(const QString &description)
{
    std::fprintf(stderr, "Running the Ondira application failed: %s\n", qPrintable(description));
    std::_Exit(EXIT_FAILURE);
}

// Chromium refuses to start its sandbox as root; only then is it switched off.
void disableSandboxWhenRoot()
{
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

}  // namespace

int main(int argc, char *argv[])
{
    disableSandboxWhenRoot();
    AppScheme::registerScheme();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Ondira"));
    app.setDesktopFileName(QStringLiteral("app.ondira.Ondira"));
    app.setWindowIcon(QIcon(QStringLiteral(":/host/app-icon.png")));
    if (!findPageFile(QStringLiteral("/index.html")))
        failStartup(QStringLiteral("the embedded page index.html is missing"));

    QtFileDialogs dialogs;
    CommandDispatcher dispatcher(
        dialogs, [](std::function<void()> task) { QThreadPool::globalInstance()->start(std::move(task)); },
        app.arguments());
    ByteHandoff handoff;
    HostBridge bridge(dispatcher, handoff);
    MainWindow window(bridge, handoff);
    QObject::connect(&window, &MainWindow::startPageFailed, [] { failStartup("the page index.html did not load"); });
    window.show();

    const int exitCode = app.exec();
    // Exit means at once: no waiting for a command still reading or writing a file.
    // A save in progress never touches the target file before its atomic rename.
    std::fflush(nullptr);
    std::_Exit(exitCode);
}
