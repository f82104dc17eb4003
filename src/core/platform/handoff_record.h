// The hand-off record a second start sends to the running player, as bytes on the wire.
// A frame is "KVXH", a kind byte, a zero byte, the payload length in bytes (16-bit little
// endian) and the payload: the argument as UTF-16 little endian. The running player answers
// one acknowledgement byte after it has handled the message.
#pragma once
#include <QByteArray>
#include <QString>

namespace korvex {

struct HandoffRecord {
    // Quit: an updater asks the player to close cleanly (saving everything); the text is the
    // updater's executable path, and only a player started from that same file obeys.
    enum class Kind : quint8 { ComeToFront = 1, Text = 2, Quit = 3 };
    Kind kind = Kind::ComeToFront;
    QString text;           // what the receiver keeps (at most kKeptChars characters of a Text)
    bool truncated = false; // the text was cut to fit the receiver's buffer
};

namespace handoff {
// The receiver keeps at most this many UTF-16 characters of a text.
constexpr int kKeptChars = 255;
// The sender carries at most this many characters; the rest of a longer text is not sent.
constexpr int kSentChars = 1024;
constexpr int kHeaderSize = 8;
constexpr int kMaxPayloadBytes = kSentChars * 2;
constexpr char kAck = 0x06;
// The code an update check hands the running player when a new version is there.
inline QString newVersionCode() { return QStringLiteral("06"); }

enum class Decode { NeedMore, Ok, Oversized, Malformed };

// An argument-less start asks for the window only; any other argument travels as text.
QByteArray encode(const HandoffRecord& record);
QByteArray encodeArgument(const QString* argument);
// Decodes one frame from the start of `bytes`. Ok only when the buffer holds exactly one
// frame; a frame declaring more than kMaxPayloadBytes is Oversized as soon as its header is in.
Decode decode(const QByteArray& bytes, HandoffRecord& out);
const char* describe(Decode d);
} // namespace handoff

} // namespace korvex
