/*
 * Checks how clips with equal file names are told apart in one folder: the answer has one name per
 * entry, in the same order, with numbers added where names meet.
 */
#include "collect/collected_names.h"

#include <QtTest>

class CollectedNamesTest : public QObject
{
    Q_OBJECT

private slots:
    void eachClipGetsANameOfItsOwn_data()
    {
        QTest::addColumn<QStringList>("fileNames");
        QTest::addColumn<QStringList>("names");

        QTest::newRow("different names stay") << QStringList{"door.wav", "bell.mp3"} << QStringList{"door.wav", "bell.mp3"};
        QTest::newRow("the same name numbered from 2")
            << QStringList{"door.wav", "door.wav", "door.wav"} << QStringList{"door.wav", "door-2.wav", "door-3.wav"};
        // A file system that ignores case would hold these two as one file. The second keeps its
        // own spelling.
        QTest::newRow("names told apart without case")
            << QStringList{"door.wav", "Door.WAV"} << QStringList{"door.wav", "Door-2.WAV"};
        // The third clip cannot become door-2.wav, since the second has that name already, so its
        // number moves on to 3.
        QTest::newRow("a number already taken by a clip's own name")
            << QStringList{"door.wav", "door-2.wav", "door.wav"} << QStringList{"door.wav", "door-2.wav", "door-3.wav"};
        QTest::newRow("number before the last dot")
            << QStringList{"act.1.wav", "act.1.wav"} << QStringList{"act.1.wav", "act.1-2.wav"};
        QTest::newRow("no extension") << QStringList{"door", "door"} << QStringList{"door", "door-2"};
        // Read as an extension, ".door" would give "-2.door" for the second clip.
        QTest::newRow("a leading dot is not an extension")
            << QStringList{".door", ".door"} << QStringList{".door", ".door-2"};
    }

    void eachClipGetsANameOfItsOwn()
    {
        QFETCH(QStringList, fileNames);
        QFETCH(QStringList, names);

        QCOMPARE(collectedNames(fileNames), names);
    }
};

QTEST_GUILESS_MAIN(CollectedNamesTest)
#include "collected_names_test.moc"
