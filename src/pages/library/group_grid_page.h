// The grid page of the library notebook ("sort"): one tile per artist, album or genre with its
// picture, the grid's search with its result header, and opening a tile.
#pragma once
#include "pages/library/group_grid.h"
#include "pages/library/tile_model.h"

#include <QObject>
#include <QPixmap>

class QFrame;
class QLabel;
class QListView;
class QPushButton;
class QWidget;

namespace korvex {

class TileDelegate;
class TilePictureLoader;

class GroupGridPage : public QObject {
    Q_OBJECT
public:
    // Tile pictures are cached in `cacheFolder` (empty: the user's cache folder).
    explicit GroupGridPage(QWidget* page, QObject* parent = nullptr,
                           const QString& cacheFolder = {});

    // Builds the grid of a grouping over the page columns and selects the remembered tile
    // of the artist and album grids.
    void build(const LibraryColumns& columns, GroupKind kind);
    // Keeps only the groups whose name in upper case matches "*" + query + "*".
    int search(const QString& query);
    void leaveSearch();
    bool showingSearchResult() const;

    GroupKind kind() const { return kind_; }
    QStringList tiles() const;
    // The grid view; its model is `tileModel()`.
    QListView* grid() const { return tileView; }
    TileModel* tileModel() const { return model_; }
    TilePictureLoader* pictureLoader() const { return loader_; }

    // The picture side of a tile, and its caption width, in pixels.
    static constexpr int kTileSide = 150;
    // The default tile picture at tile size (the shipped one, or one drawn when it is gone).
    static QPixmap defaultTile();

Q_SIGNALS:
    // A tile was opened (double click): its group's songs are wanted.
    void groupOpened(korvex::GroupKind kind, const QString& name);

private:
    void fill(const QList<Tile>& tiles, bool fresh);
    // Queues the pictures on screen, then the next screenful.
    void requestVisiblePictures();
    QPair<int, int> visibleRows() const;

    GroupKind kind_ = GroupKind::Artist;
    QList<Tile> all_;
    int rememberedArtist_ = 0;
    int rememberedAlbum_ = 0;
    bool requestPosted_ = false;
    QFrame* searchBar_ = nullptr;
    QLabel* searchCaption = nullptr;          // `Label119`
    QPushButton* leaveSearchButton = nullptr; // `Button42`
    QListView* tileView = nullptr;            // `ImageEnMView1`
    TilePictureLoader* loader_ = nullptr;
    TileModel* model_ = nullptr;
    TileDelegate* delegate_ = nullptr;
};

} // namespace korvex
