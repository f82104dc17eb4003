// The plug-in visualisation page "vis" of `NotebookMAIN`: the chosen projectM preset drawn on
// `Panel28` over the content, the preset list `ListBoxVIS` beside it (the presets of
// "zunosys/vis/", then those of the system's projectM folder when it is installed). Draws
// only while audio plays; a page switch or a video stops it; a resize re-creates the
// preset at the new size; a double click shows it full screen until Escape.
#pragma once
#include "pages/video/video_frame.h"
#include "playback/player_core.h"

#include <QHash>
#include <QObject>
#include <QTimer>

class QListWidget;

namespace korvex {

class Navigator;
class PluginVisualisation;

class VisPage : public QObject {
    Q_OBJECT
public:
    VisPage(VideoFrame frame, Navigator& nav, PlayerCore& core, QObject* parent = nullptr);
    ~VisPage() override;

    // The play menu's `vs1`: only while audio plays, shows the page and starts drawing.
    void showVisualisation();
    // `StopDraw`: the drawing stops (a video starts, another page is shown).
    void stopDraw();
    // Loads the preset named by setting 35; a broken one is named in the status line.
    bool loadChosen();

    PluginVisualisation* host() const { return host_; }
    QListWidget* list() const { return presetList_; }
    QWidget* panel() const { return drawArea_; }
    // The system's presets are listed when the page is first shown.
    void fillList();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose(int row);
    QString pathOf(const QString& name) const;
    bool audioPlays() const;

    VideoFrame f_;
    Navigator& nav_;
    PlayerCore& core_;
    QWidget* drawArea_ = nullptr;       // `Panel28`
    QListWidget* presetList_ = nullptr; // `ListBoxVIS`
    PluginVisualisation* host_ = nullptr;
    QHash<QString, QString> paths_;  // file name → path, the program's own presets first
    bool systemListed_ = false;
    QTimer recreate_;
};

// The folder of the system's projectM presets, empty when the package is not installed.
QString systemPresetFolder();

} // namespace korvex
