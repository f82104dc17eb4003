/*
 * Runs the notebook's "hub" page: a top bar, a body stack holding an offline panel and a web view
 * created on first load, a video-description panel, a radio station bar and a status line.
 * Commands such as hubButton(), home(), youTubeSearch() and playVideo() first call show() and then
 * load(). load() keeps the address in pendingAddress_ when the page is inactive and the hub is
 * hidden, and pageEntered() loads it later. Browser events (address, title, network failure,
 * pop-ups, downloads, sound, full screen) drive the bars and the hooks. pageLeft() restores the
 * header and player bar and discards the renderer one event-loop turn later.
 */
#include "pages/hub/hub_page.h"

#include "core/lang/interface_texts.h"
#include "pages/hub/log.h"
#include "pages/web/web_profile.h"
#include "ui/named_widget.h"
#include "ui/navigator.h"
#include "ui/notebook_pages.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace korvex {
namespace {

namespace Text {
// Interface text numbers, looked up through itext.
constexpr int Hub = 153;
constexpr int Forward = 154;
constexpr int Copy = 155;
constexpr int Paste = 156;
constexpr int Cut = 157;
constexpr int Delete = 158;
constexpr int AddStation = 244;
constexpr int HubHome = 261;
constexpr int Menu = 277;
constexpr int NoConnection = 700;
constexpr int Retry = 701;
constexpr int Back = 702;
constexpr int DirectoryHint = 703;
constexpr int Description = 704;
} // namespace Text

const QString kProgramName = QStringLiteral("Korvex");

// about:blank is let through by HubWebPage and load(), and skipped by PopupCatcher, so a pop-up's
// empty first document is never taken as its address.
bool isBlank(const QUrl& url) {
    return url.scheme() == u"about" && url.path() == u"blank";
}

// Links with a "javascript:" address do nothing in the hub: their click is stopped before the
// browser acts on it. Runs in the player's own script world, where the page cannot undo it.
const char kScriptLinkGuard[] = R"js(
document.addEventListener('click', function (e) {
    for (var n = e.target; n; n = n.parentNode) {
        if (n.tagName && n.tagName.toLowerCase() === 'a') {
            var href = n.getAttribute('href') || '';
            if (/^\s*javascript:/i.test(href)) { e.preventDefault(); e.stopImmediatePropagation(); }
            return;
        }
    }
}, true);
)js";

// A pop-up's first address goes to `take`; the pop-up itself never shows.
class PopupCatcher : public QWebEnginePage {
public:
    // It uses the same shared profile as the hub page, so the pop-up's first request carries the
    // same cookies.
    PopupCatcher(std::function<void(const QUrl&)> take, QObject* parent)
        : QWebEnginePage(webProfile(), parent), take_(std::move(take)) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        // Only the first main-frame address other than about:blank is taken, once, and then the
        // catcher deletes itself. Every navigation is refused, so the pop-up never loads anything.
        if (isMainFrame && !done_ && !isBlank(url)) {
            done_ = true;
            take_(url);
            deleteLater();
        }
        return false;
    }

private:
    std::function<void(const QUrl&)> take_;
    bool done_ = false;
};

