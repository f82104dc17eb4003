// The tiles of the library grid as a list model: caption and picture per tile. Pictures are
// lazy: a tile shows the default picture until its own arrives from the loader, and asking
// for a picture not yet loaded raises `picturesWanted` (once per event-loop turn) so the page
// can queue what is on screen. Loaded pictures stay in a memory cache bounded by size; the
// disk cache behind the loader keeps the rest.
#pragma once
#include "library/pages/tile_picture_loader.h"

#include <QAbstractListModel>
#include <QCache>
#include <QHash>
#include <QPixmap>
#include <QSet>

namespace korvex {

struct Tile {
    QString name;
    TileSource source;
};

class TileModel : public QAbstractListModel {
    Q_OBJECT
public:
    // True once the tile's own picture (or the knowledge that it has none) is in.
    static constexpr int PictureLoadedRole = Qt::UserRole + 1;

    TileModel(TilePictureLoader* loader, QObject* parent = nullptr);

    void setTiles(QList<Tile> tiles);
    const QList<Tile>& tiles() const { return tiles_; }
    void setDefaultPicture(const QPixmap& picture) { default_ = picture; }

    // Queues the pictures of these rows that are not in yet, in this order; replaces
    // whatever the loader had queued.
    void requestRows(const QList<int>& rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

Q_SIGNALS:
    void picturesWanted();

private:
    void pictureReady(const QString& sourceId, const QImage& picture);
    bool loaded(const QString& id) const { return none_.contains(id) || memory_.contains(id); }

    TilePictureLoader* loader_;
    QList<Tile> tiles_;
    QHash<QString, QList<int>> rowsOf_;
    QPixmap default_;
    mutable QCache<QString, QPixmap> memory_; // cost in kilobytes
    QSet<QString> none_;
    QSet<QString> pending_;
    mutable QList<int> asked_;
    mutable bool wantPosted_ = false;
};

} // namespace korvex
