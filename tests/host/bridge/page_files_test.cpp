/*
 * Looks up request paths among the embedded page files, with one table of paths that must be found
 * and one of paths that must be refused. Qt Test runs a test slot once for each row of the slot of
 * the same name ending in _data.
 */
#include "bridge/page_files.h"

#include <QFile>
#include <QtTest>

class PageFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void servesEachEmbeddedFileWithItsType_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("mimeType");

        QTest::newRow("main page") << "/index.html" << QByteArray("text/html");
        QTest::newRow("main script") << "/main.js" << QByteArray("text/javascript");
        QTest::newRow("style sheet") << "/styles.css" << QByteArray("text/css");
        QTest::newRow("logo") << "/assets/img/nome.png" << QByteArray("image/png");
        QTest::newRow("regular font") << "/assets/fonts/JetBrainsMono-Regular.ttf" << QByteArray("font/ttf");
        QTest::newRow("bold font") << "/assets/fonts/JetBrainsMono-Bold.ttf" << QByteArray("font/ttf");
        QTest::newRow("toolkit styles") << "/assets/vendor/css/bootstrap.min.css" << QByteArray("text/css");
        QTest::newRow("toolkit script") << "/assets/vendor/js/bootstrap.bundle.min.js" << QByteArray("text/javascript");
        QTest::newRow("icon styles") << "/assets/vendor/css/bootstrap-icons.min.css" << QByteArray("text/css");
        QTest::newRow("icon font") << "/assets/vendor/css/fonts/bootstrap-icons.woff" << QByteArray("font/woff");
        QTest::newRow("icon font 2") << "/assets/vendor/css/fonts/bootstrap-icons.woff2" << QByteArray("font/woff2");
    }

    void servesEachEmbeddedFileWithItsType()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, mimeType);

        const std::optional<PageFile> file = findPageFile(path);

        // QVERIFY leaves the test when nothing was found, so the empty optional is not
        // dereferenced below.
        QVERIFY(file);
        QCOMPARE(file->mimeType, mimeType);
        QFile contents(file->resourcePath);
        // The type could be right while the resource path leads nowhere, so the file is opened and
        // must hold at least one byte.
        QVERIFY(contents.open(QIODevice::ReadOnly));
        QVERIFY(contents.size() > 0);
    }

    void rejectsWhatIsNoPageFile_data()
    {
        QTest::addColumn<QString>("path");

        QTest::newRow("climbs out of the root") << "/../x";
        // Resolved, this path would be /index.html, which is served. It has to be refused for how
        // it is written, not for where it ends.
        QTest::newRow("climbs out and back") << "/assets/../index.html";
        QTest::newRow("unknown file") << "/missing.html";
        QTest::newRow("folder") << "/assets";
        QTest::newRow("root") << "/";
        // With its slash this name is found, so the missing slash alone decides.
        QTest::newRow("no leading slash") << "index.html";
        QTest::newRow("empty") << "";
    }

    void rejectsWhatIsNoPageFile()
    {
        QFETCH(QString, path);

        QVERIFY(!findPageFile(path));
    }
};

QTEST_GUILESS_MAIN(PageFilesTest)
#include "page_files_test.moc"
