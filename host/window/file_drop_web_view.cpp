/*
 * Follows a drag from enter to leave or drop and reports it by signals. The paths read on entering
 * are the state the handlers share: while the list is empty, events go to the base class,
 * otherwise they are handled here. Leave and drop empty it again.
 */
#include "file_drop_web_view.h"

#include <QDragEnterEvent>
#include <QMimeData>

// Addresses that are not local files are skipped, so a drag of web links alone gives an empty
// list.
QStringList FileDropWebView::localFilePaths(const QMimeData *mimeData)
{
    QStringList paths;
    if (!mimeData || !mimeData->hasUrls())
        return paths;
    for (const QUrl &url : mimeData->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

QPointF FileDropWebView::pagePosition(QPointF viewPosition) const
{
    // At a zoom factor of 1.25, view position 500 is page position 400.
    return viewPosition / page()->zoomFactor();
}

void FileDropWebView::dragEnterEvent(QDragEnterEvent *event)
{
    m_draggedPaths = localFilePaths(event->mimeData());
    if (m_draggedPaths.isEmpty()) {
        QWebEngineView::dragEnterEvent(event);
        return;
    }
    // Qt sends move and drop events only for a drag whose enter event was accepted.
    event->acceptProposedAction();
    emit fileDragEntered();
}

void FileDropWebView::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_draggedPaths.isEmpty()) {
        QWebEngineView::dragMoveEvent(event);
        return;
    }
    event->acceptProposedAction();
    emit fileDraggedOver(pagePosition(event->position()));
}

void FileDropWebView::dragLeaveEvent(QDragLeaveEvent *event)
{
    if (m_draggedPaths.isEmpty()) {
        QWebEngineView::dragLeaveEvent(event);
        return;
    }
    m_draggedPaths.clear();
    event->accept();
    emit fileDragLeft();
}

void FileDropWebView::dropEvent(QDropEvent *event)
{
    if (m_draggedPaths.isEmpty()) {
        QWebEngineView::dropEvent(event);
        return;
    }
    event->acceptProposedAction();
    // The list is emptied before any slot runs, so the drag is already over for whoever handles
    // the signal.
    emit filesDropped(std::exchange(m_draggedPaths, {}), pagePosition(event->position()));
}
