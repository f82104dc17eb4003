/*
 * A stay-on-top window that turns a search phrase into lyrics text. findLyrics resets it to the
 * loading view, and a single-shot timer then shows the choice of sites. chooseSite loads that
 * site's search address in the embedded browser, and onAddressChanged shows the take button
 * whenever the address is one the site counts as a lyrics page. takeLyrics fetches that page and
 * finishTake either hides the window and emits lyricsTaken or leaves a notice. Each take gets a
 * serial number; a new take, cancelFetch, hiding and destruction raise takeSerial_, so the answer
 * of a take given up is dropped.
 */
#include "pages/lyrics/lyrics_window.h"

#include "core/lang/interface_texts.h"
#include "pages/lyrics/log.h"
#include "pages/lyrics/lyrics_browser_page.h"
#include "pages/web/web_profile.h"
#include "ui/named_widget.h"
#include "ui/notebook_pages.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QHideEvent>
#include <QLabel>
#include <QNetworkReply>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QToolButton>
#include <QWebEngineHistory>
#include <QWebEngineView>

namespace korvex {
namespace {

// Texts of the window that the language files hold from 510 on.
constexpr int kNoLyricsText = 510;
constexpr int kFetchFailedText = 511;

// How long the loading view stays after findLyrics before the site choice appears, unless a take
// is fetching by then.
constexpr int kChoiceDelayMs = 2000;

} // namespace

LyricsWindow::LyricsWindow(const ServiceConfig& config, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), config_(config) {
    setObjectName(QStringLiteral("Formlyrics"));
    resize(555, 452);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    buildTopBar();
    buildViews();
    buildBottomBar();

    choiceTimer_.setObjectName(QStringLiteral("Timer1"));
    choiceTimer_.setSingleShot(true);
    choiceTimer_.setInterval(kChoiceDelayMs);
    // The timer is started only by findLyrics and stopped by chooseSite, so a site picked within
    // the delay is not overridden by the choice view.
    connect(&choiceTimer_, &QTimer::timeout, this, [this] {
        if (!fetching())
            showView(kChoiceView);
    });
    applyTexts();
    showView(kChoiceView);
}

LyricsWindow::~LyricsWindow() {
    // Raises the serial and aborts a running reply, so a late answer finds a stale serial and is
    // ignored.
    cancelFetch();
}

void LyricsWindow::buildTopBar() {
    auto* bar = named(new QWidget(this), "Panel1");
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 6, 8, 6);
    backButton_ = named(new QToolButton(bar), "SpeedButton1");
    backButton_->setText(QStringLiteral("\u2190"));
    backButton_->setAutoRaise(true);
    backButton_->setCursor(Qt::PointingHandCursor);
    backButton_->hide();
    title_ = named(new QLabel(bar), "Label6");
    title_->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 600;"));
    row->addWidget(backButton_);
    row->addWidget(title_, 1);
    // The constructor's QVBoxLayout stacks the bars in build order: top bar, views, bottom bar.
    layout()->addWidget(bar);
    connect(backButton_, &QToolButton::clicked, this, &LyricsWindow::back);
}

