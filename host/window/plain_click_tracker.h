#pragma once

#include <QObject>

// Watches the application's input to tell whether the user's latest press of a key or button
// was a plain left click: the left button released with no modifier held. Only such a click
// may open a link outside the application.
class PlainClickTracker : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    bool lastInputWasPlainLeftClick() const { return m_plainLeftClick; }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_plainLeftClick = false;
};
