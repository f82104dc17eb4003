/*
 * Reads and writes a list of lines addressed by index through readTextFile and writeTextFile. The
 * defaults handed to load are kept, both to pad a short file and as the fallback for intValue. The
 * encoding found by load is the one save writes back, unless saveAs or setEncoding replaces it.
 */
#include "core/positional_list.h"

#include "core/log.h"

#include <QFile>

namespace korvex {

bool PositionalList::load(const QString& path, const QStringList& defaults,
                          TextEncoding defaultEncoding) {
    // Stored before the read is tried, so intValue has the shipped numbers even when the file
    // could not be read.
    defaults_ = defaults;
    TextList list;
    QString error;
    const bool read = readTextFile(path, list, &error);
    if (!read) {
        // Only a file that exists but fails to read is logged; a missing file falls back to the
        // defaults without a word.
        if (QFile::exists(path))
            qCWarning(lcCore) << "cannot read" << path << error << "- using shipped defaults";
        lines_ = defaults;
        encoding_ = defaultEncoding;
        return false;
    }
    lines_ = list.lines;
    encoding_ = list.encoding;
    // Example: a file of 3 lines with 5 default lines gets defaults[3] and defaults[4] appended. A
    // file longer than the defaults keeps all of its lines.
    if (lines_.size() < defaults.size()) {
        qCInfo(lcCore) << path << "has" << lines_.size() << "lines; the rest from the defaults";
        for (qsizetype i = lines_.size(); i < defaults.size(); ++i)
            lines_.append(defaults[i]);
    }
    return true;
}

bool PositionalList::save(const QString& path, QString* error) const {
    return writeTextFile(path, lines_, encoding_, error);
}

bool PositionalList::saveAs(const QString& path, TextEncoding encoding, QString* error) {
    encoding_ = encoding;
    return save(path, error);
}

QString PositionalList::value(int index) const {
    return index >= 0 && index < lines_.size() ? lines_[index] : QString();
}

// Example: a line " 12 " gives 12 after trimming. A line "x" whose default is "7" gives 7. A line
// "x" past the end of the defaults gives `fallback`.
int PositionalList::intValue(int index, int fallback) const {
    bool ok = false;
    const int v = value(index).trimmed().toInt(&ok);
    if (ok)
        return v;
    if (index >= 0 && index < defaults_.size()) {
        const int d = defaults_[index].trimmed().toInt(&ok);
        if (ok)
            return d;
    }
    return fallback;
}

bool PositionalList::setValue(int index, const QString& value) {
    if (index < 0 || index >= lines_.size()) {
        qCWarning(lcCore) << "positional line" << index << "does not exist; not written";
        return false;
    }
    lines_[index] = value;
    return true;
}

QStringList shippedDefaultLines(const QString& relative) {
    QString rel = relative;
    // Backslashes become slashes, so "zunosys\parfile.ini" still names its resource under
    // ":/defaults/".
    rel.replace(u'\\', u'/');
    TextList list;
    readTextFile(QStringLiteral(":/defaults/") + rel, list);
    return list.lines;
}

} // namespace korvex