class HubWebPage : public QWebEnginePage {
public:
    HubWebPage(std::function<void(const QUrl&)> refused, std::function<void(const QUrl&)> popup,
               QObject* parent)
        : QWebEnginePage(webProfile(), parent), refused_(std::move(refused)),
          popup_(std::move(popup)) {
        // Certificate errors are decided by judgeCertificate.
        connect(this, &QWebEnginePage::certificateError, this, &judgeCertificate);
        QWebEngineSettings* s = settings();
        s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
        // With Chromium's error page off, a network failure reaches loadingFailed(), which shows
        // the offline panel instead.
        s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        // Videos on hub pages may start without a click.
        s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
        QWebEngineScript guard;
        guard.setName(QStringLiteral("korvex-link-guard"));
        guard.setSourceCode(QString::fromLatin1(kScriptLinkGuard));
        // The guard is inserted before any page script runs, in every frame, and in the
        // application world that page scripts cannot reach.
        guard.setInjectionPoint(QWebEngineScript::DocumentCreation);
        guard.setWorldId(QWebEngineScript::ApplicationWorld);
        guard.setRunsOnSubFrames(true);
        scripts().insert(guard);
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        // The frame kind is ignored, so a subframe with a refused scheme is also blocked and
        // reported through refused_.
        if (isNavigableScheme(url.scheme()) || isBlank(url))
            return true;
        refused_(url);
        return false;
    }
    QWebEnginePage* createWindow(WebWindowType) override {
        // Every new window, tab or dialog becomes a catcher owned by this page. Its address goes
        // to popup_, and HubPage::popup loads it into the same view.
        return new PopupCatcher(popup_, this);
    }
    // The page's console output is dropped.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                  const QString&) override {}

private:
    std::function<void(const QUrl&)> refused_;
    std::function<void(const QUrl&)> popup_;
};

// A square 36 px icon button whose text is one glyph and whose hint is the tooltip.
QToolButton* barButton(QWidget* parent, const char* name, QChar glyph, const QString& hint) {
    auto* b = named(new QToolButton(parent), name);
    b->setText(QString(glyph));
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(36, 36);
    return b;
}

} // namespace

HubPage::HubPage(HubFrame frame, HubHooks hooks, Navigator& navigator, HubAddresses addresses,
                 QObject* parent)
    : QObject(parent), frame_(frame), hooks_(std::move(hooks)), navigator_(navigator),
      addresses_(std::move(addresses)) {
    // Without a "hub" notebook page nothing is built and no signal is connected.
    hubPage_ = notebookPage(frame_.main, QStringLiteral("hub"));
    if (!hubPage_)
        return;
    build(hubPage_);
    // pageLeft() runs only when leaving the hub itself. Switches between two other pages do
    // nothing.
    connect(frame_.main, &QStackedWidget::currentChanged, this, [this] {
        if (shown())
            pageEntered();
        else if (wasShown_)
            pageLeft();
    });
}

HubPage::~HubPage() = default;

