// What the hand-off and the start argument may do to the main window. Playback commands go to
// the player core's methods, the same ones the buttons call; page commands are clicks of the
// named controls that open those pages.
#pragma once
#include <QString>

namespace korvex {

class ShellCommands {
public:
    virtual ~ShellCommands() = default;
    virtual void bringToFront() = 0;
    // Playback: the play/pause toggle and next, as the player bar's buttons do them.
    virtual void playPause() = 0;
    virtual void playNext() = 0;
    // Clicks the control of that name; a control that does not exist is logged and skipped.
    virtual void click(const QString& control) = 0;
    // The control is set visible (as its own flag says, whether or not the window is shown).
    virtual bool isShown(const QString& control) const = 0;
    virtual void setCaption(const QString& control, const QString& text) = 0;
    virtual void startTimer(const QString& timer) = 0;
    // A file or folder to open ("anything else" of the hand-off).
    virtual void openFileFolder(const QString& path) = 0;
    // The new-music check has finished writing the library lists ("ok").
    virtual void newMusicChecked() = 0;
    // The side mode (`Label154`).
    virtual void setSideMode(const QString& mode) = 0;
    // Closes the player as its close button does (everything is saved), for an update.
    virtual void closeForUpdate() = 0;
};

} // namespace korvex
