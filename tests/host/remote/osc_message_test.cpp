/*
 * Checks that OSC packets are read into requests or refusals and that replies are written as OSC
 * messages. The packets come from liblo, with bundles put together by hand, and go through
 * readOscPacket; describe() turns each result into a line of text that a table row can hold. One
 * table covers addresses and arguments, the other bundles and malformed packets. The last test
 * goes the other way: oscPacket writes a reply, and liblo reads it back.
 */
#include "remote/osc_packet.h"

#include <QtTest>

#include <memory>

namespace {

using MessagePointer = std::unique_ptr<std::remove_pointer_t<lo_message>, decltype(&lo_message_free)>;

// A message with `types`, one value for each: an int, a double, a string or nothing (T and F).
MessagePointer messageWith(const QString &types, const QVariantList &values)
{
    MessagePointer message(lo_message_new(), lo_message_free);
    // Types and values share one index, so a letter that reads a value needs an entry at its own
    // position. T, F and b take nothing from the list.
    for (qsizetype i = 0; i < types.size(); ++i) {
        switch (types[i].toLatin1()) {
        case 'i': lo_message_add_int32(message.get(), values[i].toInt()); break;
        case 'f': lo_message_add_float(message.get(), values[i].toFloat()); break;
        case 'd': lo_message_add_double(message.get(), values[i].toDouble()); break;
        case 's': lo_message_add_string(message.get(), values[i].toString().toUtf8().constData()); break;
        case 'T': lo_message_add_true(message.get()); break;
        case 'F': lo_message_add_false(message.get()); break;
        case 'b': {
            // The bytes spell a valid key code, so a blob refused as a key is refused for its type
            // and not for its content.
            const char bytes[4] = {'K', 'e', 'y', 'A'};
            lo_blob blob = lo_blob_new(sizeof bytes, bytes);
            lo_message_add_blob(message.get(), blob);
            // The message holds its own copy of the blob, so this one has to be freed here.
            lo_blob_free(blob);
            break;
        }
        }
    }
    return message;
}

// Serialises one message with liblo. For "/ondira/slot/2/play" the 19 characters and their null
// take 20 bytes and the empty type tag string takes 4, so the packet has 24 bytes.
QByteArray packetOf(const QByteArray &address, const QString &types = {}, const QVariantList &values = {})
{
    const MessagePointer message = messageWith(types, values);
    // The length covers the address, the type tags and the arguments, so serialising fills the
    // whole array and it need not be cleared first.
    QByteArray packet(qsizetype(lo_message_length(message.get(), address.constData())), Qt::Uninitialized);
    lo_message_serialise(message.get(), address.constData(), packet.data(), nullptr);
    return packet;
}

// OSC stores integers with the highest byte first on every machine: 4096 becomes the bytes 00 00
// 10 00.
QByteArray bigEndian(qint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

// Lays out a bundle: 8 bytes of header, 8 bytes of time tag, then for each element a 4-byte size
// and its bytes. The first size is therefore at offset 16, and a bundle holding one 24-byte
// message has 44 bytes.
QByteArray bundleOf(const QList<QByteArray> &elements)
{
    // The length is given so that the null after "#bundle" is kept as the header's eighth byte.
    QByteArray bundle("#bundle\0", 8);
    bundle += QByteArray(8, '\0');
    for (const QByteArray &element : elements)
        bundle += bigEndian(qint32(element.size())) + element;
    return bundle;
}

// One line per message read: the request's fields, or the refusal's kind and text.
QString describe(const RemoteMessage &message)
{
    if (const auto *refusal = std::get_if<RemoteRefusal>(&message))
        return QStringLiteral("%1: %2").arg(faultName(refusal->fault), refusal->text);
    const auto &request = std::get<RemoteRequest>(message);
    // The action appears as its enum number, and act() writes it the same way, so the two formats
    // have to change together.
    QString line = QStringLiteral("action %1").arg(int(request.action));
    if (request.slot)
        line += QStringLiteral(" slot %1").arg(request.slot);
    if (!request.key.isEmpty())
        line += QStringLiteral(" key %1").arg(request.key);
    // A value of 0 is left out, so here it looks the same as no value: "loop off" reads "slot 3"
    // with nothing after it.
    if (request.value != 0)
        line += QStringLiteral(" value %1").arg(request.value);
    return line;
}

QStringList describeAll(const QList<RemoteMessage> &messages)
{
    QStringList lines;
    for (const RemoteMessage &message : messages)
        lines.append(describe(message));
    return lines;
}

// Builds the text that describe() gives for a request; the caller adds the slot, key and value
// parts with their leading spaces.
QString act(RemoteAction action, const QString &rest = {})
{
    return QStringLiteral("action %1").arg(int(action)) + rest;
}

}  // namespace

class OscMessageTest : public QObject
{
    Q_OBJECT

private slots:
    void theAddressTableTurnsEachMessageIntoARequestOrARefusal_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("types");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("read");

