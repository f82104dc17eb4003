#include "core/platform/handoff_record.h"

#include <QtEndian>

namespace korvex::handoff {
namespace {
constexpr char kMagic[4] = {'K', 'V', 'X', 'H'};

// Cuts a text to `limit` UTF-16 units without leaving half of a surrogate pair behind.
QString cut(const QString& text, int limit, bool* wasCut) {
    *wasCut = text.size() > limit;
    if (!*wasCut)
        return text;
    int n = limit;
    if (n > 0 && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}
} // namespace

QByteArray encode(const HandoffRecord& record) {
    QByteArray payload;
    if (record.kind != HandoffRecord::Kind::ComeToFront) {
        bool wasCut = false;
        const QString sent = cut(record.text, kSentChars, &wasCut);
        payload.resize(sent.size() * 2);
        for (int i = 0; i < sent.size(); ++i)
            qToLittleEndian<quint16>(sent.at(i).unicode(), payload.data() + 2 * i);
    }
    QByteArray out(kHeaderSize, '\0');
    std::copy(std::begin(kMagic), std::end(kMagic), out.begin());
    out[4] = static_cast<char>(record.kind);
    qToLittleEndian<quint16>(static_cast<quint16>(payload.size()), out.data() + 6);
    return out + payload;
}

QByteArray encodeArgument(const QString* argument) {
    HandoffRecord r;
    if (argument) {
        r.kind = HandoffRecord::Kind::Text;
        r.text = *argument;
    }
    return encode(r);
}

Decode decode(const QByteArray& bytes, HandoffRecord& out) {
    const int have = static_cast<int>(bytes.size());
    // Refuse a wrong start early: a stray client should not keep the connection waiting.
    for (int i = 0; i < 4 && i < have; ++i)
        if (bytes.at(i) != kMagic[i])
            return Decode::Malformed;
    if (have < kHeaderSize)
        return Decode::NeedMore;
    const auto kind = static_cast<quint8>(bytes.at(4));
    if (kind < 1 || kind > 3 || bytes.at(5) != '\0')
        return Decode::Malformed;
    const int length = qFromLittleEndian<quint16>(bytes.constData() + 6);
    if (length > kMaxPayloadBytes)
        return Decode::Oversized;
    if (length % 2 != 0 || (kind == 1 && length != 0))
        return Decode::Malformed;
    if (have < kHeaderSize + length)
        return Decode::NeedMore;
    if (have > kHeaderSize + length)
        return Decode::Malformed;

    QString text;
    text.reserve(length / 2);
    for (int i = 0; i < length / 2; ++i) {
        const quint16 unit = qFromLittleEndian<quint16>(bytes.constData() + kHeaderSize + 2 * i);
        if (unit == 0)
            break; // the text ends at its terminator
        text.append(QChar(unit));
    }
    out.kind = static_cast<HandoffRecord::Kind>(kind);
    // A path to compare is kept whole (it is at most kSentChars long); a text to act on is cut
    // to the receiver's buffer.
    out.text = out.kind == HandoffRecord::Kind::Quit ? text : cut(text, kKeptChars, &out.truncated);
    return Decode::Ok;
}

const char* describe(Decode d) {
    switch (d) {
    case Decode::NeedMore: return "incomplete";
    case Decode::Ok: return "ok";
    case Decode::Oversized: return "oversized";
    case Decode::Malformed: return "malformed";
    }
    return "?";
}

} // namespace korvex::handoff
