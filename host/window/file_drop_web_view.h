#pragma once

#include <QPointF>
#include <QStringList>
#include <QWebEngineView>

class QMimeData;

// A web view that turns files dragged in from outside into the window's file-drag events,
// with positions in the page's CSS pixels. Such a drag never reaches the web engine, so a drop
// can't navigate away from the board. Drags that start inside the page pass through unchanged.
class FileDropWebView : public QWebEngineView
{
    Q_OBJECT
public:
    using QWebEngineView::QWebEngineView;

    static QStringList localFilePaths(const QMimeData *mimeData);

signals:
    void fileDragEntered();
    void fileDraggedOver(QPointF position);
    void fileDragLeft();
    void filesDropped(const QStringList &paths, QPointF position);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QPointF pagePosition(QPointF viewPosition) const;

    // A drag carries one set of files from start to end; they are read once, when it enters,
    // because the drop's own copy of the data is not always readable any more.
    QStringList m_draggedPaths;
};