void HubPage::build(QWidget* page) {
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    topBar_ = named(new QWidget(page), "Panel01");
    topBar_->setAttribute(Qt::WA_StyledBackground);
    topBar_->setFixedHeight(44);
    auto* top = new QHBoxLayout(topBar_);
    top->setContentsMargins(4, 2, 8, 2);
    top->setSpacing(2);
    QToolButton* menuButton = barButton(topBar_, "SpeedButton98", u'\u2630', itext(Text::Menu));
    back_ = barButton(topBar_, "SpeedButton44", u'\u2190', itext(Text::Back));
    forward_ = barButton(topBar_, "SpeedButton45", u'\u2192', itext(Text::Forward));
    homeButton_ = barButton(topBar_, "SpeedButton99", u'\u2302', itext(Text::HubHome));
    title_ = named(new QLabel(topBar_), "Panel01Caption");
    title_->setTextFormat(Qt::PlainText);
    title_->setMinimumWidth(40);
    // An Ignored width policy keeps a long page title from widening the top bar.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    for (QWidget* w : {static_cast<QWidget*>(menuButton), static_cast<QWidget*>(back_),
                       static_cast<QWidget*>(forward_), static_cast<QWidget*>(homeButton_)})
        top->addWidget(w);
    top->addSpacing(8);
    top->addWidget(title_, 1);
    col->addWidget(topBar_);

    // The body starts with only the offline panel. ensureView() inserts the view in front of it at
    // index 0.
    body_ = new QStackedWidget(page);
    offlinePanel_ = named(new QWidget(body_), "HubOffline");
    auto* off = new QVBoxLayout(offlinePanel_);
    off->setContentsMargins(32, 32, 32, 32);
    offlineText_ = named(new QLabel(offlinePanel_), "HubOfflineText");
    offlineText_->setTextFormat(Qt::PlainText); // an address from a page is only ever text
    offlineText_->setWordWrap(true);
    offlineText_->setAlignment(Qt::AlignCenter);
    retry_ = named(new QPushButton(itext(Text::Retry), offlinePanel_), "HubRetry");
    retry_->setCursor(Qt::PointingHandCursor);
    off->addStretch(1);
    off->addWidget(offlineText_);
    off->addWidget(retry_, 0, Qt::AlignHCenter);
    off->addStretch(2);
    body_->addWidget(offlinePanel_);
    col->addWidget(body_, 1);

    descriptionPanel_ = named(new QWidget(page), "Panel80");
    auto* desc = new QVBoxLayout(descriptionPanel_);
    desc->setContentsMargins(8, 4, 8, 4);
    auto* descHead = new QHBoxLayout;
    videoTitle_ = named(new QLabel(descriptionPanel_), "Label89");
    videoTitle_->setTextFormat(Qt::PlainText);
    videoTitle_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* descClose = barButton(descriptionPanel_, "HubDescriptionClose", u'\u2715', itext(Text::Description));
    descHead->addWidget(videoTitle_, 1);
    descHead->addWidget(descClose);
    desc->addLayout(descHead);
    description_ = named(new QPlainTextEdit(descriptionPanel_), "Memo6");
    description_->setReadOnly(true);
    description_->setFixedHeight(90);
    desc->addWidget(description_);
    descriptionPanel_->hide();
    col->addWidget(descriptionPanel_);

    stationBar_ = named(new QWidget(page), "Panel974");
    stationBar_->setAttribute(Qt::WA_StyledBackground);
    auto* bar = new QHBoxLayout(stationBar_);
    bar->setContentsMargins(8, 4, 8, 4);
    QLabel* hint = named(new QLabel(itext(Text::DirectoryHint), stationBar_), "Label974");
    hint->setTextFormat(Qt::PlainText);
    hint->setProperty("muted", true);
    hint->setWordWrap(true);
    stationButton_ = named(new QPushButton(itext(Text::AddStation), stationBar_), "Button44");
    stationButton_->setCursor(Qt::PointingHandCursor);
    bar->addWidget(hint, 1);
    bar->addWidget(stationButton_);
    stationButton_->hide();
    stationBar_->hide();
    col->addWidget(stationBar_);

    status_ = named(new QLabel(page), "Label125");
    status_->setTextFormat(Qt::PlainText);
    status_->setProperty("muted", true);
    status_->setContentsMargins(8, 2, 8, 2);
    status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    col->addWidget(status_);

    menu_ = named(new QMenu(body_), "menuweb");
    // Each context-menu action is named so it can be found by its object name.
    const auto action = [this](const char* name, const QString& caption, auto run) {
        QAction* a = menu_->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, run);
    };
    const auto pageAction = [this](QWebEnginePage::WebAction a) {
        // view_ is checked when the action runs, because the view is created only on the first
        // load.
        return [this, a] {
            if (view_)
                view_->triggerPageAction(a);
        };
    };
    action("a1", itext(Text::Forward), pageAction(QWebEnginePage::Forward));
    action("c3", itext(Text::Copy), pageAction(QWebEnginePage::Copy));
    action("c4", itext(Text::Paste), pageAction(QWebEnginePage::Paste));
    action("c5", itext(Text::Cut), pageAction(QWebEnginePage::Cut));
    action("d12", itext(Text::Delete), [this] {
        // Delete goes through the page's editing command, run in the application world.
        if (view_)
            view_->page()->runJavaScript(QStringLiteral("document.execCommand('delete')"),
                                         QWebEngineScript::ApplicationWorld);
    });
    connect(menuButton, &QToolButton::clicked, this, [this] { navigator_.openMainMenu(); });
    connect(back_, &QToolButton::clicked, this, [this] {
        if (view_)
            view_->back();
    });
    connect(forward_, &QToolButton::clicked, this, [this] {
        if (view_)
            view_->forward();
    });
    connect(homeButton_, &QToolButton::clicked, this, &HubPage::home);
    connect(retry_, &QPushButton::clicked, this, [this] {
        // Retry loads the address that failed for lack of network, or the default address when
        // none failed.
        load(failedAddress_.isValid() ? failedAddress_ : defaultAddress_);
    });
    connect(stationButton_, &QPushButton::clicked, this, [this] {
        if (hooks_.reopenStationOffer)
            hooks_.reopenStationOffer();
    });
    connect(descClose, &QToolButton::clicked, descriptionPanel_, &QWidget::hide);

}