        const QVariantList none;
        QTest::newRow("play a slot") << "/ondira/slot/2/play" << "" << none << act(RemoteAction::Play, " slot 2");
        QTest::newRow("stop a slot") << "/ondira/slot/12/stop" << "" << none << act(RemoteAction::Stop, " slot 12");
        QTest::newRow("toggle by key") << "/ondira/slot/KeyA/toggle" << "" << none << act(RemoteAction::Toggle, " key KeyA");
        // The next three rows give the level as a float, an integer and a double, and each is
        // accepted as a number. arg() writes 3.0 as 3.
        QTest::newRow("volume as a float") << "/ondira/slot/1/volume" << "f" << QVariantList{-6.5}
                                           << act(RemoteAction::Volume, " slot 1 value -6.5");
        QTest::newRow("volume as an integer") << "/ondira/slot/1/volume" << "i" << QVariantList{-12}
                                              << act(RemoteAction::Volume, " slot 1 value -12");
        QTest::newRow("volume as a double") << "/ondira/slot/1/volume" << "d" << QVariantList{3.0}
                                            << act(RemoteAction::Volume, " slot 1 value 3");
        QTest::newRow("loop on") << "/ondira/slot/3/loop" << "i" << QVariantList{1} << act(RemoteAction::Loop, " slot 3 value 1");
        QTest::newRow("loop off") << "/ondira/slot/3/loop" << "i" << QVariantList{0} << act(RemoteAction::Loop, " slot 3");
        // T has no bytes among the arguments; the tag itself is the value.
        QTest::newRow("loop with true") << "/ondira/slot/3/loop" << "T" << QVariantList{{}}
                                        << act(RemoteAction::Loop, " slot 3 value 1");
        QTest::newRow("a key") << "/ondira/key" << "s" << QVariantList{"Digit1"} << act(RemoteAction::Key, " key Digit1");
        QTest::newRow("stop all") << "/ondira/stop-all" << "" << none << act(RemoteAction::StopAll);
        QTest::newRow("the slots") << "/ondira/slots" << "" << none << act(RemoteAction::Slots);
        QTest::newRow("subscribe") << "/ondira/subscribe" << "" << none << act(RemoteAction::Subscribe);
        QTest::newRow("subscribe on a port") << "/ondira/subscribe" << "i" << QVariantList{9000}
                                             << act(RemoteAction::Subscribe, " value 9000");
        QTest::newRow("unsubscribe") << "/ondira/unsubscribe" << "" << none << act(RemoteAction::Unsubscribe);

