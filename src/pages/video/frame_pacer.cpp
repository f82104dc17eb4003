// UI thread only.
#include "pages/video/frame_pacer.h"

#include "pages/video/log.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace korvex {
namespace {

// Intervals judged at a time; the judging goes on while the motion runs, as a stand-in timer
// may look slow while the machine is busy.
constexpr int kJudged = 8;

// Platforms without a screen to keep pace with.
bool platformWithoutScreen() {
    const QString platform = QGuiApplication::platformName();
    return platform == u"offscreen" || platform == u"minimal" || platform == u"vnc";
}

} // namespace

FramePacer::FramePacer(QWidget* widget) : QObject(widget), widget_(widget) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kTimerMs);
    connect(&timer_, &QTimer::timeout, this, &FramePacer::frame);
    if (platformWithoutScreen())
        source_ = Source::Timer;
}

bool FramePacer::followsScreen(QList<double> intervalsMs, double refreshHz) {
    if (intervalsMs.isEmpty())
        return true;
    const double period = 1000.0 / (refreshHz > 1 ? refreshHz : 60.0);
    const auto middle = intervalsMs.begin() + intervalsMs.size() / 2;
    std::nth_element(intervalsMs.begin(), middle, intervalsMs.end());
    return *middle >= period / 2;
}

void FramePacer::start() {
    active_ = true;
    // A pause between two motions is no interval of the screen's.
    sinceLast_.invalidate();
    sinceFrame_.invalidate();
    if (source_ == Source::Timer) {
        timer_.start();
        return;
    }
    request();
}

void FramePacer::stop() {
    active_ = false;
    pending_ = false;
    timer_.stop();
}

void FramePacer::useTimer() {
    source_ = Source::Timer;
    intervals_.clear();
    pending_ = false;
    if (active_)
        timer_.start();
}

void FramePacer::request() {
    QWindow* window = widget_ ? widget_->window()->windowHandle() : nullptr;
    if (!window) {
        // Not on screen yet: the timer carries this motion; the window is tried next time.
        if (active_ && !timer_.isActive())
            timer_.start();
        return;
    }
    timer_.stop();
    if (window != watched_) {
        if (watched_)
            watched_->removeEventFilter(this);
        watched_ = window;
        window->installEventFilter(this);
        sinceLast_.invalidate();
        intervals_.clear();
    }
    pending_ = true;
    window->requestUpdate();
}

bool FramePacer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watched_ && event->type() == QEvent::UpdateRequest && pending_ && active_) {
        pending_ = false;
        if (sinceLast_.isValid()) {
            intervals_.append(double(sinceLast_.nsecsElapsed()) / 1e6);
            if (intervals_.size() > kJudged)
                intervals_.removeFirst();
        }
        sinceLast_.start();
        if (intervals_.size() == kJudged) {
            const QScreen* screen = watched_->screen();
            if (!followsScreen(intervals_, screen ? screen->refreshRate() : 0)) {
                qCDebug(lcVideo) << "update requests come faster than the screen refreshes; the motion runs on a timer";
                useTimer();
                Q_EMIT frame();
                return QObject::eventFilter(watched, event);
            }
        }
        // A screen faster than the motion needs gets a frame every other refresh or so.
        if (!sinceFrame_.isValid() || sinceFrame_.elapsed() >= kTimerMs - 3) {
            sinceFrame_.start();
            Q_EMIT frame();
        }
        // The next request only after this frame was asked for, so one is pending at a time.
        if (active_ && source_ == Source::Window)
            request();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace korvex
