// Lyrics as the now-playing page shows them: plain text, or lines with the time each begins
// (from an LRC text or an ID3v2 "SYLT" frame). The LRC reader is plain Qt Core and reentrant.
#pragma once
#include <QList>
#include <QString>
#include <QtGlobal>

namespace korvex {

struct LyricLine {
    qint64 ms = 0; // when the line begins
    QString text;
    bool operator==(const LyricLine&) const = default;
};

struct Lyrics {
    QString text;           // the lyrics as plain text (the timed lines' texts when synced)
    QList<LyricLine> timed; // in time order; empty: not synchronised
    bool synced() const { return !timed.isEmpty(); }
    bool isEmpty() const { return text.trimmed().isEmpty() && timed.isEmpty(); }
};

// Reads an LRC text: "[mm:ss.xx]" stamps (several on one line give the line at each time;
// fractions of one, two or three digits are tenths, centiseconds or milliseconds; "[mm:ss:xx]"
// and "[mm:ss]" too), "[offset:±ms]" (a positive offset shows the lines earlier), word stamps
// "<mm:ss.xx>" dropped from the text, tags such as "[ar:…]" ignored. Lines without a stamp are
// left out of a synchronised text; a text without any stamp is plain lyrics, kept as it is.
Lyrics parseLrc(const QString& text);

// The index of the line that is sung at `ms`: the last line that began at or before it; -1
// before the first.
int lyricLineAt(const QList<LyricLine>& lines, qint64 ms);

} // namespace korvex