        // The words appear twice because describe() puts the refusal's kind before a text that
        // starts the same way.
        const auto unknown = [](const QString &address) { return QStringLiteral("unknown address: unknown address ") + address; };
        QTest::newRow("not ours") << "/cue/1/go" << "" << none << unknown("/cue/1/go");
        QTest::newRow("an unknown verb") << "/ondira/slot/1/pause" << "" << none << unknown("/ondira/slot/1/pause");
        QTest::newRow("too deep") << "/ondira/slot/1/play/now" << "" << none << unknown("/ondira/slot/1/play/now");
        QTest::newRow("no file commands") << "/ondira/save" << "" << none << unknown("/ondira/save");
        // OSC senders may use * as a pattern, but here the slot's place in the address has to hold
        // a number or a key code.
        QTest::newRow("a pattern is no address") << "/ondira/slot/*/play" << "" << none
                                                 << unknown("/ondira/slot/*/play: a slot is named by its number or its key code");
        // The address has 308 characters; the text keeps the first 64, which are the 8 of
        // "/ondira/" and 56 more, and ends in an ellipsis.
        QTest::newRow("a long address is cut short") << "/ondira/" + QString(300, u'x') << "" << none
                                                     << unknown("/ondira/" + QString(56, u'x') + "…");
        QTest::newRow("slot 0") << "/ondira/slot/0/play" << "" << none
                                << "no such slot: there is no slot 0: slots are numbered from 1";
        // The number is larger than a 32-bit integer can hold. The refusal has to show the digits
        // as they were sent, not a wrapped value.
        QTest::newRow("a slot beyond any number") << "/ondira/slot/99999999999/play" << "" << none
                                                  << "no such slot: there is no slot 99999999999: slots are numbered from 1";
        QTest::newRow("play with an argument") << "/ondira/slot/2/play" << "i" << QVariantList{1}
                                               << "wrong arguments: /ondira/slot/2/play takes no arguments";
        QTest::newRow("volume as a string") << "/ondira/slot/2/volume" << "s" << QVariantList{"-6"}
                                            << "wrong arguments: /ondira/slot/2/volume takes one number: the level in dB";
        QTest::newRow("volume without a value") << "/ondira/slot/2/volume" << "" << none
                                                << "wrong arguments: /ondira/slot/2/volume takes one number: the level in dB";
        // NaN has the right type, but comparisons with it are false, so a plain range check could
        // let it through.
        QTest::newRow("volume not a number") << "/ondira/slot/2/volume" << "f" << QVariantList{qQNaN()}
                                             << "wrong arguments: /ondira/slot/2/volume takes one number: the level in dB";
        // 1.0 is refused although it equals 1, because the type decides and loop takes an integer.
        QTest::newRow("loop as a float") << "/ondira/slot/2/loop" << "f" << QVariantList{1.0}
                                         << "wrong arguments: /ondira/slot/2/loop takes one integer: 1 loops, 0 does not";
        // The type is right here, and the content is what gets refused.
        QTest::newRow("a key that is no key code") << "/ondira/key" << "s" << QVariantList{"../../etc"}
                                                   << "wrong arguments: /ondira/key takes one string: a key code such as KeyA";
        QTest::newRow("a key as a blob") << "/ondira/key" << "b" << QVariantList{{}}
                                         << "wrong arguments: /ondira/key takes one string: a key code such as KeyA";
        QTest::newRow("stop all with two arguments") << "/ondira/stop-all" << "ii" << QVariantList{1, 2}
                                                     << "wrong arguments: /ondira/stop-all takes no arguments";
        // Port 0 fits the type but lies outside 1 to 65535, so it must not be read as a
        // subscription without a port.
        QTest::newRow("subscribe on port 0") << "/ondira/subscribe" << "i" << QVariantList{0}
                                             << "wrong arguments: /ondira/subscribe takes no arguments, or one integer: the "
                                                "port from 1 to 65535 to send the states to";
    }

    void theAddressTableTurnsEachMessageIntoARequestOrARefusal()
    {
        QFETCH(QString, address);
        QFETCH(QString, types);
        QFETCH(QVariantList, values);
        QFETCH(QString, read);

        const QList<RemoteMessage> messages = readOscPacket(packetOf(address.toUtf8(), types, values));
        // This check also makes sure that the list holds exactly one message before first() is
        // used below.
        QCOMPARE(describeAll(messages), QStringList{read});
        // A request keeps the address as it was sent.
        if (const auto *request = std::get_if<RemoteRequest>(&messages.first()))
            QCOMPARE(request->address, address);
    }

    void aRefusalIsAnsweredUnderItsOwnAddressWhenItHasOne()
    {
        // std::get throws if the packet is read as a request, so the test cannot pass by mistake
        // on a message that was accepted.
        const auto refusalOf = [](const QByteArray &packet) { return std::get<RemoteRefusal>(readOscPacket(packet).first()); };
        // The reply address is "/ondira/reply" followed by the address of the refused message.
        QCOMPARE(replyAddress(refusalOf(packetOf("/ondira/slot/0/play")).address), "/ondira/reply/ondira/slot/0/play");
        QCOMPARE(replyAddress(refusalOf(QByteArray("garbage")).address), "/ondira/reply");
        // An address of 401 characters is well formed but too long to be repeated, so the answer
        // goes to the plain reply address.
        QCOMPARE(replyAddress(refusalOf(packetOf("/" + QByteArray(400, 'x'))).address), "/ondira/reply");
    }

