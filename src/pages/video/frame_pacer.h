// Paces a motion to the screen: one frame() per update request of the widget's window, which
// the platform hands out on the display's vertical sync where it has one (Wayland, a
// compositing X window manager) and from a timer at the screen's refresh rate where it has
// none (an X server without a compositor, a virtual screen). A platform without a screen, or
// update requests that come much faster than the screen refreshes (a stand-in timer of a
// platform that does not know the rate), hand the motion to a precise 16 ms timer of its own.
// A screen much faster than 60 Hz gives a frame on every refresh that is at least 13 ms on.
// UI thread.
#pragma once
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;
class QWindow;

namespace korvex {

class FramePacer : public QObject {
    Q_OBJECT
public:
    enum class Source { Window, Timer };

    // Frames for `widget`, through the update requests of its top-level window.
    explicit FramePacer(QWidget* widget);

    void start();
    void stop();
    bool active() const { return active_; }
    // What gives the frames: the window's update requests until they are found too fast.
    Source source() const { return source_; }

    // True when update requests `intervalsMs` apart keep the pace of a screen of `refreshHz`:
    // their middle value is at least half a refresh period. An unknown rate counts as 60 Hz.
    static bool followsScreen(QList<double> intervalsMs, double refreshHz);

    static constexpr int kTimerMs = 16;

Q_SIGNALS:
    void frame();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void request();
    void useTimer();

    QPointer<QWidget> widget_;
    QPointer<QWindow> watched_;
    QTimer timer_;
    QElapsedTimer sinceLast_;   // since the last update request
    QElapsedTimer sinceFrame_;  // since the last frame given
    QList<double> intervals_;  // the latest update request intervals, while judged
    Source source_ = Source::Window;
    bool active_ = false;
    bool pending_ = false;
};

} // namespace korvex
