// The side panel page "addinpl": the lines waiting to be added (`albumorigen`), the list of
// playlists `ListBox35` (choosing one puts the lines in front of its own) and a name field
// with OK that creates a new empty playlist.
#pragma once
#include "playlists/playlist_line.h"
#include "playlists/playlist_store.h"

#include <QObject>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QWidget;

namespace korvex {

class AddToPlaylistPage : public QObject {
    Q_OBJECT
public:
    // Builds the page into `page`; `store` must outlive it.
    AddToPlaylistPage(QWidget* page, PlaylistStore& store, QObject* parent = nullptr);

    // Takes the lines to add and lists the playlists afresh.
    void start(const QList<PlaylistRow>& lines);
    const QList<PlaylistRow>& waitingLines() const { return albumorigen_; }
    // Lists the playlists into `ListBox35`.
    void refresh();
    // Puts the waiting lines in front of the playlist's lines; true when written.
    bool choose(const QString& playlist);
    // The name field's OK: creates an empty playlist of the typed name.
    StoreResult createFromField();

    // Replaceable by tests and by the window: a message box, closing the side panel, and
    // telling the playlist page that the playlists changed.
    std::function<void(const QString&)> showMessage;
    std::function<void()> closePanel;
    std::function<void()> playlistsChanged;

private:
    PlaylistStore& store_;
    QList<PlaylistRow> albumorigen_;
    QLabel* caption_ = nullptr;
    QListWidget* playlistList = nullptr; // `ListBox35`
    QLineEdit* nameField_ = nullptr;
    QPushButton* ok_ = nullptr;
};

} // namespace korvex
