/*
 * Tests the wire format of a handoff record: a 4-byte magic, a kind byte, a reserved byte that
 * must be zero, a little-endian 16-bit payload length in bytes, then UTF-16LE text. Argument texts
 * are cut to 255 characters with the truncated flag set, while a Quit path travels whole. decode
 * tells apart a malformed frame, an oversized one and one that is still incomplete.
 */
#include "core/platform/handoff_record.h"

#include <gtest/gtest.h>

#include <QtEndian>

using namespace korvex;

namespace {
// Builds a frame by hand from any header values, so tests can send kinds, reserved bytes and
// lengths that encode would never produce.
QByteArray frame(const char* magic, quint8 kind, quint8 reserved, quint16 length, const QByteArray& payload) {
    QByteArray out(magic, 4);
    out.append(static_cast<char>(kind));
    out.append(static_cast<char>(reserved));
    char len[2];
    qToLittleEndian<quint16>(length, len);
    out.append(len, 2);
    return out + payload;
}

// Encodes the text as an argument and decodes it again, failing the test unless decoding returns
// Ok.
HandoffRecord roundTrip(const QString& text) {
    HandoffRecord out;
    EXPECT_EQ(handoff::decode(handoff::encodeArgument(&text), out), handoff::Decode::Ok);
    return out;
}
} // namespace

TEST(HandoffRecord, ArgumentsArriveAsSentUpToTheKeptLength) {
    const HandoffRecord front = [] {
        HandoffRecord r;
        // A null argument encodes the come-to-front request. The empty QString tested below still
        // comes back as Text.
        EXPECT_EQ(handoff::decode(handoff::encodeArgument(nullptr), r), handoff::Decode::Ok);
        return r;
    }();
    EXPECT_EQ(front.kind, HandoffRecord::Kind::ComeToFront);

    for (const QString& t : {QStringLiteral("2"), QStringLiteral("Lang"), QString(),
                             QStringLiteral("/music/Пётр Чайковский/01 – ☃.flac")}) {
        const HandoffRecord r = roundTrip(t);
        EXPECT_EQ(r.kind, HandoffRecord::Kind::Text);
        EXPECT_EQ(r.text, t);
        EXPECT_FALSE(r.truncated);
    }

    // Exactly 255 characters is the longest text kept without the truncated flag.
    const QString exact(255, QLatin1Char('a'));
    EXPECT_EQ(roundTrip(exact).text, exact);
    EXPECT_FALSE(roundTrip(exact).truncated);

    // 1500 characters: only part travels, and the receiver keeps 255 of them.
    const HandoffRecord longOne = roundTrip(QString(1500, QLatin1Char('x')));
    EXPECT_EQ(longOne.text.size(), 255);
    EXPECT_TRUE(longOne.truncated);

    // A surrogate pair across the limit is not split into half a character.
    const QString pairAtEnd = QString(254, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x8E\xB5") + QStringLiteral("b");
    const HandoffRecord cut = roundTrip(pairAtEnd);
    // Keeping 255 units would end on the first half of the pair, so only 254 are kept and both the
    // character and "b" are dropped.
    EXPECT_EQ(cut.text, QString(254, QLatin1Char('a')));
    EXPECT_TRUE(cut.truncated);
}

TEST(HandoffRecord, QuitCarriesTheWholeProgramPath) {
    // The receiver compares the path with its own: a cut path would name another file.
    HandoffRecord quit;
    quit.kind = HandoffRecord::Kind::Quit;
    quit.text = QStringLiteral("/opt/") + QString(400, QLatin1Char('k')) + QStringLiteral("/Korvex");
    HandoffRecord r;
    // encode, unlike encodeArgument, sends the path of more than 400 characters without cutting
    // it.
    ASSERT_EQ(handoff::decode(handoff::encode(quit), r), handoff::Decode::Ok);
    EXPECT_EQ(r.kind, HandoffRecord::Kind::Quit);
    EXPECT_EQ(r.text, quit.text);
    EXPECT_FALSE(r.truncated);
}

TEST(HandoffRecord, TextEndsAtItsTerminator) {
    QByteArray payload;
    // The payload holds "1", NUL and "x" as three UTF-16LE units. Length 6 counts bytes, and the
    // text stops at the NUL.
    for (char16_t u : {u'1', u'\0', u'x'}) {
        char b[2];
        qToLittleEndian<quint16>(u, b);
        payload.append(b, 2);
    }
    HandoffRecord r;
    ASSERT_EQ(handoff::decode(frame("KVXH", 2, 0, 6, payload), r), handoff::Decode::Ok);
    EXPECT_EQ(r.text, QStringLiteral("1"));
}

TEST(HandoffRecord, BadFramesAreRefused) {
    // A single UTF-16LE unit for "2", forming a two-byte payload.
    const QByteArray two("\x32\x00", 2);
    struct Case {
        const char* what;
        QByteArray bytes;
        handoff::Decode expected;
    };
    // Kind 2 carries text, kind 1 is come-to-front and takes no payload, and kind 4 is unknown. An
    // over-large length is refused from the header alone, before any payload arrives. A frame with
    // a sane length that is cut short asks for more bytes.
    const Case cases[] = {
        {"wrong magic at once", QByteArray("GET / HTTP/1.1"), handoff::Decode::Malformed},
        {"wrong first byte", QByteArray("X"), handoff::Decode::Malformed},
        {"unknown kind", frame("KVXH", 4, 0, 2, two), handoff::Decode::Malformed},
        {"reserved byte set", frame("KVXH", 2, 1, 2, two), handoff::Decode::Malformed},
        {"odd length", frame("KVXH", 2, 0, 3, two + 'a'), handoff::Decode::Malformed},
        {"front with text", frame("KVXH", 1, 0, 2, two), handoff::Decode::Malformed},
        {"bytes after the frame", frame("KVXH", 2, 0, 2, two + "zz"), handoff::Decode::Malformed},
        {"oversized header alone", frame("KVXH", 2, 0, 4096, {}), handoff::Decode::Oversized},
        {"header incomplete", QByteArray("KVXH\x02", 5), handoff::Decode::NeedMore},
        {"payload incomplete", frame("KVXH", 2, 0, 4, two), handoff::Decode::NeedMore},
    };
    for (const Case& c : cases) {
        HandoffRecord r;
        EXPECT_EQ(handoff::decode(c.bytes, r), c.expected) << c.what;
    }
}
