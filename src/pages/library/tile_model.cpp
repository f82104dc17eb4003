/*
 * Keeps the tiles, a map from source id to its rows, and a cache of pixmaps tagged with the serial
 * of their opening. data() returns the cached or default pixmap at once and records rows whose
 * picture is missing or stale. The page answers picturesWanted with requestRows, and the loader
 * replies through pictureReady, which stores the picture and repaints that source's rows.
 */
#include "pages/library/tile_model.h"
#include "ui/plain_text.h"

#include <QTimer>

#include <utility>

namespace korvex {

// The cache limit is in kilobytes, like the costs given on insert, so it holds about 64 MB of
// pixmaps.
TileModel::TileModel(TilePictureLoader* loader, QObject* parent)
    : QAbstractListModel(parent), loader_(loader), memory_(64 * 1024) {
    connect(loader_, &TilePictureLoader::pictureReady, this, &TileModel::pictureReady);
}

void TileModel::setTiles(QList<Tile> tiles, bool fresh) {
    beginResetModel();
    if (fresh)
        ++serial_;
    tiles_ = std::move(tiles);
    rowsOf_.clear();
    // Several tiles can share one source, so each id maps to all of its rows.
    for (int i = 0; i < tiles_.size(); ++i)
        rowsOf_[tiles_[i].source.id()].append(i);
    // Pending ids belong to the old list. Clearing them lets the new tiles ask again.
    pending_.clear();
    endResetModel();
}

int TileModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(tiles_.size());
}

QVariant TileModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= tiles_.size())
        return {};
    const Tile& tile = tiles_[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return plainTip(tile.name);
    case Qt::DecorationRole: {
        const QString id = tile.source.id();
        const Picture* known = picture(id);
        const QPixmap shown = known && !known->pixmap.isNull() ? known->pixmap : default_;
        // A picture from an earlier opening is still shown but counts as stale, so it is asked for
        // again unless it is already pending.
        if ((known && known->serial == serial_) || pending_.contains(id))
            return shown;
        asked_.append(index.row());
        if (!wantPosted_) {
            // Coalesces the asks of one paint into one look at the screen.
            wantPosted_ = true;
            QTimer::singleShot(0, this, [this] {
                wantPosted_ = false;
                Q_EMIT const_cast<TileModel*>(this)->picturesWanted();
            });
        }
        return shown;
    }
    case PictureLoadedRole:
        return loaded(tile.source.id());
    default:
        return {};
    }
}

bool TileModel::loaded(const QString& id) const {
    const Picture* known = picture(id);
    return known && known->serial == serial_;
}

void TileModel::requestRows(const QList<int>& rows) {
    QList<TileSource> sources;
    QSet<QString> queued;
    // Rows asked for while off screen (a grab, a tooltip) come after what is on screen.
    const QList<int> all = rows + std::exchange(asked_, {});
    for (int row : all) {
        if (row < 0 || row >= tiles_.size())
            continue;
        const TileSource& source = tiles_[row].source;
        const QString id = source.id();
        // An id that appears in several rows is queued once, at its first place.
        if (loaded(id) || queued.contains(id))
            continue;
        queued.insert(id);
        sources.append(source);
    }
    // Jobs left out of the new queue are dropped by the loader; they are asked again when
    // their tiles come back into view.
    pending_ = queued;
    loader_->schedule(sources);
}

void TileModel::pictureReady(const QString& sourceId, const QImage& picture) {
    pending_.remove(sourceId);
    // The cost is at least 1, so even a null picture, kept as the knowledge that the source has
    // none, takes room in the cache.
    const int kb = static_cast<int>(std::max<qsizetype>(1, picture.sizeInBytes() / 1024));
    memory_.insert(sourceId, new Picture{picture.isNull() ? QPixmap() : QPixmap::fromImage(picture), serial_}, kb);
    for (int row : rowsOf_.value(sourceId)) {
        const QModelIndex i = index(row);
        Q_EMIT dataChanged(i, i, {Qt::DecorationRole, PictureLoadedRole});
    }
}

} // namespace korvex