// The view is created once. Without a body it is never created, and page() stays null.
void HubPage::ensureView() {
    if (view_ || !body_)
        return;
    view_ = named(new QWebEngineView(body_), "Chromium1");
    // The web page is owned by the view. Refused addresses leave as the refused() signal, and
    // pop-up addresses come back into popup().
    auto* web = new HubWebPage([this](const QUrl& u) { Q_EMIT refused(u); },
                               [this](const QUrl& u) { popup(u); }, view_);
    view_->setPage(web);
    body_->insertWidget(0, view_);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // While the description panel shows, the right-click menu does not open.
        if (!descriptionShown())
            menu_->popup(view_->mapToGlobal(at));
    });

    connect(view_, &QWebEngineView::urlChanged, this, &HubPage::addressChanged);
    connect(view_, &QWebEngineView::titleChanged, this, &HubPage::titleChanged);
    connect(web, &QWebEnginePage::linkHovered, status_, [this](const QString& link) {
        status_->setText(link);
    });
    connect(web, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus)
            return;
        const auto domain = info.errorDomain();
        // Only connection and DNS errors count as having no network. Other failed loads are passed
        // on with noNetwork false, and loadingFailed() ignores them.
        loadingFailed(info.url(), domain == QWebEngineLoadingInfo::ConnectionErrorDomain ||
                                      domain == QWebEngineLoadingInfo::DnsErrorDomain);
    });
    connect(web, &QWebEnginePage::fullScreenRequested, this,
            [this](QWebEngineFullScreenRequest request) {
                // Every full-screen request from the page is accepted. The window change itself is
                // left to the fullScreen hook.
                request.accept();
                fullScreenRequested(request.toggleOn());
            });
    // One profile serves every browser of the player: only this page's downloads are judged
    // here; the others are refused by not being accepted.
    connect(webProfile(), &QWebEngineProfile::downloadRequested, this,
            [this](QWebEngineDownloadRequest* request) {
                // Before ensureView() runs, page() is null and no request can match it.
                if (request->page() != page())
                    return;
                const QUrl address = request->url();
                // The browser never saves the file: the download is cancelled at once, and only
                // its address goes on to download().
                request->cancel();
                download(address);
            });
    // A page's sound is the page's own: the player keeps its own out of the way.
    connect(web, &QWebEnginePage::recentlyAudibleChanged, this, [this](bool audible) {
        // Sound only sets the flag. streamStarted() clears it.
        if (audible)
            mediaFlag_ = true;
    });
}

QWebEnginePage* HubPage::page() const {
    return view_ ? view_->page() : nullptr;
}

bool HubPage::shown() const {
    return hubPage_ && frame_.main && frame_.main->currentWidget() == hubPage_;
}

bool HubPage::offline() const {
    return body_ && body_->currentWidget() == offlinePanel_;
}

bool HubPage::stationBarShown() const {
    return stationBar_ && !stationBar_->isHidden();
}

bool HubPage::descriptionShown() const {
    return descriptionPanel_ && !descriptionPanel_->isHidden();
}

