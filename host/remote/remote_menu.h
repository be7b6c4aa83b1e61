#pragma once

#include "remote_listening.h"

#include <QObject>
#include <QPointer>

class QAction;
class QDialog;
class QMenuBar;

// The menu bar's Remote menu: what is open to the network now, Listen for OSC… with its small
// dialog (port, this computer only or all networks) and Stop Listening. The dialog is not modal:
// the board's keys and sound go on while it is open.
class RemoteMenu : public QObject
{
    Q_OBJECT
public:
    // Placed before the menu bar's last menu, Help.
    explicit RemoteMenu(QMenuBar *menuBar);

    // `place` is where the listener listens, if anywhere; `failure` why the last attempt failed;
    // `offered` what the dialog offers next.
    void show(const std::optional<ListenPlace> &place, const QString &failure, const ListenPlace &offered);

signals:
    void listenChosen(const ListenPlace &place);
    void stopChosen();

private:
    void openDialog();

    QMenuBar *m_menuBar;
    QAction *m_state;
    QAction *m_stop;
    ListenPlace m_offered;
    QPointer<QDialog> m_dialog;
};
