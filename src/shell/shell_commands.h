// What the hand-off, the start argument and the jump-list tasks may ask of the main window.
// Each command is the method the matching button or menu entry runs as well: playback goes to
// the player core, a page command to the page that owns the page.
#pragma once
#include <QString>

namespace korvex {

// Which menu the side header's button leads back to (the original's label `Label154`).
enum class SideMode {
    Library,  // the main menu ("lib")
    Settings, // the settings menu, whose title is given back on leaving ("par")
    None,     // neither: the VK friends' page had the side panel last
};

class ShellCommands {
public:
    virtual ~ShellCommands() = default;
    virtual void bringToFront() = 0;
    // Playback: the play/pause toggle and next, as the player bar's buttons do them.
    virtual void playPause() = 0;
    virtual void playNext() = 0;
    // The pages of the main menu's entries: playlists `d5`, radio `s8`, VK `f11`.
    virtual void showPlaylists() = 0;
    virtual void showRadio() = 0;
    virtual void showVk() = 0;
    // A desktop link's album or artist (its name as the link writes it): the song list of
    // that group.
    virtual void openAlbumLink(const QString& name) = 0;
    virtual void openArtistLink(const QString& name) = 0;
    // A file or folder to open ("anything else" of the hand-off).
    virtual void openFileFolder(const QString& path) = 0;
    // The new-music check has finished writing the library lists ("ok").
    virtual void newMusicChecked() = 0;
    virtual void setSideMode(SideMode mode) = 0;
    // Closes the player as its close button does (everything is saved), for an update.
    virtual void closeForUpdate() = 0;
    // An update check found a new version ("06"): the main menu offers it.
    virtual void newVersionKnown() {}
};

} // namespace korvex
