// The main window `MainWindow`: the composition root. It builds the regions, owns the
// settings and the start-up state, runs the start and close sequences and receives the
// hand-off; the subsystems' controllers attach their parts to the sequence and to the hooks.
#pragma once
#include "core/platform/handoff_record.h"
#include "core/settings.h"
#include "library/library_model.h"
#include "player/player_frame.h"
#include "shell/frame_regions.h"
#include "shell/shell_commands.h"
#include "shell/startup_sequence.h"

#include <QMainWindow>
#include <QStringList>
#include <functional>

namespace korvex {

class Navigation;
class ErrorCatcher;

class MainWindow : public QMainWindow, public ShellCommands {
    Q_OBJECT
public:
    // `arguments`: the command line without the program.
    explicit MainWindow(const QStringList& arguments, QWidget* parent = nullptr);
    const QStringList& startArguments() const { return arguments_; }
    ~MainWindow() override;

    // The running player's message handler for a second start (`GetMessage` / `MyMessage`).
    void receiveHandoff(const HandoffRecord& record);

    StartupSequence& sequence() { return sequence_; }
    ProgramSettings& settings() { return settings_; }
    ErrorCatcher* catcher() const { return errorCatcher_; }

    // Opening a handed-in file or folder (`OpenFilefolder`), provided by the playlists.
    void setOpenFileFolder(std::function<void(const QString&)> open) {
        openFileFolder_ = std::move(open);
    }
    // The player core's commands that hand-off codes, jump-list tasks and the close give.
    struct PlaybackHooks {
        std::function<void()> playPause, next, stop;
    };
    void setPlaybackHooks(PlaybackHooks hooks) { playback_ = std::move(hooks); }
    // The pages' own commands behind the menu entries the hand-off and the start argument
    // open; the subsystems that own those pages provide them.
    struct PageCommands {
        std::function<void()> showAllSongs, showPlaylists, showRadio, showVk;
        std::function<void(const QString&name)> openAlbumLink, openArtistLink;
    };
    void setPageCommands(PageCommands commands) { pages_ = std::move(commands); }
    // The parts of this window the player is installed into.
    PlayerFrame playerFrame();
    // Re-reading the library lists after a new-music check ("ok"), provided by the library.
    void setReloadNewMusicLists(std::function<void()> reload) {
        reloadNewMusicLists_ = std::move(reload);
    }
    // Told which notice this window put up itself (no folders at start, new files after a
    // check): the notice's button acts by it. Provided by the library pages.
    void setNoticeShown(std::function<void(LibraryNotice)> shown) { noticeShown_ = std::move(shown); }

    // The library's own start when folders are set: watchers, lists, patterns, playlist pages.
    void setLibraryStart(std::function<void()> start) { libraryStart_ = std::move(start); }

    // What the save routine asks of the subsystems (equalizer, column layouts).
    void setSaveHooks(std::function<void(ProgramSettings::SaveHooks&)> fill) {
        saveHooks_ = std::move(fill);
    }
    // Writes every settings and list file (the close sequence's save step).
    void saveAll();

    // Starts this program in a secondary mode; tests record the requests instead.
    void setModeStarter(std::function<void(const QString& word)> start) {
        startMode_ = std::move(start);
    }

    // The check for a new version the user asked for (the "update1" mode).
    void startUpdateCheck() { startSecondaryMode(QStringLiteral("update1")); }

    bool windowShownFlag() const { return windowShown_; }
    bool crossfadeReadyFlag() const { return crossfadeReady_; }
    SideMode sideMode() const;
    Navigation* navigation() const { return navigation_; }

    void openSidePanel();
    void closeSidePanel();
    void setHeaderTitle(const QString& title);

    // ShellCommands
    void bringToFront() override;
    void playPause() override;
    void playNext() override;
    void showPlaylists() override;
    void showRadio() override;
    void showVk() override;
    void openAlbumLink(const QString& name) override;
    void openArtistLink(const QString& name) override;
    void openFileFolder(const QString& path) override;
    void newMusicChecked() override;
    void setSideMode(SideMode mode) override;
    void closeForUpdate() override;
    void newVersionKnown() override;
    // The music menu's all-songs entry `d4`: the song list, the side panel closed.
    void showAllSongs();
    // Stops playback through the player core (the close sequence's first step).
    void stopPlayback();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void runCreateSteps();
    void runShowSteps();
    void runActivateSteps();
    void runCloseSteps();

    void buildFrame();
    void attachOwnSteps();
    void writeWindowHandle();
    void resetStartState();
    void startLibraryOrPrompt();
    void restoreWindowSize();
    void startSecondaryMode(const QString& word);
    void traceClicks();
    void honourScreenshotRequest();

    QStringList arguments_;
    ProgramSettings settings_;
    StartupSequence sequence_;
    HeaderRegion header_;
    PlayerBarRegion bar_;
    SidePanelRegion side_;
    ContentRegion content_;
    ErrorCatcher* errorCatcher_ = nullptr; // `gsCatcher1`
    Navigation* navigation_ = nullptr;

    std::function<void(const QString&)> openFileFolder_;
    PlaybackHooks playback_;
    PageCommands pages_;
    std::function<void()> reloadNewMusicLists_;
    std::function<void(LibraryNotice)> noticeShown_;
    std::function<void()> libraryStart_;
    std::function<void(ProgramSettings::SaveHooks&)> saveHooks_;
    std::function<void(const QString&)> startMode_;
    bool windowShown_ = false;
    bool crossfadeReady_ = false;
    bool shownOnce_ = false;
    bool closing_ = false;
};

} // namespace korvex