QString HubPage::language() const {
    const QString l = hooks_.language ? hooks_.language() : QString();
    // With no language hook, or an empty answer, "eng" is used.
    return l.isEmpty() ? QStringLiteral("eng") : l;
}

// ---- showing and leaving ----

void HubPage::show(const QString& caption) {
    if (!hubPage_)
        return;
    navigator_.closeSidePanel();
    // The page and title to go back to are remembered only when coming in from another page. A
    // second show() while the hub is showing keeps the earlier way back.
    if (!shown()) {
        navigator_.rememberPage(activeNotebookPage(frame_.main), navigator_.headerTitle());
        selectNotebookPage(frame_.main, QStringLiteral("hub"));
    }
    // An empty caption keeps the current header title.
    if (!caption.isEmpty())
        navigator_.setHeaderTitle(caption);
    back_->show();
    forward_->show();
}

void HubPage::pageEntered() {
    wasShown_ = true;
    if (frame_.header) {
        // The header's visibility is recorded before it is hidden, so pageLeft() shows it again
        // only when it was shown before.
        headerWasShown_ = !frame_.header->isHidden();
        frame_.header->hide();
    }
    QWebEnginePage* p = page();
    if (p && p->lifecycleState() != QWebEnginePage::LifecycleState::Active) {
        // Chromium reloads the page it had (the last address) as it becomes active again.
        p->setLifecycleState(QWebEnginePage::LifecycleState::Active);
    }
    if (pendingAddress_.isValid())
        load(std::exchange(pendingAddress_, QUrl()));
    // The window caption is set only when the title is known and no player bar is showing.
    if (hooks_.setWindowCaption && !title_->text().isEmpty() &&
        (!frame_.playerBar || frame_.playerBar->isHidden()))
        hooks_.setWindowCaption(title_->text() + QStringLiteral(" - ") + kProgramName);
}

void HubPage::pageLeft() {
    wasShown_ = false;
    if (frame_.header && headerWasShown_)
        frame_.header->show();
    // The player bar is shown on leaving whatever its state was, and the caption is cleared.
    if (frame_.playerBar)
        frame_.playerBar->show();
    if (hooks_.setWindowCaption)
        hooks_.setWindowCaption(QString());
    if (pageFullScreen_)
        fullScreenLeft();
    // Nothing of the page goes on behind another page: once the view is hidden the page is
    // discarded (its renderer ends; the address stays for the way back).
    QTimer::singleShot(0, this, [this] {
        QWebEnginePage* p = page();
        if (!p || shown() || p->lifecycleState() == QWebEnginePage::LifecycleState::Discarded)
            return;
        if (p->isVisible()) {
            qCInfo(lcHub) << "hub page still visible, frozen instead of discarded";
            p->setLifecycleState(QWebEnginePage::LifecycleState::Frozen);
            return;
        }
        p->setLifecycleState(QWebEnginePage::LifecycleState::Discarded);
    });
}

void HubPage::load(const QUrl& address) {
    // A valid address whose scheme is neither navigable nor about:blank (or any valid address when
    // there is no body) is reported through refused(). An invalid address is dropped silently.
    if (!body_ || !(isNavigableScheme(address.scheme()) || isBlank(address))) {
        if (address.isValid())
            Q_EMIT refused(address);
        return;
    }
    ensureView();
    // A successful load also replaces the offline panel with the view.
    body_->setCurrentWidget(view_);
    // A frozen or discarded page is not woken while the hub is hidden. Only the latest such
    // address is kept, and pageEntered() loads it. While the hub is shown, the page is activated
    // first.
    if (page()->lifecycleState() != QWebEnginePage::LifecycleState::Active) {
        if (!shown()) {
            pendingAddress_ = address;
            return;
        }
        page()->setLifecycleState(QWebEnginePage::LifecycleState::Active);
    }
    view_->setUrl(address);
}

