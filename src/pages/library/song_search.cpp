/*
 * Builds one upper-cased text per library row and matches a wildcard mask against each row's
 * stretch of it. rebuild must run again after the columns change, because search reads only the
 * stored texts and row offsets. foundColumns then turns the matching row numbers into display
 * columns, filling in blank fields.
 */
#include "pages/library/song_search.h"

#include "ui/wildcard_match.h"

#include <QFileInfo>

namespace korvex {

void SongSearchIndex::clear() {
    texts_.clear();
    starts_.clear();
}

void SongSearchIndex::rebuild(const LibraryColumns& c) {
    clear();
    const qsizetype n = c.size();
    starts_.reserve(static_cast<size_t>(n) + 1);
    // starts_ gets n + 1 entries. The leading 0 lets every row end at starts_[i + 1], with no
    // special case for the last row.
    starts_.push_back(0);
    QString row;
    for (qsizetype i = 0; i < n; ++i) {
        row.clear();
        row.append(c.view(i, SongField::Title));
        row.append(u' ');
        row.append(c.view(i, SongField::Artist));
        row.append(u' ');
        row.append(c.view(i, SongField::Album));
        // Upper-cased per row: a letter may grow ("ß" to "SS"), so the offsets follow the
        // upper-case text.
        texts_.append(row.toUpper());
        starts_.push_back(texts_.size());
    }
    // Drops the spare capacity left by the appends, since the text is kept until the next rebuild.
    texts_.squeeze();
}

QList<int> SongSearchIndex::search(const QString& query) const {
    QList<int> rows;
    if (query.trimmed().isEmpty())
        return rows;
    const QString mask = searchMask(query);
    const QStringView all(texts_);
    for (size_t i = 0; i + 1 < starts_.size(); ++i)
        if (matchesMask(all.mid(starts_[i], starts_[i + 1] - starts_[i]), mask))
            rows.append(static_cast<int>(i));
    return rows;
}

LibraryColumns foundColumns(const LibraryColumns& c, const QList<int>& rows,
                            const QString& unknown) {
    LibraryColumns out = c.emptySharingText();
    out.reserve(rows.size());
    for (int r : rows) {
        // Out-of-range row numbers are skipped, so the result can have fewer rows than were asked
        // for.
        if (r < 0 || r >= c.size())
            continue;
        LibraryColumns::Fields f;
        bool filled = false;
        for (int k = 0; k < kSongFieldCount; ++k)
            f[static_cast<size_t>(k)] = c.view(r, static_cast<SongField>(k));
        QString fileName;
        // Index 0 is taken as the title. An untagged "/m/a.mp3" gets the title "a.mp3".
        if (f[0].isEmpty()) {
            fileName = QFileInfo(c.path(r)).fileName();
            f[0] = fileName;
            filled = true;
        }
        for (SongField k : {SongField::Artist, SongField::Album, SongField::Genre, SongField::Year})
            if (f[static_cast<size_t>(k)].isEmpty()) {
                f[static_cast<size_t>(k)] = unknown;
                filled = true;
            }
        // Rows whose fields are all there stay views into the library's text.
        if (filled)
            out.appendRow(f);
        else
            out.appendRow(c, r);
    }
    return out;
}

} // namespace korvex
