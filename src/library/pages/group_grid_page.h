// The grid page of the library notebook ("sort"): one tile per artist, album or genre, the
// grid's search with its result header, and opening a tile.
#pragma once
#include "library/pages/group_grid.h"

#include <QObject>

class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

namespace korvex {

class GroupGridPage : public QObject {
    Q_OBJECT
public:
    explicit GroupGridPage(QWidget* page, QObject* parent = nullptr);

    // Builds the grid of a grouping over the page columns and selects the remembered tile
    // of the artist and album grids.
    void build(const LibraryColumns& columns, GroupKind kind);
    // Keeps only the groups whose name in upper case matches "*" + query + "*".
    int search(const QString& query);
    void leaveSearch();
    bool showingSearchResult() const;

    GroupKind kind() const { return kind_; }
    QStringList tiles() const;
    QListWidget* grid() const { return ImageEnMView1; }

Q_SIGNALS:
    // A tile was opened (double click): its group's songs are wanted.
    void groupOpened(korvex::GroupKind kind, const QString& name);

private:
    void fill(const QStringList& names);

    GroupKind kind_ = GroupKind::Artist;
    QStringList names_;
    int rememberedArtist_ = 0;
    int rememberedAlbum_ = 0;
    QFrame* searchBar_ = nullptr;
    QLabel* Label119 = nullptr;
    QPushButton* Button42 = nullptr;
    QListWidget* ImageEnMView1 = nullptr;
};

} // namespace korvex
