/*
 * Parses LRC text line by line. Leading bracket tags are peeled off one at a time: stamps are
 * collected, an offset tag is remembered, and the remaining text, with word stamps removed, is
 * stored once per stamp. Afterwards the offset is subtracted, times are clamped at zero and the
 * lines are sorted stably, so equal times keep file order. lyricLineAt binary-searches that sorted
 * list.
 */
#include "library/lrc_lyrics.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace korvex {
namespace {

// One leading bracket tag: "[12:34.56]" or "[ar:Name]".
const QRegularExpression& tagPattern() {
    // Group 1 is the inside of the first bracket pair at the line's start; nested brackets do not
    // match.
    static const QRegularExpression re(QStringLiteral(R"(^\s*\[([^\]\[]*)\])"));
    return re;
}

const QRegularExpression& stampPattern() {
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(\d{1,4}):(\d{1,2})(?:[.:](\d{1,3}))?\s*$)"));
    return re;
}

const QRegularExpression& wordStampPattern() {
    static const QRegularExpression re(QStringLiteral(R"(<\d{1,4}:\d{1,2}(?:[.:]\d{1,3})?>)"));
    return re;
}

// Milliseconds of a stamp's inside ("01:02.5"), or -1 when it is not a time.
qint64 stampMs(const QString& inside) {
    const QRegularExpressionMatch m = stampPattern().match(inside);
    if (!m.hasMatch())
        return -1;
    const qint64 minutes = m.captured(1).toLongLong();
    const qint64 seconds = m.captured(2).toLongLong();
    if (seconds >= 60)
        return -1;
    qint64 fraction = 0;
    const QString f = m.captured(3);
    if (!f.isEmpty()) {
        // The fraction is scaled by its digit count. For example, "01:02.5" gives 62000 + 500 =
        // 62500, ".05" gives 50 and ".123" gives 123.
        fraction = f.toLongLong();
        for (qsizetype i = f.size(); i < 3; ++i)
            fraction *= 10;
    }
    return (minutes * 60 + seconds) * 1000 + fraction;
}

} // namespace

Lyrics parseLrc(const QString& text) {
    QList<LyricLine> timed;
    qint64 offset = 0;
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(u'\r', u'\n');
    const QStringList lines = normalised.split(u'\n');
    for (const QString& raw : lines) {
        QString rest = raw;
        QList<qint64> stamps;
        bool tagOnly = false;
        for (;;) {
            const QRegularExpressionMatch m = tagPattern().match(rest);
            if (!m.hasMatch())
                break;
            const QString inside = m.captured(1);
            const qint64 ms = stampMs(inside);
            if (ms >= 0) {
                stamps.append(ms);
            } else {
                const qsizetype colon = inside.indexOf(u':');
                if (colon <= 0)
                    break; // "[Chorus]" is text, not a tag
                if (inside.left(colon).trimmed().compare(QLatin1String("offset"),
                                                         Qt::CaseInsensitive) == 0) {
                    bool ok = false;
                    const qint64 v = inside.mid(colon + 1).trimmed().toLongLong(&ok);
                    if (ok)
                        offset = v;
                }
                // A non-time tag before any stamp marks the line as metadata and ends it. After a
                // stamp, as in "[00:01][x:y]text", the tag is dropped and parsing goes on.
                tagOnly = stamps.isEmpty();
            }
            rest = rest.mid(m.capturedLength());
            if (tagOnly)
                break;
        }
        // Lines without a stamp, metadata lines included, stay out of the timed list.
        if (stamps.isEmpty())
            continue;
        rest.remove(wordStampPattern());
        const QString line = rest.trimmed();
        for (qint64 ms : std::as_const(stamps))
            timed.append({ms, line});
    }

    Lyrics out;
    if (timed.isEmpty()) {
        // With no stamp anywhere, the original text is returned with its line breaks unchanged.
        out.text = text;
        return out;
    }
    for (LyricLine& l : timed)
        l.ms = std::max<qint64>(0, l.ms - offset);
    std::stable_sort(timed.begin(), timed.end(),
                     [](const LyricLine& a, const LyricLine& b) { return a.ms < b.ms; });
    QStringList texts;
    texts.reserve(timed.size());
    for (const LyricLine& l : std::as_const(timed))
        texts.append(l.text);
    out.text = texts.join(u'\n');
    out.timed = std::move(timed);
    return out;
}

int lyricLineAt(const QList<LyricLine>& lines, qint64 ms) {
    // upper_bound finds the first line that starts after ms. The one before it is current, so a
    // time before the first line gives -1.
    const auto after = std::upper_bound(lines.begin(), lines.end(), ms,
                                        [](qint64 t, const LyricLine& l) { return t < l.ms; });
    return int(after - lines.begin()) - 1;
}

} // namespace korvex
