/*
 * Runs one empty test slot, which passes without checking a value.
 */
#include <QtTest>
class HostCommandsTest : public QObject { Q_OBJECT private slots: void placeholder() {} };
QTEST_GUILESS_MAIN(HostCommandsTest)
#include "host_commands_test.moc"
