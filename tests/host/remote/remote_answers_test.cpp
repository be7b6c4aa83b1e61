/*
 * Checks the JSON that the page hands back for remote control before it becomes OSC replies, and
 * the replies made from it. The validators return a text that is empty when the value is
 * acceptable, so the table test only compares emptiness with the expected verdict. The second test
 * feeds well-formed objects to the message builders and flattens each reply to one string. Two
 * small helpers carry both: one parses a literal, the other prints a reply.
 */
#include "remote/remote_answers.h"

#include <QJsonDocument>
#include <QtTest>

namespace {

// The brackets turn the text into a one-element array, because a JSON document parsed by Qt needs
// an array or object at its top. That lets a bare value such as "playing" be tested too.
QJsonValue json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0);
}

// Gives the address, a space, then the arguments joined by commas. Converting to text drops each
// argument's type, so a type that matters needs its own check.
QString line(const OscReply &reply)
{
    QStringList arguments;
    for (const QVariant &argument : reply.arguments)
        arguments.append(argument.toString());
    return reply.address + QLatin1Char(' ') + arguments.join(u',');
}

}  // namespace

class RemoteAnswersTest : public QObject
{
    Q_OBJECT

private slots:
    void whatThePageTellsIsCheckedBeforeAnythingIsSent_data()
    {
        QTest::addColumn<QString>("answers");
        QTest::addColumn<QString>("states");
        QTest::addColumn<bool>("answersAccepted");
        QTest::addColumn<bool>("statesAccepted");

        // A complete slot row, put in place of %1 below; the rejected row further down differs in
        // having no total.
        const char *row = R"({"number": 1, "file": "a.wav", "key": "KeyA", "state": "playing", "elapsed": 1.5, "total": 3})";
        QTest::newRow("nothing") << "[]" << "[]" << true << true;
        QTest::newRow("a text answer and a state") << R"([{"id": 4, "text": "ok", "slots": null}])"
                                                   << R"([{"number": 2, "state": "failed"}])" << true << true;
        QTest::newRow("the slots") << QString(R"([{"id": 5, "text": "", "slots": [%1]}])").arg(row) << "[]" << true << true;
        // The id must be whole: 4.5 is refused although it is a number.
        QTest::newRow("a fractional id") << R"([{"id": 4.5, "text": "ok", "slots": null}])" << "[]" << false << true;
        QTest::newRow("no text") << R"([{"id": 4, "slots": null}])" << "[]" << false << true;
        // Leaving slots out is not the same as sending null: the null in the accepted text answer
        // passes, the missing key does not.
        QTest::newRow("slots missing") << R"([{"id": 4, "text": "ok"}])" << "[]" << false << true;
        QTest::newRow("a row without its total")
            << R"([{"id": 5, "text": "", "slots": [{"number": 1, "file": "", "key": "", "state": "empty", "elapsed": 0}]}])"
            << "[]" << false << true;
        QTest::newRow("an unknown state") << "[]" << R"([{"number": 2, "state": "paused"}])" << true << false;
        QTest::newRow("slot 0") << "[]" << R"([{"number": 0, "state": "playing"}])" << true << false;
        QTest::newRow("not lists") << R"({"id": 1})" << R"("playing")" << false << false;
    }

    void whatThePageTellsIsCheckedBeforeAnythingIsSent()
    {
        QFETCH(QString, answers);
        QFETCH(QString, states);
        QFETCH(bool, answersAccepted);
        QFETCH(bool, statesAccepted);

        QCOMPARE(whatRemoteAnswersNeed(json(answers.toUtf8())).isEmpty(), answersAccepted);
        QCOMPARE(whatSlotStatesNeed(json(states.toUtf8())).isEmpty(), statesAccepted);
    }

    void anAnswerBecomesItsReplyMessages()
    {
        const QJsonObject text = json(R"({"id": 4, "text": "slot 3 has no clip", "slots": null})").toObject();
        QCOMPARE(line(answerMessages("/ondira/slot/3/play", text).first()), "/ondira/reply/ondira/slot/3/play slot 3 has no clip");
        const QJsonObject listing = json(R"({"id": 5, "text": "", "slots": [
            {"number": 1, "file": "a.wav", "key": "KeyA", "state": "playing", "elapsed": 1.5, "total": 3},
            {"number": 2, "file": "", "key": "", "state": "empty", "elapsed": 0, "total": 0}]})").toObject();
        // With slots present, each row gives a message of its own, all to the same reply address,
        // so two slots make two replies.
        const QList<OscReply> rows = answerMessages("/ondira/slots", listing);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(line(rows[0]), "/ondira/reply/ondira/slots 1,a.wav,KeyA,playing,1.5,3");
        // The empty file and key still take their places as arguments, which shows as the run of
        // commas.
        QCOMPARE(line(rows[1]), "/ondira/reply/ondira/slots 2,,,empty,0,0");
        QCOMPARE(rows[0].arguments[0].typeId(), QMetaType::Int);
        QCOMPARE(line(stateMessage(json(R"({"number": 7, "state": "stopped"})").toObject())), "/ondira/slot/7/state stopped");
    }
};

QTEST_APPLESS_MAIN(RemoteAnswersTest)
#include "remote_answers_test.moc"
