// The window's full-screen mode, shared by the video page and the hub page: the window
// without its bars over the whole screen, and back to the size it had (from "size.ini") or
// maximized again when it was maximized before.
#pragma once
#include "pages/video/video_frame.h"

#include <QObject>

namespace korvex {

class Navigator;

class FullScreen : public QObject {
    Q_OBJECT
public:
    FullScreen(VideoFrame frame, Navigator& nav, QObject* parent = nullptr);

    bool active() const { return active_; }
    void enter();  // `f7`
    void leave();  // `SpeedButton57`, Escape, the video's double click

    // A bar of a page installed later (the hub's top bar `Panel01`): hidden in full screen and
    // given back as it was.
    void addBar(QWidget* bar);

Q_SIGNALS:
    void entered();
    void left();

private:
    VideoFrame f_;
    Navigator& nav_;
    bool active_ = false;
    bool wasMaximized_ = false;  // `WasMaximized`
    // The bars that were shown when full screen began; only those come back.
    QList<QPointer<QWidget>> hiddenBars_;
};

} // namespace korvex