// ---- commands ----

void HubPage::hubMenu(const QString& caption) {
    if (hooks_.stopPlayback)
        hooks_.stopPlayback();
    show(caption);
    if (frame_.playerBar)
        frame_.playerBar->hide();
    // The home page loads only when nothing has loaded, is loading or is pending, so reopening the
    // hub keeps the page the user left.
    if (title_->text().isEmpty() && !lastAddress_.isValid() && !pendingAddress_.isValid())
        home();
}

void HubPage::hubButton(const QString& caption) {
    setStationBar(false, false);
    descriptionPanel_->hide();
    show(caption.isEmpty() ? itext(Text::Hub) : caption);
    mediaFlag_ = true;
    // The player bar and station bar follow the last address: the player bar shows for Google
    // Play, and the station bar shows for a radio directory, without its button.
    const bool directory = addresses_.isRadioDirectory(lastAddress_);
    if (frame_.playerBar)
        frame_.playerBar->setVisible(addresses_.isGooglePlay(lastAddress_));
    setStationBar(directory, false);
    // A hub without a page title and with nothing pending starts on the vendor's hub page. That
    // page also becomes the default that Retry falls back to.
    if (title_->text().isEmpty() && !pendingAddress_.isValid()) {
        defaultAddress_ = addresses_.vendorHub(language());
        if (frame_.playerBar)
            frame_.playerBar->hide();
        setStationBar(false, false);
        load(defaultAddress_);
    }
}

void HubPage::home() {
    // The home page also becomes the address that Retry uses when no failed address is held.
    defaultAddress_ = addresses_.vendorHub(language());
    if (frame_.playerBar)
        frame_.playerBar->hide();
    load(defaultAddress_);
}

void HubPage::youTubeSearch(const QString& text, bool asDefault) {
    setStationBar(false, false);
    descriptionPanel_->hide();
    show(itext(Text::Hub));
    const QUrl address = addresses_.youTubeSearch(text);
    // With asDefault the search becomes the page that Retry falls back to.
    if (asDefault)
        defaultAddress_ = address;
    load(address);
}

void HubPage::youTubeTv(const QString& caption) {
    if (hooks_.stopPlayback)
        hooks_.stopPlayback();
    setStationBar(false, false);
    descriptionPanel_->hide();
    show(caption);
    load(addresses_.youTubeTv());
    // The player bar is hidden after the load starts.
    if (frame_.playerBar)
        frame_.playerBar->hide();
}

void HubPage::googlePlay(const QString& artist) {
    setStationBar(false, false);
    descriptionPanel_->hide();
    show(itext(Text::Hub));
    // The search includes the language part and becomes the Retry default.
    defaultAddress_ = addresses_.googlePlaySearch(artist);
    load(defaultAddress_);
}

void HubPage::openDirectory(const QUrl& home, const QString& caption) {
    descriptionPanel_->hide();
    show(caption);
    // The station bar shows without its button until a download offers a station.
    setStationBar(true, false);
    load(home);
}

void HubPage::playVideo(const QUrl& address, const QString& title, const QString& text) {
    // An invalid address stops nothing and leaves the shown page as it is.
    if (!address.isValid())
        return;
    if (hooks_.stopPlayback)
        hooks_.stopPlayback();
    setStationBar(false, false);
    descriptionPanel_->hide();
    show(title);
    load(address);
    // The description is set after the load, and the panel shows only for text that is not blank.
    setDescription(title, text);
}

void HubPage::streamStarted() {
    // Runs only while the hub is hidden, has a view and has the media flag set. Clearing the flag
    // means later streams leave the page alone until an address change, audible sound or
    // hubButton() sets it again.
    if (shown() || !mediaFlag_ || !view_)
        return;
    mediaFlag_ = false;
    const QUrl quiet = addresses_.vendorHubQuiet(language());
    if (!page())
        return;
    if (page()->lifecycleState() == QWebEnginePage::LifecycleState::Active) {
        // An active page is sent to the quiet hub page at once.
        view_->setUrl(quiet);
        return;
    }
    // A discarded page plays nothing; it comes back on the quiet page instead of the old one.
    pendingAddress_ = quiet;
}

