// The parts of the main window the playlist pages work in, and the hooks they reach the rest of
// the window through (moving between pages goes through the Navigator). A part left null is
// one this window does not have.
#pragma once
#include "playlists/playlist_line.h"

#include <QString>
#include <functional>

class QAbstractButton;
class QLineEdit;
class QStackedWidget;

namespace korvex {

struct PlaylistFrame {
    QStackedWidget* main = nullptr;          // `NotebookMAIN`
    QStackedWidget* library = nullptr;       // `NotebookLIB`
    QStackedWidget* playlists = nullptr;     // `NotebookPLAYLIST`: "list", "mplay"
    QAbstractButton* entry = nullptr;        // the main menu's playlists entry `d5`
    QLineEdit* search = nullptr;             // `Edit13`
    QAbstractButton* searchButton = nullptr; // `SpeedButton24`
};

struct PlaylistPageHooks {
    std::function<void(const QList<PlaylistRow>&)> queueNext;
    // The add-to-playlist side page with the lines.
    std::function<void(const QList<PlaylistRow>&)> addToPlaylist;
    // Opens the tag editor for a file; unset: the entry is disabled.
    std::function<void(const QString& path)> editTags;
    std::function<void(const QString& path)> releaseFile;
    // The folder page's tree moves to a handed-in file's folder.
    std::function<void(const QString& folder)> showFolder;
    // The media patterns of the open-files dialog ("*.mp3;*.ogg;…").
    std::function<QString()> mediaPatterns;
};

} // namespace korvex