void LyricsWindow::buildViews() {
    views_ = named(new QStackedWidget(this), "Notebook1");
    layout()->addWidget(views_);
    // The cast holds because the constructor installed a QVBoxLayout; stretch 1 gives the views
    // all spare height.
    static_cast<QBoxLayout*>(layout())->setStretchFactor(views_, 1);

    browser_ = named(new QWebEngineView, "Chromium1");
    // The player's one browser profile: the sites' cookies are kept as a browser keeps them.
    browser_->setPage(new LyricsBrowserPage(webProfile(), browser_));
    browser_->setContextMenuPolicy(Qt::NoContextMenu);
    addNotebookPage(views_, QString::fromLatin1(kBrowserView), browser_);
    connect(browser_, &QWebEngineView::urlChanged, this, &LyricsWindow::onAddressChanged);

    auto* loading = new QWidget;
    auto* lcol = new QVBoxLayout(loading);
    lcol->addStretch(1);
    loadingText_ = named(new QLabel(loading), "LyricsLoadingText");
    loadingText_->setAlignment(Qt::AlignCenter);
    auto* marquee = named(new QProgressBar(loading), "LyricsMarquee");
    marquee->setRange(0, 0); // runs without an end
    marquee->setTextVisible(false);
    marquee->setFixedWidth(220);
    lcol->addWidget(loadingText_);
    lcol->addWidget(marquee, 0, Qt::AlignHCenter);
    lcol->addStretch(1);
    addNotebookPage(views_, QString::fromLatin1(kLoadingView), loading);

    auto* choice = new QWidget;
    auto* ccol = new QVBoxLayout(choice);
    ccol->setContentsMargins(32, 24, 32, 24);
    ccol->setSpacing(12);
    heading_ = named(new QLabel(choice), "Label7");
    heading_->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 600;"));
    heading_->setWordWrap(true);
    azButton_ = named(new QPushButton(choice), "Button2");
    lwButton_ = named(new QPushButton(choice), "Button3");
    russianLine_ = named(new QLabel(choice), "Label8");
    russianLine_->setWordWrap(true);
    russianLine_->setProperty("muted", true);
    for (QPushButton* b : {azButton_, lwButton_}) {
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumHeight(36);
    }
    ccol->addStretch(1);
    ccol->addWidget(heading_);
    ccol->addWidget(azButton_);
    ccol->addWidget(lwButton_);
    ccol->addWidget(russianLine_);
    ccol->addStretch(2);
    addNotebookPage(views_, QString::fromLatin1(kChoiceView), choice);
    connect(azButton_, &QPushButton::clicked, this, [this] { chooseSite(LyricsSite::AzLyrics); });
    connect(lwButton_, &QPushButton::clicked, this,
            [this] { chooseSite(LyricsSite::Lyricsworld); });
}

void LyricsWindow::buildBottomBar() {
    auto* bar = named(new QWidget(this), "Panel2");
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 6, 8, 6);
    noticeLabel_ = named(new QLabel(bar), "LyricsNotice");
    // Plain text keeps an error message from the network from being read as rich text.
    noticeLabel_->setTextFormat(Qt::PlainText);
    noticeLabel_->setWordWrap(true);
    noticeLabel_->hide();
    takeButton_ = named(new QPushButton(bar), "Button1");
    takeButton_->setCursor(Qt::PointingHandCursor);
    takeButton_->setProperty("accent", true);
    takeButton_->hide();
    row->addWidget(noticeLabel_, 1);
    row->addStretch(0);
    row->addWidget(takeButton_);
    layout()->addWidget(bar);
    connect(takeButton_, &QPushButton::clicked, this, &LyricsWindow::takeLyrics);
}

void LyricsWindow::applyTexts() {
    setWindowTitle(itext(252));
    title_->setText(itext(252));
    loadingText_->setText(itext(249));
    heading_->setText(itext(256));
    russianLine_->setText(itext(258));
    azButton_->setText(itext(257) + QStringLiteral(" AZLyrics"));
    lwButton_->setText(itext(257) + QStringLiteral(" Lyricsworld (RU)"));
    takeButton_->setText(itext(251));
}

QString LyricsWindow::view() const {
    return activeNotebookPage(views_);
}

QString LyricsWindow::notice() const {
    // A hidden label counts as no notice even if it still holds old text.
    return noticeLabel_->isHidden() ? QString() : noticeLabel_->text();
}

void LyricsWindow::showView(const char* name) {
    selectNotebookPage(views_, QString::fromLatin1(name));
}

void LyricsWindow::setNotice(const QString& text) {
    noticeLabel_->setText(text);
    noticeLabel_->setVisible(!text.isEmpty());
}

void LyricsWindow::findLyrics(const QString& words) {
    cancelFetch();
    // simplified collapses runs of whitespace, so "  a \n b " becomes "a b".
    words_ = words.simplified();
    // The texts of the language in use when the window is shown.
    applyTexts();
    // The Lyricsworld button and its line show only when the language folder is "rus"; otherwise
    // only AZLyrics is offered.
    const bool russian = currentLanguageFolder() == QLatin1String("rus");
    lwButton_->setVisible(russian);
    russianLine_->setVisible(russian);

    lyricsPage_.clear();
    setNotice(QString());
    showView(kLoadingView);
    takeButton_->hide();
    backButton_->hide();
    // Clearing the history keeps back from returning to the previous search's pages. The blank
    // load that follows reaches onAddressChanged while the loading view is up, so it does not cut
    // the delay short.
    browser_->history()->clear();
    browser_->setUrl(QUrl(QStringLiteral("about:blank")));
    choiceTimer_.start();

    // Centring on the primary screen happens only when the window appears; a visible window keeps
    // its place.
    if (!isVisible()) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect r = geometry();
            r.moveCenter(screen->availableGeometry().center());
            move(r.topLeft());
        }
    }
    show();
    raise();
    activateWindow();
}

