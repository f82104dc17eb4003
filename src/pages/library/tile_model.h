// The tiles of the library grid as a list model: caption and picture per tile. Pictures are
// lazy: a tile shows the default picture until its own arrives from the loader, and asking
// for a picture not yet loaded raises `picturesWanted` (once per event-loop turn) so the page
// can queue what is on screen. Loaded pictures stay in a memory cache bounded by size; the
// disk cache behind the loader keeps the rest.
#pragma once
#include "pages/library/tile_picture_loader.h"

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

    // `fresh`: the grid is opened anew, so pictures already in memory are checked again
    // (through the disk cache, whose key has the file's time) when their tiles are shown;
    // a changed cover replaces the old one. A search result is not fresh.
    void setTiles(QList<Tile> tiles, bool fresh = true);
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
    struct Picture {
        QPixmap pixmap; // null: the source has none
        int serial = 0; // the opening it was loaded or checked in
    };
    const Picture* picture(const QString& id) const { return memory_.object(id); }
    bool loaded(const QString& id) const;

    TilePictureLoader* loader_;
    QList<Tile> tiles_;
    QHash<QString, QList<int>> rowsOf_;
    QPixmap default_;
    mutable QCache<QString, Picture> memory_; // cost in kilobytes
    int serial_ = 0;
    QSet<QString> pending_;
    mutable QList<int> asked_;
    mutable bool wantPosted_ = false;
};

} // namespace korvex
