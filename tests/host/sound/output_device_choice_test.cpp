/*
 * Checks which output device a run uses and how the output menu shows it. The first table runs two
 * steps in order: the kept name and the command line give the run's choice, then that choice and
 * the devices present give the device that plays. The choice and the playing device may differ,
 * and the menu table checks that such a difference is shown to the user.
 */
#include "sound/output_device_choice.h"

#include <QtTest>

namespace {

// The first member is the name by which a device is chosen, the second the label the menu shows.
const OutputDevice stage{"stage", "Stage"};
const OutputDevice booth{"booth", "Booth"};

}  // namespace

class OutputDeviceChoiceTest : public QObject
{
    Q_OBJECT

private slots:
    void theRunsChoiceAndWhereTheSoundGoes_data()
    {
        QTest::addColumn<QString>("kept");
        QTest::addColumn<std::optional<QString>>("commandLine");
        QTest::addColumn<OutputDevices>("devices");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("overrideUnknown");
        QTest::addColumn<QString>("playsOn");

        const std::optional<QString> none;
        const OutputDevices both{stage, booth};
        QTest::newRow("nothing kept: the default") << "" << none << both << "" << false << "stage";
        QTest::newRow("kept and present") << "booth" << none << both << "booth" << false << "booth";
        // An unplugged device stays the choice: chosen is still booth while the sound goes to
        // stage.
        QTest::newRow("kept but unplugged: the default plays") << "booth" << none << OutputDevices{stage} << "booth" << false
                                                               << "stage";
        QTest::newRow("command line wins for the run") << "booth" << std::optional<QString>("stage") << both << "stage"
                                                       << false << "stage";
        // A name that no device has is reported through overrideUnknown and otherwise ignored, so
        // the kept choice stands. An unknown kept name, as in the row above with booth unplugged,
        // does not raise that flag.
        QTest::newRow("unknown on the command line: the kept one") << "booth" << std::optional<QString>("lobby") << both
                                                                   << "booth" << true << "booth";
        QTest::newRow("unknown, nothing kept: the default") << "" << std::optional<QString>("lobby") << both << "" << true
                                                            << "stage";
        // With no device there is nothing to fall back on, so the playing name is empty although
        // the choice remains.
        QTest::newRow("no devices at all") << "booth" << none << OutputDevices{} << "booth" << false << "";
    }

    void theRunsChoiceAndWhereTheSoundGoes()
    {
        QFETCH(QString, kept);
        QFETCH(std::optional<QString>, commandLine);
        QFETCH(OutputDevices, devices);
        QFETCH(QString, chosen);
        QFETCH(bool, overrideUnknown);
        QFETCH(QString, playsOn);

        const RunChoice choice = choiceForRun(kept, commandLine, devices);
        QCOMPARE(choice.deviceName, chosen);
        QCOMPARE(choice.overrideUnknown, overrideUnknown);
        // The tests take the first device as the system's default, which is why stage plays
        // wherever the default is meant.
        const QString defaultDevice = devices.isEmpty() ? QString() : devices.first().name;
        QCOMPARE(playbackDevice(choice.deviceName, devices, defaultDevice), playsOn);
    }

    void theMenuFollowsTheDevices_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<OutputDevices>("devices");
        QTest::addColumn<QList<OutputMenuItem>>("items");

        // The members are the text, the device name, whether it is checked and whether it is
        // enabled. The empty name stands for following the system's default.
        const OutputMenuItem systemDefault{"System Default", "", true, true};
        QTest::newRow("system default chosen") << "" << OutputDevices{stage, booth}
                                               << QList<OutputMenuItem>{systemDefault, {"Stage", "stage", false, true},
                                                                        {"Booth", "booth", false, true}};
        QTest::newRow("booth chosen") << "booth" << OutputDevices{stage, booth}
                                      << QList<OutputMenuItem>{{"System Default", "", false, true},
                                                               {"Stage", "stage", false, true},
                                                               {"Booth", "booth", true, true}};
        // The missing device keeps a checked but disabled item at the end, and its text names the
        // device that plays instead. System Default stays unchecked, since the choice has not
        // changed.
        QTest::newRow("booth unplugged: kept, disabled, with what plays")
            << "booth" << OutputDevices{stage}
            << QList<OutputMenuItem>{{"System Default", "", false, true},
                                     {"Stage", "stage", false, true},
                                     {"Booth (unavailable; playing on Stage)", "booth", true, false}};
        QTest::newRow("nothing left to play on") << "booth" << OutputDevices{}
                                                 << QList<OutputMenuItem>{{"System Default", "", false, true},
                                                                          {"Booth (unavailable; playing on nothing)",
                                                                           "booth", true, false}};
    }

    void theMenuFollowsTheDevices()
    {
        QFETCH(QString, chosen);
        QFETCH(OutputDevices, devices);
        QFETCH(QList<OutputMenuItem>, items);

        const QString defaultDevice = devices.isEmpty() ? QString() : devices.first().name;
        // The label is passed separately because an unplugged device is not in the list that would
        // supply it. It is passed for each row, and adds no item when the system default is
        // chosen.
        QCOMPARE(outputMenuItems(chosen, QStringLiteral("Booth"), devices, defaultDevice), items);
    }
};

QTEST_GUILESS_MAIN(OutputDeviceChoiceTest)
#include "output_device_choice_test.moc"
