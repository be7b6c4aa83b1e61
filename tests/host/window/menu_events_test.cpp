/*
 * Checks the mapping from menu item ids to host event names, one table row per id, through the
 * static AppMenu::hostEventFor, so no menu is built.
 */
#include "window/menu_events.h"

#include <QtTest>

class MenuEventsTest : public QObject
{
    Q_OBJECT

private slots:
    void eachPlainItemSendsItsHostEvent_data()
    {
        QTest::addColumn<QString>("itemId");
        QTest::addColumn<QString>("hostEvent");

        QTest::newRow("save") << "save_project" << "request-save";
        QTest::newRow("load") << "load_project" << "request-load";
        QTest::newRow("collect") << "collect_show" << "request-collect";
        QTest::newRow("match loudness") << "match_loudness" << "request-match-loudness";
        QTest::newRow("check show") << "check_show" << "request-show-check";
        QTest::newRow("about") << "about" << "open-about";
        // From here on the rows expect no event: an id must match exactly, so different case, a
        // visible label or an event's own name finds nothing.
        QTest::newRow("id in other case") << "Save_Project" << "";
        QTest::newRow("the item's text") << "About Ondira Pro" << "";
        QTest::newRow("an event name") << "request-save" << "";
        QTest::newRow("quit") << "quit" << "";
        QTest::newRow("empty id") << "" << "";
    }

    void eachPlainItemSendsItsHostEvent()
    {
        QFETCH(QString, itemId);
        QFETCH(QString, hostEvent);

        const std::optional<HostEvent> event = AppMenu::hostEventFor(itemId);
        // A missing event becomes a null QString, which compares equal to the empty string in the
        // table.
        QCOMPARE(event ? nameOf(*event) : QString(), hostEvent);
    }
};

QTEST_GUILESS_MAIN(MenuEventsTest)
#include "menu_events_test.moc"
