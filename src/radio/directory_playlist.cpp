/*
 * Picks a single station out of a downloaded playlist body. A PLS body goes to stationFromPls. Any
 * other body is read by line position around the first "-1," marker.
 */
#include "radio/directory_playlist.h"

namespace korvex {

namespace {

// The first entry of a PLS playlist (INI-like: File1=, Title1=).
RadioStation stationFromPls(const QStringList& lines) {
    RadioStation s;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        const qsizetype eq = line.indexOf(u'=');
        // Skips lines with no "=", and lines that start with it because they have no key. The
        // "[playlist]" header is skipped this way.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        // Only the first File1 and the first Title1 count; later repeats are ignored.
        if (key.compare(QLatin1String("File1"), Qt::CaseInsensitive) == 0 && s.address.isEmpty())
            s.address = value;
        else if (key.compare(QLatin1String("Title1"), Qt::CaseInsensitive) == 0 &&
                 s.name.isEmpty())
            s.name = value;
    }
    if (s.name.isEmpty())
        s.name = s.address;
    return s;
}

bool isPls(const QStringList& lines) {
    for (const QString& line : lines) {
        const QString t = line.trimmed();
        if (t.isEmpty())
            continue;
        // The first non-blank line alone decides.
        return t.compare(QLatin1String("[playlist]"), Qt::CaseInsensitive) == 0;
    }
    return false;
}

} // namespace

RadioStation stationFromDirectoryPlaylist(const QStringList& lines) {
    if (isPls(lines))
        return stationFromPls(lines);
    RadioStation s;
    qsizetype titleLine = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The marker may sit anywhere in a line: "#EXTINF:-1,Jazz FM" gives the name "Jazz FM",
        // and the next line is the address.
        const qsizetype at = lines[i].indexOf(QLatin1String("-1,"));
        if (at >= 0) {
            titleLine = i;
            s.name = lines[i].mid(at + 3).trimmed();
            break;
        }
    }
    if (titleLine < 0) {
        titleLine = 0;
        s.name = lines.value(0).trimmed();
    }
    // value() returns an empty string past the end. A one-line body therefore gets its line as
    // address too, and an empty list gives an empty name and address.
    s.address = lines.value(titleLine + 1).trimmed();
    if (s.address.isEmpty())
        s.address = s.name;
    return s;
}

} // namespace korvex
