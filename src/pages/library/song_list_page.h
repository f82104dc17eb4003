// The all-songs page of the library notebook: the song list `ListMusicshow` over the page
// columns, the search-result header `Panel124` and playing from the list.
#pragma once
#include "library/page_columns.h"
#include "pages/library/song_search.h"
#include "playlists/playlist_line.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>
#include <functional>

class QBoxLayout;
class QFrame;
class QLabel;
class QModelIndex;
class QPushButton;
class QTableView;
class QWidget;

namespace korvex {

class SongTableModel;

// Plays rows: they become the now-playing list and the row at the index plays.
using PlayRowsFunction = std::function<void(const QList<PlaylistRow>& rows, int index)>;

class SongListPage : public QObject {
    Q_OBJECT
public:
    // Builds the page's widgets into `page` (the "all" page of the library notebook).
    SongListPage(QWidget* page, PlayRowsFunction playRows, QObject* parent = nullptr);

    // The all-songs view: "media.list" read into the page columns; `striped` is setting 31.
    void openAllSongs(bool striped);
    // Starts reading "media.list" into page columns on a worker, for the next openAllSongs: it
    // takes that result when the file has not changed since the read began (the start of the
    // player opens the page after building the rest of the window).
    void preloadAllSongs();
    // Shows given columns (the view of a group or a folder-page scan); leaves a search result.
    void showColumns(LibraryColumns columns);
    // A library entry changed (its file's tags were edited): its rows show the new fields.
    void updateEntry(const QString& path, const QString& entryLine);
    // The search of this page; nothing for an empty text. Returns the number of rows found.
    int search(const QString& query);
    // The result header's back button: the rows the search was made over again.
    void leaveSearch();
    bool showingSearchResult() const;

    void setStriped(bool on);
    // A group's songs are shown (drawn plain, whatever the stripes option says) or not.
    void setGroupShown(bool group);
    // Plays row `row` of the rows shown, as a double click does.
    void playRow(int row);

    // The rows selected in the list, in list order, and the rows shown at given indexes.
    QList<int> selectedRows() const;
    QList<PlaylistRow> rows(const QList<int>& indexes) const;
    // Rows whose files are gone leave the view (and a search result shown); the rest keep
    // their order and the selection moves to the row below the first one removed.
    void dropRowsWithoutFile();

    // A group header goes before the list: beside it (wide window) or above it.
    void setHeader(QWidget* header);
    void setHeaderBeside(bool beside);

    const LibraryColumns& pageColumns() const { return view_; }
    const LibraryColumns& shownColumns() const;
    int rememberedRow() const { return rememberedRow_; }
    QTableView* view() const { return ListMusicshow; }
    SongTableModel* model() const { return model_; }

    // ".cfg" column layouts of the song list.
    void loadColumnLayout(const QString& path);
    bool saveColumnLayout(const QString& path) const;

Q_SIGNALS:
    // The view shown changed (a new row count).
    void rowsChanged(int rows);
    // The list's context menu was asked for at a global position.
    void menuRequested(const QPoint& globalPos);

private:
    bool groupShown_ = false;
    void setPageColumns(LibraryColumns columns);
    void selectRow(int row);
    void prepareSearch();

    PlayRowsFunction playRows_;
    LibraryColumns view_;
    SongSearchIndex index_;
    QFuture<SongSearchIndex> pendingIndex_;
    struct Preload {
        QFuture<LibraryColumns> columns;
        QDateTime modified;
        qint64 size = -1;
    };
    Preload preload_;
    bool indexStale_ = true;
    int rememberedRow_ = 0;
    SongTableModel* model_ = nullptr;
    QBoxLayout* outer_ = nullptr;
    QFrame* searchBanner = nullptr;           // `Panel124`
    QLabel* searchCaption = nullptr;          // `Label149`
    QPushButton* leaveSearchButton = nullptr; // `Button41`
    QTableView* ListMusicshow = nullptr;
};

} // namespace korvex