    void aBundleIsReadInOrderAndAMalformedPacketIsRefusedWhole_data()
    {
        QTest::addColumn<QByteArray>("packet");
        QTest::addColumn<QStringList>("read");

        const QByteArray play = packetOf("/ondira/slot/2/play");
        const QByteArray stopAll = packetOf("/ondira/stop-all");
        const QString played = act(RemoteAction::Play, " slot 2");
        const QString stopped = act(RemoteAction::StopAll);
        const auto malformed = [](const QString &why) { return QStringLiteral("malformed packet: malformed packet: ") + why; };
        QTest::newRow("a bundle of two") << bundleOf({play, stopAll}) << QStringList{played, stopped};
        QTest::newRow("a bundle in a bundle") << bundleOf({stopAll, bundleOf({play})}) << QStringList{stopped, played};
        QByteArray deep = play;
        // Wraps the message as many times as allowed. The row after the next adds one more layer,
        // so the limit is checked from both sides.
        for (int depth = 0; depth < deepestBundle; ++depth)
            deep = bundleOf({deep});
        QTest::newRow("nested as deep as allowed") << deep << QStringList{played};
        QTest::newRow("nested too deep") << bundleOf({deep})
                                         << QStringList{malformed(QStringLiteral("bundles nested more than %1 deep").arg(deepestBundle))};
        // An empty bundle gives neither a request nor a refusal.
        QTest::newRow("an empty bundle") << bundleOf({}) << QStringList{};
        QTest::newRow("empty") << QByteArray() << QStringList{malformed("its size is no multiple of 4")};
        // The first 8 bytes are "/ondira/": their number is a multiple of 4, but the null that
        // ends an address is gone.
        QTest::newRow("truncated in the address") << play.left(8) << QStringList{malformed("no valid address")};
        // The float is the last 4 bytes, so cutting them leaves the tag f with no value behind it.
        QTest::newRow("truncated in the arguments") << packetOf("/ondira/slot/1/volume", "f", {1.0}).chopped(4)
                                                    << QStringList{malformed("arguments that do not match their type tags")};
        QByteArray wrongTags = packetOf("/ondira/slot/1/volume", "f", {1.0});
        // Both tags have the same length, so the packet keeps its size and nothing but the type
        // changes.
        wrongTags.replace(",f", ",Q");
        QTest::newRow("an unknown type tag") << wrongTags << QStringList{malformed("arguments that do not match their type tags")};
        // "KeyA" takes 8 bytes, 4 letters and 4 nulls. Without the last 4 the string runs to the
        // end of the packet with no null.
        QTest::newRow("a string without its end") << packetOf("/ondira/key", "s", {"KeyA"}).chopped(4)
                                                  << QStringList{malformed("arguments that do not match their type tags")};
        // This packet is well formed, so its length leads to a refusal as a key code and not as a
        // malformed packet.
        QTest::newRow("a huge string") << packetOf("/ondira/key", "s", {QString(60000, u'K')})
                                       << QStringList{"wrong arguments: /ondira/key takes one string: a key code such as KeyA"};
        // 10 bytes hold the header and just 2 of the 8 bytes of the time tag.
        QTest::newRow("a bundle without its time tag") << QByteArray("#bundle\0\0\0", 10)
                                                       << QStringList{malformed("a bundle without its time tag")};
        QByteArray oversized = bundleOf({play});
        // Offset 16 holds the first element's size. Its 24 becomes 4096, far more than the 44
        // bytes of the whole bundle.
        oversized.replace(16, 4, bigEndian(4096));
        QTest::newRow("an element larger than the bundle") << oversized << QStringList{malformed("a bundle element of a wrong size")};
        // Two stray bytes are too few for another size. The message before them is still reported,
        // and the refusal follows it.
        QTest::newRow("an element size cut short") << bundleOf({play}) + QByteArray(2, '\0')
                                                   << QStringList{played, malformed("a bundle element without its size")};
    }

    void aBundleIsReadInOrderAndAMalformedPacketIsRefusedWhole()
    {
        QFETCH(QByteArray, packet);
        QFETCH(QStringList, read);

        QCOMPARE(describeAll(readOscPacket(packet)), read);
    }

    void aReplyIsAnOscMessageWithItsArguments()
    {
        // The six arguments mix an integer, strings and doubles; the check on the types below
        // shows them sent as i, s and f.
        const QByteArray packet = oscPacket({"/ondira/reply/ondira/slots", {2, QStringLiteral("tone.wav"), QString(), QStringLiteral("playing"), 1.5, 3.0}});
        int result = 0;
        // liblo takes a pointer that is not const, hence the cast. It gives null for bytes it
        // cannot read, which the next check catches.
        const MessagePointer message(lo_message_deserialise(const_cast<char *>(packet.data()), packet.size(), &result), lo_message_free);
        QVERIFY(message);
        QCOMPARE(QString::fromLatin1(lo_get_path(const_cast<char *>(packet.data()), packet.size())), "/ondira/reply/ondira/slots");
        QCOMPARE(QString::fromLatin1(lo_message_get_types(message.get())), "isssff");
        // The values belong to the message and stay valid as long as it does.
        lo_arg **values = lo_message_get_argv(message.get());
        QCOMPARE(values[0]->i, 2);
        // The field s is the first character of the text, so its address is where the string
        // starts.
        QCOMPARE(QString::fromUtf8(&values[1]->s), "tone.wav");
        // An empty string is sent as an empty argument and not left out, so the arguments after it
        // keep their positions.
        QCOMPARE(QString::fromUtf8(&values[2]->s), "");
        // A float holds 1.5 exactly, so nothing is lost on the way from double.
        QCOMPARE(values[4]->f, 1.5f);
    }
};

// The packets are built and read in memory, so the test needs no application object or event loop.
QTEST_APPLESS_MAIN(OscMessageTest)
#include "osc_message_test.moc"
