#include "pages/library/song_search.h"

#include "pages/library/wildcard_match.h"

#include <QFileInfo>

namespace korvex {

void SongSearchIndex::rebuild(const LibraryColumns& c) {
    texts_.clear();
    texts_.reserve(c.size());
    for (qsizetype i = 0; i < c.size(); ++i)
        texts_.append((c.ViewTitles.value(i) + u' ' + c.ViewArtists.value(i) + u' ' + c.ViewAlbums.value(i))
                          .toUpper());
}

QList<int> SongSearchIndex::search(const QString& query) const {
    QList<int> rows;
    if (query.trimmed().isEmpty())
        return rows;
    const QString mask = searchMask(query);
    for (qsizetype i = 0; i < texts_.size(); ++i)
        if (matchesMask(texts_[i], mask))
            rows.append(static_cast<int>(i));
    return rows;
}

LibraryColumns foundColumns(const LibraryColumns& c, const QList<int>& rows, const QString& unknown) {
    const auto orUnknown = [&unknown](const QString& v) { return v.isEmpty() ? unknown : v; };
    LibraryColumns out;
    for (int r : rows) {
        if (r < 0 || r >= c.size())
            continue;
        const QString path = c.ViewPaths[r];
        const QString title = c.ViewTitles.value(r);
        out.ViewTitles.append(title.isEmpty() ? QFileInfo(path).fileName() : title);
        out.ViewArtists.append(orUnknown(c.ViewArtists.value(r)));
        out.ViewAlbums.append(orUnknown(c.ViewAlbums.value(r)));
        out.ViewGenres.append(orUnknown(c.ViewGenres.value(r)));
        out.ViewYears.append(orUnknown(c.ViewYears.value(r)));
        out.ViewPaths.append(path);
        out.ViewDurations.append(c.ViewDurations.value(r));
    }
    return out;
}

} // namespace korvex
