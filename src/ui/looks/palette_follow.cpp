/*
 * Redraws a widget's picture from its palette: followPalette attaches a PaletteFollower that
 * watches the widget's events and calls draw with the current palette. Repeated palette, style or
 * polish events draw only when the palette differs from the last one drawn with. blend mixes two
 * colours channel by channel.
 */
#include "ui/looks/palette_follow.h"

#include <QEvent>
#include <QWidget>

namespace korvex {
namespace {

class PaletteFollower : public QObject {
public:
    // As a child of the widget, the follower is deleted with it; it draws once right away.
    PaletteFollower(QWidget* widget, std::function<void(const QPalette&)> draw)
        : QObject(widget), widget_(widget), draw_(std::move(draw)) {
        widget->installEventFilter(this);
        redraw();
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_ && (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange ||
                                   event->type() == QEvent::Polish))
            redraw();
        // The event is passed on, never consumed.
        return QObject::eventFilter(watched, event);
    }

private:
    void redraw() {
        // The style sheet sets the palette during polish; take it as it stands.
        const QPalette& p = widget_->palette();
        // drawn_ makes the first call draw whatever the palette is.
        if (drawn_ && p == last_)
            return;
        drawn_ = true;
        last_ = p;
        draw_(p);
    }

    QWidget* widget_;
    std::function<void(const QPalette&)> draw_;
    QPalette last_;
    bool drawn_ = false;
};

} // namespace

void followPalette(QWidget* widget, std::function<void(const QPalette&)> draw) {
    // With a null widget, draw is never called.
    if (widget)
        new PaletteFollower(widget, std::move(draw));
}

QColor blend(const QColor& a, const QColor& b, double t) {
    const QColor x = a.toRgb(), y = b.toRgb();
    // Rounds to nearest: black towards white at t = 0.5 gives 0 + 255 × 0.5 + 0.5 = 128 on each
    // channel. The result is opaque, whatever the inputs' alpha.
    const auto mix = [t](int p, int q) { return static_cast<int>(p + (q - p) * t + 0.5); };
    return QColor(mix(x.red(), y.red()), mix(x.green(), y.green()), mix(x.blue(), y.blue()));
}

} // namespace korvex
