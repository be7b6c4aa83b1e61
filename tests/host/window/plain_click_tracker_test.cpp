/*
 * Feeds sequences of synthetic input events to a PlainClickTracker and checks whether it reports
 * the last input as a plain left click. Each row holds its events in order, and the test passes
 * them straight to eventFilter, so no window or event loop takes part. The main function is
 * written out because the platform has to be chosen before the application object exists.
 */
#include "window/plain_click_tracker.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

using Input = std::shared_ptr<QEvent>;

Input mouse(QEvent::Type type, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return std::make_shared<QMouseEvent>(type, QPointF(5, 5), QPointF(5, 5), button, button, modifiers);
}

// A click here is only the release, since that is the event that decides the answer.
Input click(Qt::MouseButton button, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return mouse(QEvent::MouseButtonRelease, button, modifiers);
}

Input key(int code)
{
    return std::make_shared<QKeyEvent>(QEvent::KeyPress, code, Qt::NoModifier);
}

}  // namespace

// Lets QTest store the event lists as a table column; shared pointers make the rows copyable,
// which QEvent itself is not for outside code.
Q_DECLARE_METATYPE(std::vector<Input>)

class PlainClickTrackerTest : public QObject
{
    Q_OBJECT

private slots:
    void onlyALeftReleaseWithoutModifiersCounts_data()
    {
        QTest::addColumn<std::vector<Input>>("inputs");
        QTest::addColumn<bool>("plain");

        QTest::newRow("nothing yet") << std::vector<Input>{} << false;
        QTest::newRow("left click") << std::vector<Input>{mouse(QEvent::MouseButtonPress, Qt::LeftButton), click(Qt::LeftButton)} << true;
        // With the row above, this shows that the press alone does not count.
        QTest::newRow("left button held down") << std::vector<Input>{mouse(QEvent::MouseButtonPress, Qt::LeftButton)} << false;
        QTest::newRow("middle click") << std::vector<Input>{click(Qt::MiddleButton)} << false;
        QTest::newRow("right click") << std::vector<Input>{click(Qt::RightButton)} << false;
        QTest::newRow("control click") << std::vector<Input>{click(Qt::LeftButton, Qt::ControlModifier)} << false;
        QTest::newRow("shift click") << std::vector<Input>{click(Qt::LeftButton, Qt::ShiftModifier)} << false;
        QTest::newRow("alt click") << std::vector<Input>{click(Qt::LeftButton, Qt::AltModifier)} << false;
        // A later key press cancels the earlier click, while the mouse move in the last row leaves
        // it standing.
        QTest::newRow("Return after a left click") << std::vector<Input>{click(Qt::LeftButton), key(Qt::Key_Return)} << false;
        QTest::newRow("left click after a key") << std::vector<Input>{key(Qt::Key_Tab), click(Qt::LeftButton)} << true;
        QTest::newRow("moving after a left click") << std::vector<Input>{click(Qt::LeftButton), mouse(QEvent::MouseMove, Qt::NoButton)} << true;
    }

    void onlyALeftReleaseWithoutModifiersCounts()
    {
        QFETCH(std::vector<Input>, inputs);
        QFETCH(bool, plain);

        PlainClickTracker tracker;
        QObject target;
        // The filter must return false for every event, because true would stop it from reaching
        // its target.
        for (const Input &input : inputs)
            QVERIFY(!tracker.eventFilter(&target, input.get()));
        QCOMPARE(tracker.lastInputWasPlainLeftClick(), plain);
    }
};

int main(int argc, char *argv[])
{
    // QGuiApplication loads its platform plugin while being constructed, so setting this later
    // would have no effect.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    PlainClickTrackerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "plain_click_tracker_test.moc"
