/*
 * Builds the Remote menu and its dialog and turns the user's choices into signals; it opens no
 * socket and stores no setting. The owner calls `show` with the current state, which sets the
 * status text, enables Stop Listening and remembers what the next dialog starts from. Accepting
 * the dialog only emits `listenChosen`: the menu's text stays as it is until `show` is called
 * again.
 */
#include "remote_menu.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

RemoteMenu::RemoteMenu(QMenuBar *menuBar) : QObject(menuBar), m_menuBar(menuBar)
{
    auto *remote = new QMenu(QStringLiteral("Remote"), menuBar);
    m_state = remote->addAction(QString());
    m_state->setObjectName(QStringLiteral("remote_state"));
    // A disabled action serves as the status line; its text stays empty until the first `show`.
    m_state->setEnabled(false);
    remote->addSeparator();
    QAction *listen = remote->addAction(QStringLiteral("Listen for OSC…"));
    listen->setObjectName(QStringLiteral("remote_listen"));
    connect(listen, &QAction::triggered, this, &RemoteMenu::openDialog);
    m_stop = remote->addAction(QStringLiteral("Stop Listening"));
    m_stop->setObjectName(QStringLiteral("remote_stop"));
    connect(m_stop, &QAction::triggered, this, &RemoteMenu::stopChosen);
    // `constLast` needs a non-empty list, so the menu bar must already hold a menu when this runs.
    menuBar->insertMenu(menuBar->actions().constLast(), remote);
}

void RemoteMenu::show(const std::optional<ListenPlace> &place, const QString &failure, const ListenPlace &offered)
{
    m_offered = offered;
    // A place wins over a failure text, so a failure passed along with it is not shown.
    if (place)
        m_state->setText(QStringLiteral("Listening on %1").arg(placeText(*place)));
    else if (!failure.isEmpty())
        m_state->setText(QStringLiteral("Not listening: %1").arg(failure));
    else
        m_state->setText(QStringLiteral("Not listening"));
    m_stop->setEnabled(place.has_value());
}

void RemoteMenu::openDialog()
{
    // Closing deletes the dialog and the QPointer then reads null, so the next call builds a new
    // one from the latest offer.
    if (m_dialog) {
        m_dialog->raise();
        m_dialog->activateWindow();
        return;
    }
    m_dialog = new QDialog(m_menuBar->window());
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog->setWindowTitle(QStringLiteral("Listen for OSC"));
    auto *port = new QSpinBox;
    port->setObjectName(QStringLiteral("remote_port"));
    // Port 0 is left out, since binding to it would let the system pick a port.
    port->setRange(1, 65535);
    port->setValue(m_offered.port);
    auto *local = new QRadioButton(QStringLiteral("This computer only"));
    auto *all = new QRadioButton(QStringLiteral("All networks"));
    all->setObjectName(QStringLiteral("remote_all_networks"));
    (m_offered.allNetworks ? all : local)->setChecked(true);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("UDP port:"), port);
    form->addRow(QStringLiteral("Listen on:"), local);
    form->addRow(QString(), all);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Listen"));
    auto *layout = new QVBoxLayout(m_dialog);
    // Adding the form to the dialog's layout makes the dialog the parent of its widgets: they are
    // deleted with it, and the two radio buttons, as siblings, exclude each other.
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, m_dialog, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, m_dialog, [this, port, all] {
        emit listenChosen({quint16(port->value()), all->isChecked()});
        m_dialog->accept();
    });
    m_dialog->setModal(false);
    m_dialog->show();
}
