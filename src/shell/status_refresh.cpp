/*
 * Keeps a few header and player-bar displays in step with the page and player state. Change
 * notifications are coalesced into one tick of a zero-interval single-shot timer. The constructor
 * connects the player core and the notebooks to schedule, watches the window so that a change that
 * arrived while it was hidden is replayed later, and registers three duties. On each tick, every
 * duty reads its inputs as a QVariantList and applies them only on its first run or when they
 * differ from the last applied inputs. waiting_ records a change that arrived while the window was
 * hidden.
 */
#include "shell/status_refresh.h"

#include "playback/player_core.h"
#include "ui/notebook_pages.h"

#include <QAbstractButton>
#include <QEvent>
#include <QStackedWidget>
#include <QWidget>

namespace korvex {
namespace {

// Calls setVisible only when the state actually changes, and ignores a null widget. For example, a
// hidden widget with shown true gives isHidden() == true, so it is shown.
void setShown(QWidget* w, bool shown) {
    if (w && w->isHidden() == shown)
        w->setVisible(shown);
}

} // namespace

StatusRefresh::StatusRefresh(Parts parts, QObject* parent) : QObject(parent), p_(std::move(parts)) {
    due_.setSingleShot(true);
    // Zero interval plus single shot fires on the next pass of the event loop. schedule does not
    // restart an active timer, so a burst of changes costs one tick.
    due_.setInterval(0);
    connect(&due_, &QTimer::timeout, this, &StatusRefresh::tick);
    if (p_.window)
        p_.window->installEventFilter(this);
    if (p_.core)
        connect(p_.core, &PlayerCore::changed, this, &StatusRefresh::schedule);
    for (const QStackedWidget* nb : {p_.main, p_.library, p_.showVk})
        if (nb)
            connect(nb, &QStackedWidget::currentChanged, this, &StatusRefresh::schedule);

    // A null notebook gives an empty page name, which matches no page below.
    const auto page = [](const QStackedWidget* nb) { return nb ? activeNotebookPage(nb) : QString(); };
    // Counts a paused video as playing; only the Stopped state counts as not playing.
    const auto playing = [this] {
        return p_.core ? p_.core->snapshot().kind == ItemKind::Video && p_.core->snapshot().state != PlayState::Stopped
                       : false;
    };
    // A callback that was not supplied reads as false.
    const auto call = [](const std::function<bool()>& f) { return f ? f() : false; };

    // The library update button: on the song and group pages of the library while the watcher
    // has reported new files, unless the user hid it; hidden on every other page.
    add([this, page, call] {
            // The apply lambda reads these by index: 0 main page, 1 library page, 2 header title,
            // 3 hub shown, 4 new files, 5 hide setting.
            return QVariantList{page(p_.main), page(p_.library), p_.headerTitle ? p_.headerTitle() : QString(),
                                call(p_.hubShown), call(p_.libraryChanged), call(p_.hideUpdateButton)};
        },
        [this](const QVariantList& in) {
            const QString lib = in[1].toString();
            const bool onLibrary = in[0].toString() == u"lib" && (lib == u"all" || lib == u"sort");
            // An empty vkTitle never matches, even against an empty header title.
            const bool vkTitle = !p_.vkTitle.isEmpty() && in[2].toString() == p_.vkTitle;
            setShown(p_.updateButton,
                     onLibrary && !in[3].toBool() && !vkTitle && in[4].toBool() && !in[5].toBool());
        });

    // Player bar height: none while the VK page shows its videos on the library page.
    add([this, page] { return QVariantList{page(p_.main), page(p_.library), page(p_.showVk)}; },
        [this](const QVariantList& in) {
            if (!p_.playerBar)
                return;
            const bool vkVideo = in[0].toString() == u"lib" && in[1].toString() == u"vk" && in[2].toString() == u"video";
            // For example, main "lib", library "vk" and showVk "video" give 0; any other page
            // gives 56.
            const int h = vkVideo ? 0 : 56;
            // Checks the minimum height too, so that a bar resized elsewhere is pinned again.
            if (p_.playerBar->height() != h || p_.playerBar->minimumHeight() != h)
                p_.playerBar->setFixedHeight(h);
        });

    // Search area: always on the library and now-playing pages; on the others unless a video
    // plays; never while a web page of the hub is shown.
    add([this, page, playing, call] { return QVariantList{page(p_.main), playing(), call(p_.hubShown)}; },
        [this](const QVariantList& in) {
            const QString main = in[0].toString();
            bool shown = main == u"lib" || main == u"show" || !in[1].toBool();
            if (in[2].toBool())
                shown = false;
            setShown(p_.searchArea, shown);
        });
}

void StatusRefresh::add(std::function<QVariantList()> inputs, std::function<void(const QVariantList&)> apply) {
    // ran starts false, so the first tick applies every duty even when its inputs equal the empty
    // default.
    duties_.push_back({std::move(inputs), std::move(apply), {}, false});
}

bool StatusRefresh::windowShown() const {
    // Without a window, the refresh counts as always shown.
    return !p_.window || (p_.window->isVisible() && !p_.window->isMinimized());
}

void StatusRefresh::schedule() {
    if (!windowShown()) {
        waiting_ = true;
        return;
    }
    if (!due_.isActive())
        due_.start();
}

bool StatusRefresh::eventFilter(QObject* watched, QEvent* event) {
    // Acts only when a change is pending, so a show event with nothing pending costs no tick.
    if (watched == p_.window && waiting_ &&
        (event->type() == QEvent::Show || event->type() == QEvent::WindowStateChange) && windowShown()) {
        waiting_ = false;
        schedule();
    }
    // The event is always passed on and never consumed.
    return QObject::eventFilter(watched, event);
}

void StatusRefresh::tick() {
    // Stops the timer in case tick is called directly while one is pending, which would otherwise
    // cause a second, redundant tick.
    due_.stop();
    waiting_ = false;
    ++ticks_;
    int work = 0;
    for (Duty& d : duties_) {
        QVariantList in = d.inputs();
        // Element-wise QVariantList equality decides whether the duty's inputs are unchanged.
        if (d.ran && in == d.last)
            continue;
        d.apply(in);
        d.last = std::move(in);
        d.ran = true;
        ++work;
    }
    lastWork_ = work;
}

} // namespace korvex
