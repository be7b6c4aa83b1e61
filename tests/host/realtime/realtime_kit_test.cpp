#include "realtime/realtime_kit.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QProcess>
#include <QThread>
#include <QtTest>

namespace {

const QString serviceName = QStringLiteral("org.freedesktop.RealtimeKit1");

// Stands in for the system service: answers its properties and records each promotion asked for,
// granting or refusing it.
class RealtimeKitStandIn : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.RealtimeKit1")
    Q_PROPERTY(int MaxRealtimePriority READ maxRealtimePriority)
    Q_PROPERTY(qlonglong RTTimeUSecMax READ rtTimeUSecMax)

public:
    int maxRealtimePriority() const { return 20; }
    qlonglong rtTimeUSecMax() const { return 200000; }

    // Filled on the service's thread and read by the test after the client's blocking call has
    // returned, so it needs no lock.
    QList<QList<qulonglong>> calls;
    bool refuses = false;

public slots:
    // The slot's name and argument types make up the D-Bus method, so the client has to send two
    // unsigned 64-bit integers and one unsigned 32-bit integer.
    void MakeThreadRealtimeWithPID(qulonglong pid, qulonglong tid, uint priority)
    {
        // Recorded before the refusal, so refused calls count as well.
        calls.append({pid, tid, priority});
        if (refuses)
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Operation not permitted"));
    }
};

}  // namespace

class RealtimeKitTest : public QObject
{
    Q_OBJECT

private slots:
    // A bus of the test's own, so nothing depends on the machine's system bus.
    void initTestCase()
    {
        // --print-address writes the address to standard output, where it is read below, and
        // --nofork keeps the daemon a direct child that cleanupTestCase can kill.
        m_bus.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address"});
        QVERIFY2(m_bus.waitForReadyRead(5000), qPrintable(m_bus.readAllStandardError()));
        m_address = QString::fromUtf8(m_bus.readLine().trimmed());
        m_serviceThread.start();
    }

    void cleanupTestCase()
    {
        // The thread has to end before its QThread member is destroyed: Qt aborts on a QThread
        // destroyed while running.
        m_serviceThread.quit();
        m_serviceThread.wait();
        m_bus.kill();
        m_bus.waitForFinished();
    }

    void aPresentServiceAnswersAndPromotes()
    {
        RealtimeKitStandIn standIn;
        const QDBusConnection serviceSide = offer(standIn, QStringLiteral("granting"));
        // Qt hands back the existing connection when a name is used twice, so the client needs a
        // name different from the service side's.
        const RealtimeKit realtimeKit(QDBusConnection::connectToBus(m_address, QStringLiteral("client-granting")));

        QString error;
        QCOMPARE(realtimeKit.maxPriority(&error), std::optional(20));
        QCOMPARE(realtimeKit.maxRealtimeCpuMicroseconds(&error), std::optional(200000LL));
        QCOMPARE(error, QString());
        QCOMPARE(realtimeKit.makeThreadRealtime(4321, 4325, 8), QString());
        QCOMPARE(standIn.calls, (QList<QList<qulonglong>>{{4321, 4325, 8}}));
        withdraw(serviceSide, standIn);
    }

    void aRefusalIsAnsweredWithItsReason()
    {
        RealtimeKitStandIn standIn;
        standIn.refuses = true;
        const QDBusConnection serviceSide = offer(standIn, QStringLiteral("refusing"));
        const RealtimeKit realtimeKit(QDBusConnection::connectToBus(m_address, QStringLiteral("client-refusing")));

        // The answer joins the service's message with the D-Bus error name in parentheses.
        QCOMPARE(realtimeKit.makeThreadRealtime(4321, 4326, 8),
                 QStringLiteral("Operation not permitted (org.freedesktop.DBus.Error.AccessDenied)"));
        QCOMPARE(standIn.calls.size(), 1);
        withdraw(serviceSide, standIn);
    }

    void anAbsentServiceIsAnError()
    {
        const RealtimeKit realtimeKit(QDBusConnection::connectToBus(m_address, QStringLiteral("client-alone")));
        QString error;
        QCOMPARE(realtimeKit.maxPriority(&error), std::nullopt);
        // Just the error name at the end is compared, since the wording before it comes from the
        // bus.
        QVERIFY2(error.endsWith(QStringLiteral("(org.freedesktop.DBus.Error.ServiceUnknown)")), qPrintable(error));
        QVERIFY(!realtimeKit.makeThreadRealtime(1, 1, 8).isEmpty());
    }

    void noBusIsAnError()
    {
        const RealtimeKit realtimeKit(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("nowhere")));
        QString error;
        QCOMPARE(realtimeKit.maxPriority(&error), std::nullopt);
        QVERIFY(!error.isEmpty());
    }

private:
    // The stand-in serves from a thread of its own: the client's calls block the test's thread.
    QDBusConnection offer(RealtimeKitStandIn &standIn, const QString &name)
    {
        // An object can be moved away only from the thread it lives in, so the test's thread does
        // this before the object is registered.
        standIn.moveToThread(&m_serviceThread);
        QDBusConnection connection = QDBusConnection::connectToBus(m_address, name);
        connection.registerObject(QStringLiteral("/org/freedesktop/RealtimeKit1"), &standIn,
                                  QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties);
        // QVERIFY leaves its function with a plain return, which offer() cannot do as it returns a
        // connection. The lambda gives it a void function to leave.
        [&] { QVERIFY(connection.registerService(serviceName)); }();
        return connection;
    }

    void withdraw(QDBusConnection connection, RealtimeKitStandIn &standIn)
    {
        connection.unregisterService(serviceName);
        connection.unregisterObject(QStringLiteral("/org/freedesktop/RealtimeKit1"));
        QMetaObject::invokeMethod(&standIn, [&standIn] { standIn.moveToThread(QCoreApplication::instance()->thread()); },
                                  Qt::BlockingQueuedConnection);
    }

    QProcess m_bus;
    QString m_address;
    QThread m_serviceThread;
};

QTEST_GUILESS_MAIN(RealtimeKitTest)
#include "realtime_kit_test.moc"
