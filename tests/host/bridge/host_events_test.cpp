#include "bridge/host_events.h"
#include "page_type_map.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

// Each event of the table as one line, "name(field, ...)", sorted by name.
QStringList tableEvents()
{
    QStringList events;
    for (const HostEventName &event : hostEvents())
        events.append(QStringLiteral("%1(%2)").arg(event.name, event.payloadFields.join(QLatin1String(", "))));
    events.sort();
    return events;
}

// Each event of the `HostEvents` map in the page's declarations, written the same way.
QStringList typeMapEvents()
{
    const QString map = pageTypeMapInterface(QStringLiteral("HostEvents"));
    static const QRegularExpression entry(QStringLiteral(R"(\n  '([\w-]+)': (null|\{ ([^}]*) \});)"));
    static const QRegularExpression fieldName(QStringLiteral(R"((\w+): )"));
    QStringList events;
    for (const QRegularExpressionMatch &event : entry.globalMatch(map)) {
        QStringList fields;
        for (const QRegularExpressionMatch &field : fieldName.globalMatch(event.captured(3)))
            fields.append(field.captured(1));
        events.append(QStringLiteral("%1(%2)").arg(event.captured(1), fields.join(QLatin1String(", "))));
    }
    events.sort();
    return events;
}

}  // namespace

class HostEventsTest : public QObject
{
    Q_OBJECT

private slots:
    // An event renamed, added or given another payload on one side only would pass the page's type
    // check and never reach its handler.
    void thePagesTypeMapNamesEveryEventWithItsPayload()
    {
        QCOMPARE(typeMapEvents(), tableEvents());
    }

    void everyEventHasANameOfItsOwn()
    {
        QSet<QString> names;
        for (const HostEventName &event : hostEvents()) {
            QCOMPARE(nameOf(event.event), event.name);
            names.insert(event.name);
        }
        QCOMPARE(names.size(), qsizetype(hostEvents().size()));
    }
};

QTEST_GUILESS_MAIN(HostEventsTest)
#include "host_events_test.moc"
