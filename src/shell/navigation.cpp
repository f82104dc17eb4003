/*
 * Drives the window's header, side panel and page switching for the main window. The constructor
 * wires the header buttons and the side-menu entries, and the click handlers then read the active
 * main, library and side pages to choose a side page, a header caption and a panel height. Pages
 * register their own back handlers, context menus and find-next lists in hashes keyed by page
 * name, and these are looked up at click time, so a page with no entry is simply ignored. The back
 * origin, back flag, side mode, saved titles and search position carry state from one click to the
 * next.
 */
#include "shell/navigation.h"

#include "core/lang/interface_texts.h"
#include "core/lang/text_table.h"
#include "core/program_folder.h"
#include "online/service_config.h"
#include "ui/wildcard_match.h"
#include "shell/log.h"
#include "ui/ui_names.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QProcess>
#include <QPropertyAnimation>
#include <QToolButton>

namespace korvex {

// Scans forward from the row after `position`, upper-casing each candidate before matching it
// against the mask built from the query. A blank or all-space query returns -1 without scanning.
int findNextRow(const QStringList& candidates, const QString& query, int position) {
    if (query.trimmed().isEmpty())
        return -1;
    const QString mask = searchMask(query);
    // The scan restarts at row 0 only when `position` is negative or is the last row; from the
    // middle it never wraps. With 5 candidates, position 2 scans rows 3 and 4 and returns -1 if
    // neither matches, while position 4 gives 4+1 >= 5 and so starts at 0.
    const int start = position < 0 || position + 1 >= candidates.size() ? 0 : position + 1;
    for (int i = start; i < candidates.size(); ++i)
        if (matchesMask(candidates.at(i).toUpper(), mask))
            return i;
    return -1;
}

// The window is the QObject parent and owns this object. The regions are held by reference, so
// they must outlive it.
Navigation::Navigation(QMainWindow* window, HeaderRegion& header, SidePanelRegion& side,
                       ContentRegion& content, PlayerBarRegion& bar)
    : QObject(window), window_(window), header_(header), side_(side), content_(content), bar_(bar) {
    connect(header_.menuButton, &QAbstractButton::clicked, this, &Navigation::openMainMenu);
    connect(side_.headerButton, &QAbstractButton::clicked, this, &Navigation::sideHeaderClicked);
    connect(header_.backButton, &QAbstractButton::clicked, this, &Navigation::backClicked);
    connect(header_.contextMenuButton, &QAbstractButton::clicked, this,
            [this] { contextMenuClicked(QCursor::pos()); });
    // The search button runs before the pages' own searches (they connect later): the side
    // panel closes first and the pages that are not a library list are served here.
    connect(header_.searchButton, &QAbstractButton::clicked, this, &Navigation::searchClicked);
    // Return in the search field clicks the search button, so the same handler chain (this one
    // first, then the pages') serves both.
    connect(header_.searchEdit, &QLineEdit::returnPressed, header_.searchButton,
            &QAbstractButton::click);
    // The slide moves the side notebook's position over 200 ms; `slideIn` sets fresh start and end
    // values before each run.
    slide_ = new QPropertyAnimation(side_.menus, "pos", this);
    slide_->setDuration(200);
    slide_->setEasingCurve(QEasingCurve::OutCubic);
    connectMenus();
    watchContentClicks();
}

QString Navigation::mainPage() const {
    // An absent region gives an empty string, which matches no page name, so callers fall through
    // to their default branches.
    return content_.main ? content_.main->activePage() : QString();
}

QString Navigation::libraryPage() const {
    return content_.library ? content_.library->activePage() : QString();
}

QString Navigation::sidePage() const {
    return side_.menus->activePage();
}

QString Navigation::headerTitle() const {
    return header_.caption->text();
}

void Navigation::setHeaderTitle(const QString& title) {
    // The signal is emitted only on a real change; setting the same title again stays silent.
    if (header_.caption->text() == title)
        return;
    header_.caption->setText(title);
    Q_EMIT headerTitleChanged(title);
}

void Navigation::showSide(const QString& page) {
    side_.menus->setActivePage(page);
}

void Navigation::openSidePanel() {
    QWidget* client = window_->centralWidget();
    // The panel is 232 pixels wide and always leaves room for the player bar, even when the bar is
    // hidden (`openMainMenu` checks for that case).
    side_.panel->setGeometry(0, 0, 232, client->height() - bar_.panel->height());
    side_.panel->show();
    side_.panel->raise();
}

void Navigation::closeSidePanel() {
    side_.panel->hide();
}

void Navigation::showSettingsSide() {
    showSide(names::sidePage::op);
}

void Navigation::showNowPlaying() {
    // The playing view gives its command when the picture pages are installed.
    if (showNowPlaying_)
        showNowPlaying_();
}

void Navigation::setSidePanelHeight(int h) {
    side_.header->setFixedHeight(h);
    // The low header has room for its buttons only.
    side_.brand->setVisible(h >= 100);
}

void Navigation::setSideHeader(const QString& caption) {
    side_.headerButton->setText(caption);
    // A height of 33 shows the header button; `hideSideHeader` collapses it to 0 instead of hiding
    // the widget.
    side_.headerButton->setFixedHeight(33);
}

void Navigation::hideSideHeader() {
    side_.headerButton->setFixedHeight(0);
}

void Navigation::setBackAvailable(bool on) {
    // A way back offered by a page leads to where that page began.
    if (on)
        backOrigin_ = QStringLiteral("0");
    backFlag_ = on;
    header_.backButton->setVisible(on);
}

void Navigation::resetBack() {
    // The origin is set here because `setBackAvailable(false)` leaves it unchanged.
    backOrigin_ = QStringLiteral("0");
    setBackAvailable(false);
}

void Navigation::slideIn() {
    QWidget* nb = side_.menus;
    // With the panel hidden the notebook is only shown, without any animation.
    if (!side_.panel->isVisible()) {
        nb->show();
        return;
    }
    // The notebook sits in a layout; the animation only borrows its position and the layout
    // puts it back when the motion ends.
    const QPoint home = nb->pos();
    // Stopping first keeps a running slide from finishing with its old values.
    slide_->stop();
    // Starts one notebook width to the left of the resting position and ends there.
    slide_->setStartValue(QPoint(home.x() - nb->width(), home.y()));
    slide_->setEndValue(home);
    nb->show();
    slide_->start();
}

// The checks below run in order and the first match wins, so main page "show" takes precedence
// over any library page. Each branch picks the side page, the header caption and the panel height
// for the current context.
void Navigation::openMainMenu() {
    QWidget* client = window_->centralWidget();
    // Over the whole height where the player bar is away (the now-playing page).
    const int bar = bar_.panel->isHidden() ? 0 : bar_.panel->height();
    side_.panel->setGeometry(0, 0, 232, client->height() - bar);
    side_.panel->show();
    side_.panel->raise();

    const QString main = mainPage();
    // The library page is read only when the main page is "lib", so the `lib` checks can only
    // match there.
    const QString lib = main == u"lib" ? libraryPage() : QString();
    const QString side = sidePage();
    const QString section = itext(285) + u' ' + itext(349);
    // With `withBack` set, the back button's visibility is restored from the stored flag.
    const auto plainMain = [this](bool withBack) {
        showSide(QStringLiteral("main"));
        setSidePanelHeight(120);
        hideSideHeader();
        side_.nowPlayingListButton->show();
        if (withBack)
            header_.backButton->setVisible(backFlag_);
    };

    if (main == u"show") {
        plainMain(true);
    } else if (lib == u"top") {
        plainMain(false);
    } else if (main == u"hub") {
        setSidePanelHeight(120);
        // On the hub with the radio side page open, the current side page is kept and only the
        // header is shown.
        if (side == u"radio") {
            side_.headerButton->setFixedHeight(33);
        } else {
            showSide(QStringLiteral("main"));
            hideSideHeader();
        }
    } else if (lib == u"nofile") {
        plainMain(false);
    } else if (side == u"addcover") {
        showSide(QStringLiteral("op"));
        setSideHeader(section);
        setSidePanelHeight(51);
    } else if (side == u"addradio") {
        showSide(QStringLiteral("radio"));
        setSideHeader(itext(285) + QStringLiteral("  ") + tableCaption("s8"));
        setSidePanelHeight(120);
    } else if (lib == u"playlist" || side == u"addinpl") {
        plainMain(false);
    } else if (side == u"addalvk") {
        showSide(QStringLiteral("VK"));
        setSideHeader(itext(285) + QStringLiteral("  ") + tableCaption("f11"));
        setSidePanelHeight(120);
    } else if (lib == u"all" || lib == u"sort") {
        showSide(QStringLiteral("music"));
        setSideHeader(section);
        setSidePanelHeight(120);
    } else if (main == u"par") {
        showSide(QStringLiteral("par"));
        // Only the text is set here, not the height, so the header button keeps whatever height it
        // already had.
        side_.headerButton->setText(section);
        setSidePanelHeight(51);
    } else if (main == u"vis") {
        plainMain(true);
    } else if (main == u"video") {
        plainMain(true);
        // Leaves the video page by switching the main notebook back to the library and restoring
        // the remembered title.
        content_.main->setActivePage(names::mainPage::lib);
        setHeaderTitle(rememberedTitle_);
    } else if (lib == u"radio") {
        showSide(QStringLiteral("radio"));
        setSideHeader(section);
        setSidePanelHeight(120);
    } else if (lib == u"vk") {
        // When the header already shows that caption the VK side page opens directly; otherwise
        // the VK notebook switches to "al", the side shows "vkfr" and the side mode is cleared.
        if (headerTitle() == tableCaption("a2")) {
            showSide(QStringLiteral("VK"));
            setSideHeader(section);
        } else {
            switchPage(window_, names::NotebookVK, QStringLiteral("al"));
            showSide(QStringLiteral("vkfr"));
            setSideHeader(itext(285) + u' ' + itext(350));
            sideMode_ = SideMode::None;
        }
        setSidePanelHeight(120);
    } else {
        // A page the table does not name (the library's video grid, the loading notice): the
        // main menu, so the button never leaves the user without a way on.
        plainMain(false);
    }
}

// Outside Settings mode, "vkfr" and "radioop" go up to "VK" and "radio", and every other page goes
// back to the main menu. In Settings mode, "op" returns to "par"; any other page leaves settings,
// restores the title that `openSettingsMenu` saved and switches the mode to Library.
void Navigation::sideHeaderClicked() {
    const QString side = sidePage();
    const QString section = itext(285) + u' ' + itext(349);
    if (sideMode_ != SideMode::Settings) {
        if (side == u"vkfr" || side == u"radioop") {
            showSide(side == u"vkfr" ? QStringLiteral("VK") : QStringLiteral("radio"));
            setSideHeader(section);
        } else {
            showSide(QStringLiteral("main"));
            setSidePanelHeight(120);
            hideSideHeader();
            side_.nowPlayingListButton->show();
        }
        slideIn();
        return;
    }
    if (side == u"op") {
        showSide(QStringLiteral("par"));
        slideIn();
        return;
    }
    showSide(QStringLiteral("main"));
    hideSideHeader();
    setSidePanelHeight(120);
    setHeaderTitle(settingsTitle_);
    sideMode_ = SideMode::Library;
    side_.nowPlayingListButton->show();
    slideIn();
}

void Navigation::returnToLibraryPage(const QString& libraryPage) {
    content_.library->setActivePage(libraryPage);
    setBackAvailable(false);
    // The origin is reset after `setBackAvailable(false)`, since that call leaves it untouched.
    backOrigin_ = QStringLiteral("0");
    setHeaderTitle(savedTitle_);
}

void Navigation::backClicked() {
    const QString lib = libraryPage();
    // The top page first asks its own handler. If that declines, control falls through, but "top"
    // matches none of the later branches, so nothing else happens.
    if (lib == names::libraryPage::top && pageBack(lib))
        return;
    // The back origin chooses the library page to return to; an origin matching neither value
    // leaves everything as it is.
    const auto fromOrigin = [this](const char* elsewhere, const char* fromTop) {
        if (backOrigin_ == QLatin1String(elsewhere))
            returnToLibraryPage(QStringLiteral("ar"));
        else if (backOrigin_ == QLatin1String(fromTop))
            returnToLibraryPage(QStringLiteral("top"));
    };
    if (lib == u"vk" || lib == u"sort") {
        fromOrigin("1", "01");
        return;
    }
    if (lib == names::libraryPage::playlist) {
        switchPage(window_, names::NotebookPLAYLIST, QStringLiteral("list"));
        // The page handler's result is ignored here: the playlist notebook goes back to "list" and
        // the way back is hidden either way.
        pageBack(lib);
        setBackAvailable(false);
        return;
    }
    if (lib == names::libraryPage::all) {
        if (pageBack(lib)) {
            // The page handled the step. The way back stays offered unless the origin is "0".
            if (backOrigin_ == u"0")
                setBackAvailable(false);
            return;
        }
        fromOrigin("2", "02");
    }
}

void Navigation::setPageBack(const QString& libraryPage, std::function<bool()> back) {
    // Inserting a handler for the same page again replaces the earlier one.
    pageBacks_.insert(libraryPage, std::move(back));
}

bool Navigation::pageBack(const QString& libraryPage) const {
    const auto it = pageBacks_.constFind(libraryPage);
    // A missing entry, an empty function or a handler returning false all give false.
    return it != pageBacks_.constEnd() && *it && (*it)();
}

void Navigation::setContextMenu(const QString& pageKey, std::function<void(const QPoint&)> popup) {
    menus_.insert(pageKey, std::move(popup));
}

void Navigation::contextMenuClicked(const QPoint& at) {
    const QString main = mainPage();
    if (main == u"show") {
        // On the now-playing page the button toggles the bar's info area instead of opening a
        // menu.
        bar_.info->setVisible(!bar_.info->isVisible());
        return;
    }
    // Library pages use the key "lib/" plus the library page (for example "lib/vk"); every other
    // main page uses its own name.
    const QString key = main == u"lib" ? QStringLiteral("lib/") + libraryPage() : main;
    if (auto it = menus_.constFind(key); it != menus_.constEnd() && *it)
        (*it)(at);
}

void Navigation::setFindNext(const QString& libraryPage, std::function<QStringList()> candidates,
                             std::function<void(int)> select) {
    findNext_.insert(libraryPage, FindNext{std::move(candidates), std::move(select)});
}

void Navigation::searchClicked() {
    // The side panel is hidden on every search click, even when the click does nothing else.
    side_.panel->hide();
    const QString main = mainPage();
    if (main == u"par")
        return;
    if (main == u"show") {
        side_.nowPlayingListButton->click();
        return;
    }
    const QString query = header_.searchEdit->text();
    if (query.isEmpty() || main != u"lib")
        return;
    const QString lib = libraryPage();
    auto it = findNext_.constFind(lib);
    if (it == findNext_.constEnd())
        return; // the page's own search (song list, grid) answers the button itself
    // Moving to another page restarts the search from the top.
    if (searchPage_ != lib) {
        searchPage_ = lib;
        searchPosition_ = -1;
    }
    const QStringList candidates = it->candidates ? it->candidates() : QStringList();
    // The position is kept between clicks. If a search at position 3 matches row 5, the next click
    // starts at row 6; a miss gives -1, which is still passed to `select`, and the following click
    // restarts at row 0.
    searchPosition_ = findNextRow(candidates, query, searchPosition_);
    if (it->select)
        it->select(searchPosition_);
}

void Navigation::openSettingsMenu() {
    // The title is saved so `sideHeaderClicked` can restore it when settings are left.
    settingsTitle_ = headerTitle();
    sideMode_ = SideMode::Settings;
    showSide(QStringLiteral("par"));
    setSideHeader(itext(285) + u' ' + itext(349));
    setSidePanelHeight(51);
    slideIn();
}

void Navigation::connectMenus() {
    // An entry that is not in `side_.entries` is skipped without any warning.
    const auto on = [this](const char* name, auto slot) {
        if (QToolButton* b = side_.entries.value(QString::fromLatin1(name)))
            connect(b, &QAbstractButton::clicked, this, slot);
    };
    on("d4q", [this] {
        showSide(QStringLiteral("music"));
        setSideHeader(itext(285) + QStringLiteral("  ") + tableCaption("d4q"));
        slideIn();
    });
    on("d8", [this] { openSettingsMenu(); });
    on("d9", [this] {
        showSide(QStringLiteral("folder"));
        setSideHeader(itext(285) + QStringLiteral("  ") + tableCaption("d9"));
        slideIn();
    });
    on("SpeedButton47", [] {
        // Starts a separate instance with "update1"; a failure is only logged.
        if (!QProcess::startDetached(ProgramFolder::executable(), {QStringLiteral("update1")}))
            qCWarning(lcShell) << "cannot start the update";
    });
    on("SpeedButton87", [] {
        // The help address comes from the service configuration; if no browser opens it, this is
        // only logged.
        const QUrl help = ServiceConfig::load().vendorUrl(QStringLiteral("/help/"));
        if (!QDesktopServices::openUrl(help))
            qCWarning(lcShell).noquote() << "no browser took" << help.toString();
    });
    // The settings menu: each entry shows its settings page on the side page "op".
    const std::pair<const char*, const char*> settingsPages[] = {
        {"SpeedButton1", "parlib"}, {"SpeedButton2", "play"},  {"SpeedButton12", "eq"},
        {"SpeedButton28", "radio"}, {"SpeedButton32", "per"},  {"SpeedButton37", "slaid"},
        {"SpeedButton40", "file"},  {"SpeedButton46", "about"}, {"SpeedButtonScrobble", "scrobble"}};
    for (auto [button, page] : settingsPages)
        on(button, [this, page = QString::fromLatin1(page)] {
            side_.settings->setActivePage(page);
            showSide(QStringLiteral("op"));
            slideIn();
        });
    // The tag page only once the tag editor has a file.
    on("SpeedButton19", [this] {
        // Without a callback, or when the callback returns false, nothing happens. Otherwise the
        // panel is shown directly, without the slide.
        if (!tagEditorHasFile_ || !tagEditorHasFile_())
            return;
        side_.settings->setActivePage(names::settingsPage::info);
        showSide(QStringLiteral("op"));
        side_.panel->show();
    });
    // The library views of the side page "music" close the side panel once chosen.
    for (const char* name : {"d1", "d2", "v1", "d4", "SpeedButton72", "c2"})
        on(name, [this] { side_.panel->hide(); });
    // The video grid starts a section of its own: no way back, the player bar shown.
    for (const char* name : {"SpeedButton72", "c2"})
        on(name, [this] {
            bar_.panel->show();
            resetBack();
        });
}

void Navigation::watchContentClicks() {
    // A null control is skipped by `closeSideOnClick`.
    for (QWidget* w :
         {static_cast<QWidget*>(header_.panel), static_cast<QWidget*>(bar_.panel),
          static_cast<QWidget*>(header_.searchEdit), static_cast<QWidget*>(content_.emptyPicture)})
        closeSideOnClick(w);
}

void Navigation::closeSideOnClick(QWidget* control) {
    if (control)
        control->installEventFilter(this);
}

bool Navigation::eventFilter(QObject* watched, QEvent* event) {
    // The filter never consumes the event: the base result is returned, so the press still reaches
    // the control. The panel closes only if it is visible.
    if (event->type() == QEvent::MouseButtonPress && side_.panel->isVisible())
        side_.panel->hide();
    return QObject::eventFilter(watched, event);
}

} // namespace korvex
