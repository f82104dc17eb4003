// A main window with the frame's named notebooks, pages and controls that the library pages
// attach to, on a throw-away program folder, with the library pages installed.
#pragma once
#include "core/settings.h"
#include "pages/library/library_pages.h"
#include "recording_navigator.h"
#include "test_support.h"

#include <QLabel>
#include <QMainWindow>
#include <QStringList>
#include <memory>

namespace korvex::test {

// A PCM WAV file of `frames` frames of silence (16-bit mono, 8000 Hz).
bool writeWav(const QString& path, int frames = 8000);

// Entry line of a library file.
QString entryLine(const QString& title, const QString& artist, const QString& album,
                  const QString& path, const QString& genre = QStringLiteral("Rock"));

// The window's navigation as the library pages meet it: every call recorded, the header title
// shown in a label as the window's `Panel1Caption` shows it, the side panel's openings and
// closings counted.
struct FrameNavigator : RecordingNavigator {
    QLabel* caption = nullptr;
    int* opened = nullptr;
    int* closed = nullptr;

    void openSidePanel() override {
        RecordingNavigator::openSidePanel();
        if (opened)
            ++*opened;
    }
    void closeSidePanel() override {
        RecordingNavigator::closeSidePanel();
        if (closed)
            ++*closed;
    }
    void setHeaderTitle(const QString& t) override {
        RecordingNavigator::setHeaderTitle(t);
        if (caption)
            caption->setText(t);
    }
};

struct PagesFixture {
    TempProgramFolder folder;
    ProgramSettings settings;
    std::unique_ptr<QMainWindow> window;
    LibraryFrame frame; // the parts of `window` the pages are handed
    LibraryPages* pages = nullptr;
    QList<PlaylistRow> playedRows;
    int playedIndex = -1;
    int sidePanelOpened = 0;
    int sidePanelClosed = 0;
    FrameNavigator navigator;         // the header title in the frame's caption, the counts above
    QList<QList<PlaylistRow>> queued; // every queue-next call
    QStringList searched;             // "youtube PATH" / "web PATH": the song menu's searches
    QStringList releasedFiles;        // files playback was asked to let go of

    // `findFolders`: the lines of "findfolder.ini" at start. `allHooks`: false leaves the
    // optional hooks (queue next, release file) unset, as a window without a player does.
    explicit PagesFixture(const QStringList& findFolders = {}, bool allHooks = true);
    ~PagesFixture();

    // The frame's start without library folders: the notice asks for them.
    void showNoFoldersNotice();
    // Writes "media.list" (UTF-16, as the library stores it).
    void writeMediaList(const QStringList& lines) const;
    template <typename T = QWidget> T* control(const char* name) const {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    // Saves a picture of a widget to /tmp for looking at.
    static void snapshot(QWidget* w, const QString& name);
};

} // namespace korvex::test
