/*
 * Checks how the program's arguments are split into its own options, the project to open and the
 * list passed on to the toolkit. A table of accepted lines compares the parsed values and what
 * remains; another holds refused lines with the exact error text. The project and the option
 * groups for output device, drawing and OSC have tests of their own. An empty error means the line
 * was accepted, and a missing option stays an empty optional, so the parser itself applies no
 * default for it.
 */
#include "startup/command_line.h"

#include <QtTest>

class CommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    void ourOptionsAreTakenOutAndTheRestPassedOn_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("bufferFrames");  // 0: not given
        QTest::addColumn<bool>("showHelp");
        QTest::addColumn<bool>("showVersion");
        QTest::addColumn<QStringList>("passedOn");

        const QString program = QStringLiteral("ondira");
        QTest::newRow("nothing") << QStringList{program} << 0 << false << false << QStringList{program};
        QTest::newRow("a project") << QStringList{program, "show.ond"} << 0 << false << false << QStringList{program, "show.ond"};
        // The option and its value are both removed, while the project stays in the passed-on list
        // as well as being recognised as the project.
        QTest::newRow("buffer, then project") << QStringList{program, "--audio-buffer-frames", "512", "show.ond"} << 512
                                              << false << false << QStringList{program, "show.ond"};
        QTest::newRow("project, then buffer with =") << QStringList{program, "show.ond", "--audio-buffer-frames=128"} << 128
                                                     << false << false << QStringList{program, "show.ond"};
        QTest::newRow("the largest buffer") << QStringList{program, "--audio-buffer-frames=8192"} << 8192 << false << false
                                            << QStringList{program};
        QTest::newRow("help") << QStringList{program, "--help"} << 0 << true << false << QStringList{program};
        // Help does not end the parsing: the project before it is still passed on, and only -h is
        // taken out.
        QTest::newRow("short help among others") << QStringList{program, "a.ond", "-h"} << 0 << true << false
                                                 << QStringList{program, "a.ond"};
        QTest::newRow("version") << QStringList{program, "--version"} << 0 << false << true << QStringList{program};
        QTest::newRow("a lone dash is no option") << QStringList{program, "-"} << 0 << false << false << QStringList{program, "-"};
        // The toolkit's options are accepted with one dash or two, and their values may be
        // separate words, as xcb and fusion are here. All of them are passed on unchanged and in
        // order.
        QTest::newRow("the toolkit's options with their values")
            << QStringList{program, "-platform", "xcb", "--style", "fusion", "-stylesheet=a.qss", "-reverse", "show.ond"} << 0
            << false << false
            << QStringList{program, "-platform", "xcb", "--style", "fusion", "-stylesheet=a.qss", "-reverse", "show.ond"};
        // The word after -qwindowtitle is its value even with dashes in front; read as an option,
        // --live would be refused as unknown.
        QTest::newRow("a toolkit value that looks like an option") << QStringList{program, "-qwindowtitle", "--live"} << 0
                                                                   << false << false
                                                                   << QStringList{program, "-qwindowtitle", "--live"};
        // Everything after --webEngineArgs is passed on without a look. Elsewhere -v is an unknown
        // option, but here -v=1 raises no error.
        QTest::newRow("the web engine's arguments, unread") << QStringList{program, "--webEngineArgs", "--enable-logging", "-v=1"}
                                                            << 0 << false << false
                                                            << QStringList{program, "--webEngineArgs", "--enable-logging", "-v=1"};
    }

    void ourOptionsAreTakenOutAndTheRestPassedOn()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, bufferFrames);
        QFETCH(bool, showHelp);
        QFETCH(bool, showVersion);
        QFETCH(QStringList, passedOn);

        const CommandLine commandLine = parseCommandLine(arguments);
        // Checked first, so that a refused line fails with its reason and not with a puzzling
        // difference in the values.
        QCOMPARE(commandLine.error, QString());
        QCOMPARE(commandLine.audioBufferFrames.value_or(0), bufferFrames);
        QCOMPARE(commandLine.showHelp, showHelp);
        QCOMPARE(commandLine.showVersion, showVersion);
        QCOMPARE(commandLine.passedOn, passedOn);
    }

    void theProjectIsTheFirstProjectArgument_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("projectPath");  // null: none

        QTest::newRow("first of several") << QStringList{"ondira", "a.txt", "b.ond", "c.ond"} << "b.ond";
        // The extension is compared with case, so B.OND is not a project.
        QTest::newRow("capitals do not count") << QStringList{"ondira", "B.OND"} << QString();
        QTest::newRow("ends otherwise") << QStringList{"ondira", "x.ond.bak"} << QString();
        QTest::newRow("the bare extension counts") << QStringList{"ondira", ".ond"} << ".ond";
        QTest::newRow("kept as given") << QStringList{"ondira", "../shows/Città.ond"} << "../shows/Città.ond";
        // The first argument is the program's own path and is skipped even when it ends in .ond.
        QTest::newRow("the program itself is skipped") << QStringList{"/opt/x.ond"} << QString();
        QTest::newRow("no arguments") << QStringList{"ondira"} << QString();
        QTest::newRow("nothing at all") << QStringList{} << QString();
        // a.ond belongs to --output-device and b.ond to -qwindowtitle, so c.ond is the first
        // argument that stands by itself.
        QTest::newRow("an option's value is no project")
            << QStringList{"ondira", "--output-device", "a.ond", "-qwindowtitle", "b.ond", "c.ond"} << "c.ond";
        // d.ond comes after --webEngineArgs, so it belongs to the web engine and no project is
        // found.
        QTest::newRow("the web engine's arguments are not read")
            << QStringList{"ondira", "--webEngineArgs", "--enable-logging", "d.ond"} << QString();
    }

    void theProjectIsTheFirstProjectArgument()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, projectPath);

        // No project and an empty path compare equal here, since Qt treats a null and an empty
        // string as the same in a comparison.
        QCOMPARE(parseCommandLine(arguments).projectPath.value_or(QString()), projectPath);
    }

    void theOutputDeviceOptionsAreTakenOut_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("device");  // empty: not given
        QTest::addColumn<bool>("list");

        QTest::newRow("a device") << QStringList{"ondira", "--output-device", "booth", "show.ond"} << "booth" << false;
        QTest::newRow("a device with =") << QStringList{"ondira", "show.ond", "--output-device=alsa_output.usb-Desk"}
                                         << "alsa_output.usb-Desk" << false;
        // The word after --output-device is taken whatever it looks like, so show.ond is a device
        // name here and must not be passed on as a project.
        QTest::newRow("a device named like a project") << QStringList{"ondira", "--output-device", "show.ond"} << "show.ond"
                                                       << false;
        QTest::newRow("the list") << QStringList{"ondira", "--list-output-devices"} << "" << true;
    }

    void theOutputDeviceOptionsAreTakenOut()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, device);
        QFETCH(bool, list);

        const CommandLine commandLine = parseCommandLine(arguments);
        QCOMPARE(commandLine.error, QString());
        QCOMPARE(commandLine.outputDevice.value_or(QString()), device);
        QCOMPARE(commandLine.listOutputDevices, list);
        QVERIFY(!commandLine.passedOn.contains(QStringLiteral("--list-output-devices")));
        // The row for the list gives no device, so there is no value to look for among the
        // passed-on arguments.
        QVERIFY(device.isEmpty() || !commandLine.passedOn.contains(device));
    }

    void aBadOrUnknownOptionIsAnErrorThatSaysWhy_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");

        // %1 is the value as it was given: a word in quotes, a pair of empty quotes for an empty
        // value after =, or the bare word nothing when the line ends after the option.
        const QString expected = QStringLiteral("--audio-buffer-frames needs a whole number of frames from 128 to 8192, not %1");
        QTest::newRow("no value") << QStringList{"ondira", "--audio-buffer-frames"} << expected.arg("nothing");
        // The next word is always taken as the value, so a forgotten number makes the project name
        // the faulty value.
        QTest::newRow("a project for a value") << QStringList{"ondira", "--audio-buffer-frames", "show.ond"}
                                               << expected.arg("\"show.ond\"");
        QTest::newRow("empty with =") << QStringList{"ondira", "--audio-buffer-frames="} << expected.arg("\"\"");
        // 127 and 8193 lie just outside the range; 128 and 8192 are both accepted in the first
        // table.
        QTest::newRow("too small") << QStringList{"ondira", "--audio-buffer-frames=127"} << expected.arg("\"127\"");
        QTest::newRow("too large") << QStringList{"ondira", "--audio-buffer-frames", "8193"} << expected.arg("\"8193\"");
        QTest::newRow("a fraction") << QStringList{"ondira", "--audio-buffer-frames", "256.5"} << expected.arg("\"256.5\"");
        const auto unknown = [](const char *option) { return QStringLiteral("unknown option \"%1\"").arg(option); };
        QTest::newRow("a long option") << QStringList{"ondira", "--fullscreen"} << unknown("--fullscreen");
        QTest::newRow("a short option") << QStringList{"ondira", "show.ond", "-v"} << unknown("-v");
        // A leading dash makes it an option, whatever the ending, so such a project name is
        // refused.
        QTest::newRow("a project name that starts with a dash") << QStringList{"ondira", "-show.ond"}
                                                                << unknown("-show.ond");
        // An option must be written in full: the beginning of a known name is not accepted as a
        // short form of it.
        QTest::newRow("our option, misspelt") << QStringList{"ondira", "--audio-buffer", "256"}
                                              << unknown("--audio-buffer");
        // Help takes no value, so the whole word is unknown, and the message repeats it with the
        // =all.
        QTest::newRow("help with a value") << QStringList{"ondira", "--help=all"} << unknown("--help=all");
        // -platform takes its value only as the next word, unlike -stylesheet, which passes with =
        // in the first table.
        QTest::newRow("-platform with its value after =")
            << QStringList{"ondira", "-platform=xcb"} << unknown("-platform=xcb");
        const QString noDevice = QStringLiteral("--output-device needs the name of an output device");
        QTest::newRow("no output device") << QStringList{"ondira", "--output-device"} << noDevice;
        // Missing and empty give the same message here, unlike the number options, which tell
        // nothing from "".
        QTest::newRow("an empty output device") << QStringList{"ondira", "--output-device="} << noDevice;
        QTest::newRow("a drawing path without a name") << QStringList{"ondira", "--drawing"}
                                                       << "--drawing takes software or gpu, not nothing";
        // The value is compared with case: gpu is accepted, GPU is not.
        QTest::newRow("a drawing path misspelt") << QStringList{"ondira", "--drawing=GPU", "show.ond"}
                                                 << "--drawing takes software or gpu, not \"GPU\"";
        const QString port = QStringLiteral("--osc-port needs a port number from 1 to 65535, not %1");
        QTest::newRow("no OSC port") << QStringList{"ondira", "--osc-port"} << port.arg("nothing");
        QTest::newRow("OSC port 0") << QStringList{"ondira", "--osc-port=0"} << port.arg("\"0\"");
        // 65536 is one more than a 16-bit port can hold; cut down to quint16 it would become 0, so
        // the range has to be checked before narrowing.
        QTest::newRow("OSC port too large") << QStringList{"ondira", "--osc-port", "65536"} << port.arg("\"65536\"");
        QTest::newRow("OSC port not a number") << QStringList{"ondira", "--osc-port", "osc"} << port.arg("\"osc\"");
        QTest::newRow("OSC listening on an address") << QStringList{"ondira", "--osc-listen", "192.168.1.2"}
                                                     << "--osc-listen takes local or all, not \"192.168.1.2\"";
        QTest::newRow("OSC listening without a value") << QStringList{"ondira", "--osc-listen"}
                                                       << "--osc-listen takes local or all, not nothing";
    }

    void theDrawingPathIsTakenOut()
    {
        const CommandLine separate = parseCommandLine({"ondira", "--drawing", "software", "show.ond"});
        QCOMPARE(separate.drawing, std::optional(DrawingPath::Software));
        QCOMPARE(separate.passedOn, (QStringList{"ondira", "show.ond"}));
        QCOMPARE(parseCommandLine({"ondira", "--drawing=gpu"}).drawing, std::optional(DrawingPath::Gpu));
        // Not given is its own state, apart from both software and gpu.
        QCOMPARE(parseCommandLine({"ondira"}).drawing, std::nullopt);
    }

    void theOscOptionsAreTakenOut()
    {
        const CommandLine both = parseCommandLine({"ondira", "--osc-port", "9000", "--osc-listen=all", "show.ond"});
        QCOMPARE(both.error, QString());
        QCOMPARE(both.oscPort, std::optional<quint16>(9000));
        QCOMPARE(both.oscAllNetworks, std::optional(true));
        QCOMPARE(both.passedOn, (QStringList{"ondira", "show.ond"}));
        const CommandLine local = parseCommandLine({"ondira", "--osc-listen", "local"});
        // Local is stored as false and not as an empty optional, so an explicit local can be told
        // from no option at all. The listening place for a run depends on that difference.
        QCOMPARE(local.oscAllNetworks, std::optional(false));
        QCOMPARE(local.oscPort, std::nullopt);
        QCOMPARE(parseCommandLine({"ondira"}).oscAllNetworks, std::nullopt);
    }

    void aBadOrUnknownOptionIsAnErrorThatSaysWhy()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);

        // Only the error is compared; the other fields of a refused line are not looked at.
        QCOMPARE(parseCommandLine(arguments).error, error);
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "command_line_test.moc"