void LyricsWindow::chooseSite(LyricsSite site) {
    const QUrl search = lyricsSearchUrl(config_, site, words_);
    // An invalid search address leaves everything as it was, the running timer included.
    if (!search.isValid())
        return;
    choiceTimer_.stop();
    site_ = site;
    setNotice(QString());
    browser_->setUrl(search);
    showView(kBrowserView);
    backButton_->show();
}

void LyricsWindow::back() {
    // Back is ignored while a page is being fetched.
    if (fetching())
        return;
    takeButton_->hide();
    setNotice(QString());
    // Going back onto about:blank makes onAddressChanged return to the choice view.
    browser_->back();
}

void LyricsWindow::onAddressChanged(const QUrl& url) {
    // The loading view is excluded so that findLyrics's own blank page does not bring the choice
    // early.
    if (view() != QLatin1String(kLoadingView) &&
        url.toString().contains(QLatin1String("about:blank"))) {
        backButton_->hide();
        showView(kChoiceView);
    }
    if (!site_ || fetching())
        return;
    // The take button follows every address change, but lyricsPage_ keeps the last lyrics page
    // even after the browser leaves it.
    if (isLyricsPageUrl(*site_, url)) {
        lyricsPage_ = url;
        takeButton_->show();
    } else {
        takeButton_->hide();
    }
}

void LyricsWindow::takeLyrics() {
    if (fetching() || !site_ || !lyricsPage_.isValid())
        return;
    setNotice(QString());
    takeButton_->hide();
    backButton_->hide();
    showView(kLoadingView);
    LyricsFetchOptions options;
    options.transferTimeoutMs = config_.transferTimeoutMs();
    // Each take gets its own number. If the window is hidden during take 3, the serial becomes 4
    // and the answer carrying 3 is skipped.
    const quint64 serial = ++takeSerial_;
    reply_ = fetchLyricsPage(lyricsPage_, *site_, options, this,
                             [this, serial](const LyricsPageResult& r) {
                                 if (serial == takeSerial_) // not a step given up since
                                     finishTake(r);
                             });
    if (!reply_) {
        // Refused at once (not a web address): the answer comes queued like any other.
        showView(kBrowserView);
        backButton_->show();
    }
}

void LyricsWindow::finishTake(const LyricsPageResult& result) {
    // The reply has finished; forgetting it means a later cancelFetch has nothing to abort.
    reply_ = nullptr;
    showView(kBrowserView);
    backButton_->show();
    switch (result.outcome) {
    case LyricsPageResult::Outcome::Found:
        // On Found the window hides first, then passes the text on in lyricsTaken.
        hide();
        Q_EMIT lyricsTaken(result.lyrics);
        break;
    case LyricsPageResult::Outcome::NotFound:
        setNotice(itext(kNoLyricsText));
        takeButton_->show();
        break;
    case LyricsPageResult::Outcome::Failed:
        qCInfo(lcLyricsPages) << "lyrics page not read:" << result.error;
        setNotice(itext(kFetchFailedText) + result.error);
        // Taking again is offered only while a lyrics page address is kept.
        takeButton_->setVisible(lyricsPage_.isValid());
        break;
    }
    // Emitted for every outcome, after the views and notice are updated.
    Q_EMIT takeFinished(result.outcome);
}

void LyricsWindow::cancelFetch() {
    // The serial rises before the abort, so any answer the abort brings about, or one already
    // queued, no longer matches and is dropped.
    ++takeSerial_;
    if (QNetworkReply* r = reply_.data()) {
        reply_ = nullptr;
        r->abort();
    }
}

void LyricsWindow::hideEvent(QHideEvent* event) {
    // Closing the window gives the page up; nothing reaches the tag editor afterwards.
    if (fetching()) {
        cancelFetch();
        // The hidden window is left on the browser view, not on the loading view of the take given
        // up.
        showView(kBrowserView);
    }
    QWidget::hideEvent(event);
}

} // namespace korvex