void HubPage::fullScreenLeft() {
    if (!pageFullScreen_)
        return;
    pageFullScreen_ = false;
    // The page's own full-screen mode is ended through its ExitFullScreen action. The flag is
    // cleared first, so the page's request to leave full screen does not reach this method again.
    if (page())
        page()->triggerAction(QWebEnginePage::ExitFullScreen);
}

// ---- browser events ----

void HubPage::addressChanged(const QUrl& address) {
    // Addresses are ignored while the hub is hidden, and so is about:blank, so lastAddress_ only
    // ever holds a navigable address.
    if (!shown() || !isNavigableScheme(address.scheme()))
        return;
    lastAddress_ = address;
    mediaFlag_ = true;
    if (addresses_.isGooglePlay(address)) {
        if (frame_.playerBar)
            frame_.playerBar->show();
        setStationBar(false, false);
    } else {
        if (frame_.playerBar)
            frame_.playerBar->hide();
        const bool directory = addresses_.isRadioDirectory(address);
        // Within a radio directory the station button keeps its visibility, so an offered station
        // stays offered while the user browses there.
        setStationBar(directory, directory && !stationButton_->isHidden());
        // Any page other than Google Play stops the player's own playback.
        if (hooks_.stopPlayback)
            hooks_.stopPlayback();
    }
    Q_EMIT addressReached(address);
}

void HubPage::titleChanged(const QString& title) {
    if (!shown())
        return;
    title_->setText(title);
    if (hooks_.setWindowCaption && (!frame_.playerBar || frame_.playerBar->isHidden()))
        hooks_.setWindowCaption(title.isEmpty() ? QString()
                                                : title + QStringLiteral(" - ") + kProgramName);
}

void HubPage::loadingFailed(const QUrl& address, bool noNetwork) {
    if (!noNetwork)
        return; // a page that fails otherwise is the site's business
    // The failed address is kept for Retry. The label is plain text, so the address shows as
    // typed.
    failedAddress_ = address;
    offlineText_->setText(itext(Text::NoConnection) + QStringLiteral("\n\n") +
                          address.toDisplayString());
    body_->setCurrentWidget(offlinePanel_);
}

void HubPage::popup(const QUrl& address) {
    // Pop-ups are ignored while the hub is hidden or a video description shows.
    if (!shown() || descriptionShown())
        return;
    load(address);
}

void HubPage::download(const QUrl& address) {
    // A download is taken as a station only while a radio directory's station bar shows and no
    // description does. The log leaves out the address's query.
    if (!stationBarShown() || descriptionShown() || !isNavigableScheme(address.scheme())) {
        qCInfo(lcHub) << "download refused:" << address.toDisplayString(QUrl::RemoveQuery);
        return;
    }
    if (hooks_.offerStation)
        hooks_.offerStation(address);
    stationButton_->show();
}

void HubPage::fullScreenRequested(bool on) {
    navigator_.closeSidePanel();
    // The state is remembered so that pageLeft() can end the page's full screen.
    pageFullScreen_ = on;
    if (hooks_.fullScreen)
        hooks_.fullScreen(on);
}

void HubPage::setStationBar(bool shown, bool buttonShown) {
    stationBar_->setVisible(shown);
    // The button shows only while its bar does.
    stationButton_->setVisible(shown && buttonShown);
}

void HubPage::setDescription(const QString& title, const QString& text) {
    videoTitle_->setText(title);
    description_->setPlainText(text);
    // Text that is only whitespace keeps the panel hidden, though it is still stored.
    descriptionPanel_->setVisible(!text.trimmed().isEmpty());
}

} // namespace korvex
