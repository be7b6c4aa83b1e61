#pragma once

#include <QMainWindow>

class ByteHandoff;
class HostBridge;
class FileDropWebView;

// The one window: the menu bar over a web view that shows the board from the embedded page files.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    MainWindow(HostBridge &bridge, ByteHandoff &handoff);

    // One of the two is emitted once, when the first page load ends.
    Q_SIGNAL void startPageLoaded();
    Q_SIGNAL void startPageFailed();

protected:
    // Open file dialogs are windows of their own; closing the board still ends the application.
    void closeEvent(QCloseEvent *event) override;

private:
    void setUpWebView(HostBridge &bridge, ByteHandoff &handoff);
    void forwardFileDrags(HostBridge &bridge);

    FileDropWebView *m_view;
    bool m_startPageLoaded = false;
};
