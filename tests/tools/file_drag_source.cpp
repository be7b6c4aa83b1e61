// A stand-in for a file manager in end-to-end tests: a small window that starts a file drag
// of the paths given on its command line when the mouse is pressed on it, and exits when the
// drag ends. Usage: file_drag_source X Y PATH...
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

class DragSource : public QWidget
{
public:
    explicit DragSource(QList<QUrl> urls) : m_urls(std::move(urls))
    {
        setWindowTitle(QStringLiteral("File drag source"));
        setFixedSize(120, 80);
    }

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        auto *mimeData = new QMimeData;
        mimeData->setUrls(m_urls);
        auto *drag = new QDrag(this);
        drag->setMimeData(mimeData);
        const Qt::DropAction action = drag->exec(Qt::CopyAction);
        QApplication::exit(action == Qt::CopyAction ? 0 : 1);
    }

private:
    QList<QUrl> m_urls;
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 4)
        return 2;
    QList<QUrl> urls;
    for (const QString &path : arguments.mid(3))
        urls.append(QUrl::fromLocalFile(path));
    DragSource source(urls);
    source.move(arguments[1].toInt(), arguments[2].toInt());
    source.show();
    return app.exec();
}
