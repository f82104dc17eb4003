// The library pages of the main window: the all-songs page, the library settings page and the
// notice panel, built into the frame's named pages and wired to the library model.
#pragma once
#include "library/pages/group_grid.h"
#include "library/pages/song_list_page.h"

#include <QObject>
#include <functional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QMainWindow;
class QWidget;

namespace korvex {

class GroupGridPage;
class LibraryModel;
class LibrarySettingsPage;
class ProgramSettings;

struct LibraryPageHooks {
    // Makes the rows the now-playing list and plays the row at the index.
    PlayRowsFunction playRows;
    // Shows the side panel (the library settings page lives on it).
    std::function<void()> openSidePanel;
};

class LibraryPages : public QObject {
    Q_OBJECT
public:
    // `model` may be null: the pages then keep a model of their own, with the folders of
    // "findfolder.ini" and the built-in file types.
    LibraryPages(QMainWindow* window, ProgramSettings& settings, LibraryModel* model, LibraryPageHooks hooks);

    LibraryModel& model() const { return *model_; }
    SongListPage* songs() const { return songs_; }
    LibrarySettingsPage* settingsPage() const { return settingsPage_; }
    GroupGridPage* grid() const { return grid_; }

    // The all-songs button `d4`: the library's "all" page with "media.list" read afresh.
    void openAllSongs();
    // The artist (`d1`), album (`d2`) and genre (`v1`) grids.
    void openGroupGrid(GroupKind kind);
    // A tile opened: the song list of that group.
    void openGroup(GroupKind kind, const QString& name);
    // The header's search button on the library pages this slice serves; false when the page
    // shown is not one of them (the search is someone else's there).
    bool search(const QString& query);
    // The notice button `Button37`, by the notice shown.
    void noticeButtonClicked();
    // Opens the library settings page on the side panel.
    void openLibrarySettings();

    // ".cfg" layouts of the song list beside the executable: load once when the window is
    // shown, save with all settings.
    void loadColumnLayouts();
    bool saveColumnLayouts() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showNotice(int notice);
    void setHeaderCaption(const QString& text);
    QString groupingCaption(GroupKind kind) const;

    QMainWindow* window_;
    ProgramSettings& settings_;
    LibraryModel* model_;
    LibraryPageHooks hooks_;
    SongListPage* songs_ = nullptr;
    LibrarySettingsPage* settingsPage_ = nullptr;
    GroupGridPage* grid_ = nullptr;
    QWidget* Panel75 = nullptr;
    QLabel* Label88 = nullptr;
    QAbstractButton* Button37 = nullptr;
    QLabel* Label197 = nullptr; // the empty-library prompt's link
    QAbstractButton* d4 = nullptr;
    QLineEdit* Edit13 = nullptr;
};

// Builds the library pages into `window` (which must already hold the frame). Call once at
// start, after the interface texts are loaded and before the library's start step; the
// window owns the result.
LibraryPages* installLibraryPages(QMainWindow* window, ProgramSettings& settings, LibraryModel* model,
                                  LibraryPageHooks hooks);

} // namespace korvex
