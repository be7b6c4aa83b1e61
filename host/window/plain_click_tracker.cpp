/*
 * Keeps one flag up to date from the input events that pass through the filter, without holding
 * any of them back.
 */
#include "plain_click_tracker.h"

#include <QMouseEvent>

bool PlainClickTracker::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<const QMouseEvent *>(event);
        // Judged at the release: a left click with Ctrl still held gives false.
        m_plainLeftClick = mouse->button() == Qt::LeftButton && mouse->modifiers() == Qt::NoModifier;
        break;
    }
    // A new press or key makes the previous click stale at once, before any release follows.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
        m_plainLeftClick = false;
        break;
    // Mouse moves and other events leave the flag as it was.
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
