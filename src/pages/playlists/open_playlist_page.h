// One open playlist ("mplay" of `NotebookPLAYLIST`): its rows in the view `playlistview` (the
// song list's columns; rows whose file is missing greyed), the bar with the way back to the
// grid `Button7` and the actions button `button12`, the search result banner `Panel126`, and
// the row menu `playlist`. Every edit is written at once, except while a search result is
// shown: then the rows cannot be moved or removed, so nothing waits unwritten.
#pragma once
#include "pages/library/song_menu_files.h"
#include "pages/playlists/playlist_dialogs.h"
#include "playlists/hand_in.h"

#include <QFuture>
#include <QObject>
#include <QPoint>
#include <functional>

class QAbstractButton;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class QToolButton;
class QWidget;

namespace korvex {

class PlaylistTableModel;

// What the page's commands need from outside it; an unset hook disables its entry.
struct OpenPlaylistHooks {
    std::function<void(const QList<PlaylistRow>&)> queueNext;
    std::function<void(const QList<PlaylistRow>&)> addToPlaylist; // the side page "addinpl"
    std::function<void(const QString& path)> editTags;
    // Stops playback when it plays this file, so the file can be deleted.
    std::function<void(const QString& path)> releaseFile;
    std::function<bool(const QString& path)> showInFolder;
    std::function<void()> backToGrid; // `Button7`
    // The media patterns ("*.mp3;*.ogg;…") of the open-files dialog.
    std::function<QString()> mediaPatterns;
};

class OpenPlaylistPage : public QObject {
    Q_OBJECT
public:
    OpenPlaylistPage(QWidget* page, PlaylistServices& services, NowPlayingList& nowPlaying,
                     OpenPlaylist& open, PlaylistDialogs& dialogs, OpenPlaylistHooks hooks,
                     QObject* parent = nullptr);

    // The rows of the open playlist again (after it was opened or changed on disk); leaves
    // a search result.
    void reload();

    // The search over the open playlist's rows: title, artist and genre. Returns the number
    // of rows shown; nothing happens for an empty query.
    int search(const QString& query);
    void leaveSearch();
    bool showingSearchResult() const;

    // Rows shown (view order) and their playlist indexes.
    QList<int> selectedRows() const;
    QList<PlaylistRow> selectedPlaylistRows() const;

    // Commands on the selected rows.
    bool playRow(int shownRow); // double click
    void removeSelected();      // Delete key, `s15`
    void moveRows(const QList<int>& playlistRows, int beforePlaylistRow);
    void addFiles(const QStringList& paths);  // chosen in the open-files dialog
    void dropFiles(const QStringList& paths); // dropped on the view from outside
    void chooseAndAddFiles();
    void queueNext();
    void addToPlaylist();
    void copyFiles();
    void showInFolder();
    void editTags();
    // `zf1`: after the question, deletes the files of the selected local rows from disk and
    // removes the rows whose file is gone.
    void deleteFiles();

    void popupMenu(const QPoint& globalPos);
    void updateEntries();

    QTableView* view() const { return playlistview; }
    PlaylistTableModel* model() const { return model_; }
    QMenu* menu() const { return playlistMenu_; }
    QAbstractButton* backButton() const;

    // The message of the missing-file box and the others; the caption of the search banner.
    PlaylistUi ui() const;

Q_SIGNALS:
    void copyFinished(const korvex::FileBatchResult& result);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* addEntry(const char* name, int text);
    void showRows();
    void prepareSearch();
    void updateMissingColour();
    static QStringList searchTextsOf(const QList<PlaylistRow>& rows);
    void save();
    QString failureText(int caption, const QStringList& failed) const;

    PlaylistServices& services_;
    NowPlayingList& nowPlaying_;
    OpenPlaylist& open_;
    PlaylistDialogs& dialogs_;
    OpenPlaylistHooks hooks_;
    QStringList searchTexts_; // upper-cased "title artist genre" per row; empty: not built
    QFuture<QStringList> pendingTexts_;
    QList<int> found_;
    QString query_;
    bool copying_ = false;
    QFrame* bar_ = nullptr;
    QLabel* nameLabel = nullptr;              // `Label5`
    QPushButton* backToGridButton = nullptr;  // `Button7`
    QToolButton* actionsButton = nullptr;     // `button12`
    QFrame* searchBanner = nullptr;           // `Panel126`
    QLabel* searchCaption = nullptr;          // `Label150`
    QPushButton* leaveSearchButton = nullptr; // `Button47`
    QTableView* playlistview = nullptr;
    PlaylistTableModel* model_ = nullptr;
    QMenu* playlistMenu_ = nullptr;
    QAction* play_ = nullptr;
    QAction* queueNext_ = nullptr;
    QAction* addToPlaylist_ = nullptr;
    QAction* addFiles_ = nullptr;
    QAction* remove_ = nullptr;
    QAction* copyFiles_ = nullptr;
    QAction* showInFolder_ = nullptr;
    QAction* editTags_ = nullptr;
    QAction* deleteFilesAction = nullptr; // `zf1`
};

} // namespace korvex
