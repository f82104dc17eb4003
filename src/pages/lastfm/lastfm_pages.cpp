/*
 * Builds and drives the Last.fm parts of the library: a bar above the top notebook, the chart
 * view, the artist page with its tabs, and the side page for album covers. Data comes from a
 * LastFmClient through callbacks and, for track lists, from VK's audio search, whose
 * topTracksChanged signal is matched against pending_, the kind of the last search started here.
 * Pictures are fetched on named lanes, decoded on a worker thread, and applied only if the serial
 * they captured is still current. The chart is built once from two requests counted by
 * chartParts_, and the chart playlist is searched one line at a time on a pacing timer.
 */
#include "pages/lastfm/lastfm_pages.h"

#include "core/lang/interface_texts.h"
#include "core/log.h"
#include "core/settings.h"
#include "online/lastfm/chart_page.h"
#include "pages/lastfm/chart_web_page.h"
#include "pages/vk/vk_pages.h"
#include "pages/web/web_profile.h"
#include "ui/named_widget.h"
#include "ui/navigator.h"
#include "ui/notebook_pages.h"

#include <QBuffer>
#include <QFile>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QtConcurrent/QtConcurrentRun>

namespace korvex {

namespace {

// Texts of these pages beyond the load-time table.
namespace Text {
// Indexes passed to itext for the labels, captions and status texts of these pages.
constexpr int Language = 202;
constexpr int Back = 285;
constexpr int ArtistsHeader = 334;
constexpr int TracksHeader = 335;
constexpr int NothingFoundTitle = 364;
constexpr int NothingFound = 365;
constexpr int Tracks = 366;
constexpr int Biography = 367;
constexpr int TopAlbums = 368;
constexpr int AlbumTracks = 369;
constexpr int ChartPlaylist = 370;
constexpr int Building = 372;
constexpr int BuildFailed = 375;
constexpr int Chart = 378;
constexpr int SimilarArtists = 200;
constexpr int FindCover = 328;
constexpr int TakeCover = 329;
constexpr int Cancel = 330;
constexpr int CoverFoundFor = 331;
constexpr int NoUsableCover = 383;
constexpr int NoKey = 600;
constexpr int Failed = 601;
constexpr int BackToChart = 602;
constexpr int BackToLibrary = 603;
constexpr int ChartNotSaved = 604;
constexpr int NoChartYet = 605;
constexpr int LookingForCover = 606;
constexpr int CoverAddresses = 607;
} // namespace Text

// Side in pixels of the artist picture; the artist panel is 12 wider to fit its 6-pixel margins on
// both sides.
constexpr int kPictureSide = 250;
// Icon side of the album and similar-artist tiles; the grid cell adds 24 across and 44 down for
// the caption.
constexpr int kTileSide = 150;
// At most this many similar artists get tiles, even when info_ lists more.
constexpr int kSimilarShown = 5;
// Album pictures shown: all but the last nine of those with a list picture.
constexpr int kAlbumsLeftOut = 9;
// Request lane for the artist picture; loadArtistInfo cancels this lane before asking for a new
// artist.
const QString kArtistLane = QStringLiteral("artist-picture");

// The placeholder while a picture loads: a drawn note on the window's colour.
QPixmap placeholder(int side) {
    // Translucent grey fill (alpha 60 of 255), so the window colour shows through, with the note
    // glyph drawn on top.
    QPixmap p(side, side);
    p.fill(QColor(0x99, 0x99, 0x99, 60));
    QPainter painter(&p);
    QFont f = painter.font();
    // The glyph is a third of the side: for side 250 it is 83 pixels tall.
    f.setPixelSize(side / 3);
    painter.setFont(f);
    painter.setPen(QColor(0x99, 0x99, 0x99));
    painter.drawText(QRect(0, 0, side, side), Qt::AlignCenter, QStringLiteral("\u266B"));
    return p;
}

QPixmap fitted(const QImage& image, int side) {
    // Scales within a square keeping proportions: a 600x400 image with side 200 becomes 200x133.
    return QPixmap::fromImage(image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Decodes picture bytes with a cap on the picture's size, off the UI thread.
QImage decodePicture(const QByteArray& bytes) {
    // Runs on a thread pool through QtConcurrent, so it touches only its own buffer and reader.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // reader.size() reads the size from the header, so an oversized picture is refused before its
    // pixels are decoded; an invalid size falls through to read().
    const QSize size = reader.size();
    // Either side above 8000 pixels gives a null image, which every caller treats like a failed
    // load.
    if (size.isValid() && (size.width() > 8000 || size.height() > 8000))
        return {};
    return reader.read();
}

// Checkable and auto-exclusive, so checking one tab button unchecks the others in the same parent.
QPushButton* tabButton(QWidget* parent, const char* name) {
    auto* b = named(new QPushButton(parent), name);
    b->setFlat(true);
    b->setCheckable(true);
    b->setAutoExclusive(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Text-only, raised only under the mouse (autoRaise), and never taking keyboard focus.
QToolButton* barButton(QWidget* parent, const char* name) {
    auto* b = named(new QToolButton(parent), name);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Moves everything a page's layout holds into `target`'s column, and removes the old layout.
void moveContent(QWidget* page, QVBoxLayout* target) {
    QLayout* old = page->layout();
    if (!old)
        return;
    // takeAt(0) empties the old layout front to back, so target gets the items in their original
    // order.
    while (QLayoutItem* item = old->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Widgets asking for vertical stretch, and tables, get stretch 1 so they take the
            // spare height; every other widget gets 0.
            target->addWidget(w, w->sizePolicy().verticalStretch() > 0 || qobject_cast<QTableView*>(w) ? 1 : 0);
            // Only the layout item wrapper is deleted; the widget itself is reparented by
            // addWidget.
            delete item;
        } else if (QLayout* l = item->layout()) {
            // A nested layout must lose its parent before another layout can adopt it.
            l->setParent(nullptr);
            target->addLayout(l);
        } else {
            // Spacers and other items move as they are, owned by target from here on.
            target->addItem(item);
        }
    }
    // Deleting the emptied layout lets the caller give the page a new top-level layout.
    delete old;
}

} // namespace

// Parented to the window, so it lives as long as the window; the client is owned by this object.
LastFmPages::LastFmPages(QWidget* window, LastFmFrame frame, LastFmHooks hooks, Navigator& navigator,
                         ProgramSettings& settings, VkPages& vk, LastFmConfig config)
    : QObject(window),
      window_(window),
      frame_(std::move(frame)),
      hooks_(std::move(hooks)),
      nav_(navigator),
      settings_(settings),
      vk_(vk),
      client_(new LastFmClient(std::move(config), this)) {
    // build makes the widgets that applyTexts captions; a page missing from the frame leaves its
    // widgets null, which applyTexts checks for.
    build();
    applyTexts();
    // Every VK top search ends here; pending_ tells which of this object's searches the result
    // belongs to.
    connect(&vk_.audio(), &VkAudio::topTracksChanged, this, &LastFmPages::topTracksArrived);
    if (frame_.chartEntry)
        connect(frame_.chartEntry, &QAbstractButton::clicked, this, [this] {
            // Titled as the main menu's entry.
            showChart();
            // The header takes the entry's own caption instead of the chart button's set by
            // showChart, and returnTitle_ is refreshed to match.
            nav_.setHeaderTitle(frame_.chartEntry->text());
            returnTitle_ = nav_.headerTitle();
        });
    // The main search box on the artist page searches VK for the artist and the words.
    const auto search = [this] {
        // Acts only while the library shows the top page's music tab and the box has words;
        // elsewhere this handler does nothing.
        if (!frame_.search || activeNotebookPage(frame_.library) != u"top" ||
            activeNotebookPage(frame_.top) != u"music" || frame_.search->text().trimmed().isEmpty())
            return;
        tracksTab_->setText(itext(Text::AlbumTracks));
        // Example: artist_ "QUEEN" and words "live" search for "QUEEN live"; Pending::None means
        // an empty result leaves the page as it is.
        runTopSearch(artist_ + u' ' + frame_.search->text().trimmed(), Pending::None);
        artistTabs_->setCurrentIndex(0);
    };
    if (frame_.searchButton)
        connect(frame_.searchButton, &QAbstractButton::clicked, this, search);
    if (frame_.search)
        connect(frame_.search, &QLineEdit::returnPressed, this, search);
}

LastFmPages::~LastFmPages() = default;

// ---------------------------------------------------------------- building

void LastFmPages::build() {
    // The bar goes into the column of the top notebook's parent; each builder is skipped when its
    // page is missing.
    if (QWidget* topPage = frame_.top ? frame_.top->parentWidget() : nullptr)
        buildBar(topPage);
    if (QWidget* p = notebookPage(frame_.top, QStringLiteral("artist")))
        buildChartView(p);
    if (QWidget* p = notebookPage(frame_.top, QStringLiteral("music")))
        buildArtistPage(p);
    if (QWidget* p = notebookPage(frame_.side, QStringLiteral("addcover")))
        buildCoverPage(p);
    // The pacing timer runs the chart playlist: each 100 ms tick fills the pacing bar by 10, so
    // one line is searched about every second.
    pacingTimer_ = named(new QTimer(this), "Timercreatepl");
    pacingTimer_->setInterval(100);
    connect(pacingTimer_, &QTimer::timeout, this, &LastFmPages::chartTick);
}

void LastFmPages::buildBar(QWidget* topPage) {
    // Without a vertical layout on the parent there is nowhere to insert the bar, and every bar
    // pointer stays null.
    auto* col = qobject_cast<QVBoxLayout*>(topPage->layout());
    if (!col)
        return;
    bar_ = named(new QWidget(topPage), "Panel107bar");
    auto* row = new QHBoxLayout(bar_);
    row->setContentsMargins(8, 4, 8, 4);
    chartButton_ = barButton(bar_, "label169");
    playlistButton_ = barButton(bar_, "TOPPl");
    chartBack_ = barButton(bar_, "vktopmenuback");
    libraryBack_ = barButton(bar_, "artistwebback");
    // Both back buttons start hidden; chartLinkClicked, openArtist and backToLibrary decide which
    // one shows.
    chartBack_->hide();
    libraryBack_->hide();
    statusCaption_ = named(new QLabel(bar_), "Panel168");
    statusCaption_->setTextFormat(Qt::PlainText);
    statusCaption_->setProperty("muted", true);
    pictureBar_ = named(new QProgressBar(bar_), "PictureBar1");
    pictureBar_->setTextVisible(false);
    pictureBar_->setMaximumWidth(160);
    pictureBar_->hide();
    // Counts 0 to 100 within the wait for one chart line; the picture bar counts the lines
    // started.
    pacingBar_ = named(new QProgressBar(bar_), "ProgressBar5");
    pacingBar_->setRange(0, 100);
    pacingBar_->hide();
    // Holds the shuffled chart lines; it stays hidden and serves as the queue chartTick walks.
    chartList_ = named(new QListWidget(bar_), "ListBoxtoppl");
    chartList_->hide();
    for (QWidget* w : {static_cast<QWidget*>(chartBack_), static_cast<QWidget*>(libraryBack_),
                       static_cast<QWidget*>(chartButton_), static_cast<QWidget*>(playlistButton_)})
        row->addWidget(w);
    row->addStretch(1);
    row->addWidget(statusCaption_);
    row->addWidget(pictureBar_);
    // Index 0 puts the bar above everything already in the column.
    col->insertWidget(0, bar_);
    connect(chartButton_, &QToolButton::clicked, this, &LastFmPages::showChart);
    connect(playlistButton_, &QToolButton::clicked, this, &LastFmPages::chartPlaylist);
    connect(chartBack_, &QToolButton::clicked, this, &LastFmPages::backToChart);
    connect(libraryBack_, &QToolButton::clicked, this, &LastFmPages::backToLibrary);
}

void LastFmPages::buildChartView(QWidget* page) {
    // A notice left by a page that stood here before goes out of sight.
    if (QLayout* old = page->layout()) {
        while (QLayoutItem* item = old->takeAt(0)) {
            if (item->widget())
                item->widget()->hide();
            delete item;
        }
        delete old;
    }
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    // The notice and the view share the column; showChart shows the notice when no key is set.
    chartNotice_ = named(new QLabel(page), "TopChartKeyNotice");
    chartNotice_->setTextFormat(Qt::PlainText);
    chartNotice_->setWordWrap(true);
    chartNotice_->setAlignment(Qt::AlignCenter);
    chartNotice_->setProperty("muted", true);
    chartNotice_->hide();
    col->addWidget(chartNotice_);
    chartView_ = named(new QWebEngineView(page), "Chromium2");
    // The page is parented to the view; ChartWebPage turns off scripts and announces clicked links
    // through linkClicked instead of following them.
    auto* web = new ChartWebPage(webProfile(), chartView_);
    chartView_->setPage(web);
    connect(web, &ChartWebPage::linkClicked, this, &LastFmPages::chartLinkClicked);
    // loadFinished is forwarded as the chartShown signal, true when the page loaded.
    connect(chartView_, &QWebEngineView::loadFinished, this, &LastFmPages::chartShown);
    col->addWidget(chartView_, 1);
}

void LastFmPages::buildArtistPage(QWidget* page) {
    // The VK search row and list already on the page become the tracks tab.
    auto* tracks = new QWidget;
    auto* tracksCol = new QVBoxLayout(tracks);
    tracksCol->setContentsMargins(0, 0, 0, 0);
    moveContent(page, tracksCol);
    // When the first moved item is a layout, it is taken as the paging row and wrapped in a widget
    // so setPagingShown can hide it at once; otherwise paging_ stays null.
    if (tracksCol->count() > 0)
        if (QLayout* row = tracksCol->itemAt(0)->layout()) {
            // The paging row: one widget, so it shows and hides as one.
            paging_ = named(new QWidget(tracks), "Panel92");
            // The row leaves tracksCol before it is set on paging_, since a layout has only one
            // parent.
            row->setParent(nullptr);
            tracksCol->removeItem(row);
            row->setContentsMargins(0, 0, 0, 0);
            paging_->setLayout(row);
            tracksCol->insertWidget(0, paging_);
        }

    // Possible only because moveContent deleted the page's old layout; a widget takes one
    // top-level layout.
    auto* box = new QHBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    artistPanel_ = named(new QWidget(page), "Panel144");
    // 262 pixels: the 250 picture plus the 6-pixel margins on either side.
    artistPanel_->setFixedWidth(kPictureSide + 12);
    auto* side = new QVBoxLayout(artistPanel_);
    side->setContentsMargins(6, 6, 6, 6);
    artistPicture_ = named(new QLabel(artistPanel_), "ImageEnView1");
    artistPicture_->setFixedSize(kPictureSide, kPictureSide);
    artistPicture_->setAlignment(Qt::AlignCenter);
    artistPicture_->setPixmap(placeholder(kPictureSide));
    artistTitle_ = named(new QPushButton(artistPanel_), "Label203");
    artistTitle_->setFlat(true);
    artistTitle_->setProperty("accent", true);
    artistTitle_->setCursor(Qt::PointingHandCursor);
    QFont f = artistTitle_->font();
    // Title 40 percent larger than the default font; clicking it toggles the history list.
    f.setPointSizeF(f.pointSizeF() * 1.4);
    artistTitle_->setFont(f);
    // Artists stepped through from similar tiles; hidden until the title is clicked.
    history_ = named(new QListWidget(artistPanel_), "ListBox4");
    history_->hide();
    auto* tabs = named(new QWidget(artistPanel_), "Panel172");
    auto* tabCol = new QVBoxLayout(tabs);
    tabCol->setContentsMargins(0, 0, 0, 0);
    tracksTab_ = tabButton(tabs, "Label204");
    bioTab_ = tabButton(tabs, "Label205");
    albumsTab_ = tabButton(tabs, "Label206");
    similarTab_ = tabButton(tabs, "Label183");
    for (QPushButton* b : {tracksTab_, bioTab_, albumsTab_, similarTab_})
        tabCol->addWidget(b);
    // The tracks tab starts checked, matching the first notebook page shown.
    tracksTab_->setChecked(true);
    side->addWidget(artistPicture_);
    side->addWidget(artistTitle_);
    side->addWidget(history_, 1);
    side->addWidget(tabs);
    side->addStretch(1);

    // Three pages in order music, bio and more, so setCurrentIndex(0) elsewhere means the tracks
    // page.
    artistTabs_ = named(new QStackedWidget(page), "NotebookTopArtist");
    addNotebookPage(artistTabs_, QStringLiteral("music"), tracks);
    auto* bio = new QWidget;
    auto* bioCol = new QVBoxLayout(bio);
    biography_ = named(new QPlainTextEdit(bio), "Memo14");
    biography_->setReadOnly(true);
    bioCol->addWidget(biography_);
    addNotebookPage(artistTabs_, QStringLiteral("bio"), bio);
    auto* more = new QWidget;
    auto* moreCol = new QVBoxLayout(more);
    // One icon list serves both album and similar-artist tiles; mode_ tells which on activation.
    pictures_ = named(new QListWidget(more), "ImageEnMView13");
    pictures_->setViewMode(QListView::IconMode);
    pictures_->setIconSize(QSize(kTileSide, kTileSide));
    // Cells of 174 by 194 leave room under a 150 tile for a wrapped caption.
    pictures_->setGridSize(QSize(kTileSide + 24, kTileSide + 44));
    pictures_->setResizeMode(QListView::Adjust);
    pictures_->setMovement(QListView::Static);
    pictures_->setWordWrap(true);
    moreCol->addWidget(pictures_);
    addNotebookPage(artistTabs_, QStringLiteral("more"), more);

    box->addWidget(artistPanel_);
    box->addWidget(artistTabs_, 1);

    connect(tracksTab_, &QPushButton::clicked, this, &LastFmPages::showTracksTab);
    connect(bioTab_, &QPushButton::clicked, this, &LastFmPages::showBiographyTab);
    connect(albumsTab_, &QPushButton::clicked, this, &LastFmPages::showAlbumsTab);
    connect(similarTab_, &QPushButton::clicked, this, &LastFmPages::showSimilarTab);
    connect(artistTitle_, &QPushButton::clicked, this, &LastFmPages::toggleHistory);
    // Rows are passed on, and the handlers look the item up again and ignore a missing row.
    connect(history_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { historyChosen(history_->row(item)); });
    connect(pictures_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { pictureActivated(pictures_->row(item)); });
}

void LastFmPages::buildCoverPage(QWidget* page) {
    // The page's existing column is reused; a page without one gets a new column.
    auto* col = qobject_cast<QVBoxLayout*>(page->layout());
    if (!col)
        col = new QVBoxLayout(page);
    auto* caption = named(new QLabel(page), "CoverFoundCaption");
    caption->setTextFormat(Qt::PlainText);
    caption->setText(itext(Text::CoverFoundFor));
    coverArtist_ = named(new QLabel(page), "Label179");
    coverAlbum_ = named(new QLabel(page), "Label180");
    for (QLabel* l : {coverArtist_, coverAlbum_}) {
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
    }
    coverView_ = named(new QLabel(page), "ImageEnView7");
    // A 200 square view; findCover scales the found picture into it.
    coverView_->setFixedSize(200, 200);
    coverView_->setAlignment(Qt::AlignCenter);
    coverAddresses_ = named(new QPlainTextEdit(page), "Memo13");
    coverAddresses_->setReadOnly(true);
    coverAddresses_->setPlaceholderText(itext(Text::CoverAddresses));
    coverAddresses_->setMaximumHeight(80);
    // Disabled until a usable picture arrives.
    takeCover_ = namedButton(page, "Button62", Text::TakeCover);
    auto* cancel = namedButton(page, "Button63", Text::Cancel);
    col->addWidget(caption);
    col->addWidget(coverArtist_);
    col->addWidget(coverAlbum_);
    col->addWidget(coverView_, 0, Qt::AlignHCenter);
    col->addWidget(coverAddresses_);
    col->addWidget(takeCover_);
    col->addWidget(cancel);
    col->addStretch(1);
    connect(takeCover_, &QPushButton::clicked, this, &LastFmPages::takeCover);
    connect(cancel, &QPushButton::clicked, this, &LastFmPages::cancelCover);
}

// Each group is set only if its widgets were built.
void LastFmPages::applyTexts() {
    if (chartButton_) {
        chartButton_->setText(itext(Text::Chart));
        playlistButton_->setText(itext(Text::ChartPlaylist));
        chartBack_->setText(QStringLiteral("\u2190 ") + itext(Text::BackToChart));
        libraryBack_->setText(QStringLiteral("\u2190 ") + itext(Text::BackToLibrary));
    }
    if (tracksTab_) {
        tracksTab_->setText(itext(Text::Tracks));
        bioTab_->setText(itext(Text::Biography));
        albumsTab_->setText(itext(Text::TopAlbums));
        similarTab_->setText(itext(Text::SimilarArtists));
    }
    if (chartNotice_)
        chartNotice_->setText(itext(Text::NoKey));
}

// ---------------------------------------------------------------- helpers

void LastFmPages::status(const QString& text) const {
    // Every status also goes to the core log, whether or not a status hook is set.
    qCInfo(lcCore) << "Last.fm pages:" << text;
    if (hooks_.status)
        hooks_.status(text);
}

// Shows a text only the first time: keyNoted_ is set once and never cleared here.
void LastFmPages::noteOnce(const QString& text) {
    if (keyNoted_)
        return;
    keyNoted_ = true;
    status(text);
}

// True when the client has no key set up; the missing-key text reaches the status line only once.
bool LastFmPages::needsKey() {
    if (client_->isSetUp())
        return false;
    noteOnce(itext(Text::NoKey));
    return true;
}

QString LastFmPages::language() const {
    // Language code for Last.fm requests from the interface texts; a blank entry falls back to en.
    const QString code = itext(Text::Language).trimmed();
    return code.isEmpty() ? QStringLiteral("en") : code;
}

void LastFmPages::showTopPage(const QString& view) {
    // Closes the side panel, then selects from the inner notebook outwards: top's view, the
    // library's top page, main's lib page.
    nav_.closeSidePanel();
    selectNotebookPage(frame_.top, view);
    selectNotebookPage(frame_.library, QStringLiteral("top"));
    selectNotebookPage(frame_.main, QStringLiteral("lib"));
}

// The paging row and the chart buttons never show together: artist views show paging, the chart
// shows its buttons.
void LastFmPages::setPagingShown(bool shown) {
    if (paging_)
        paging_->setVisible(shown);
    if (chartButton_) {
        chartButton_->setVisible(!shown);
        playlistButton_->setVisible(!shown);
    }
}

void LastFmPages::showArtistTitle(const QString& title) {
    if (artistTitle_)
        artistTitle_->setText(title);
}

// Artist names in the order they were added, oldest first.
QStringList LastFmPages::history() const {
    QStringList out;
    for (int i = 0; i < history_->count(); ++i)
        out.append(history_->item(i)->text());
    return out;
}

// The timer runs from the first line until chartTick stops it at the end or a failed build stops
// it.
bool LastFmPages::chartPlaylistRunning() const {
    return pacingTimer_->isActive();
}

QString LastFmPages::artistTab() const {
    return activeNotebookPage(artistTabs_);
}

QString LastFmPages::tracksCaption() const {
    return tracksTab_->text();
}

// Changes the tick; a line is still searched every ten ticks.
void LastFmPages::setPacingInterval(int ms) {
    pacingTimer_->setInterval(ms);
}

// An empty address or a fetch error calls shown with a null image; otherwise the bytes are decoded
// on a worker and shown runs when the watcher finishes.
void LastFmPages::loadPicture(const QString& lane, const QString& url,
                              std::function<void(const QImage&)> shown) {
    if (url.isEmpty()) {
        shown({});
        return;
    }
    client_->picture(lane, url, [this, shown = std::move(shown)](const QByteArray& bytes, const QString& error) {
        if (!error.isEmpty()) {
            shown({});
            return;
        }
        // Parented to this object so the finished connection runs on its thread; deleteLater frees
        // the watcher after the result is handed over.
        auto* watcher = new QFutureWatcher<QImage>(this);
        connect(watcher, &QFutureWatcher<QImage>::finished, this, [watcher, shown] {
            watcher->deleteLater();
            shown(watcher->result());
        });
        // QtConcurrent::run takes bytes by value, so the worker owns its input.
        watcher->setFuture(QtConcurrent::run(decodePicture, bytes));
    });
}

// ---------------------------------------------------------------- the chart

void LastFmPages::showChart() {
    vk_.audio().setTopPageSize(255);
    // backToChart resets the bar and the artist title even when the chart was built before.
    backToChart();
    // The chart is built once: chartBuilt_ is never cleared here, so later calls only switch
    // pages.
    if (!chartBuilt_) {
        chartBuilt_ = true;
        // Setting TopChartSource "1" with a valid vendor address loads the vendor's page directly,
        // with no key or local file.
        if (settings_.parmetr.value(Setting::TopChartSource) == u"1" && frame_.vendorChart.isValid()) {
            chartNotice_->hide();
            chartView_->show();
            chartView_->load(frame_.vendorChart);
        } else if (needsKey()) {
            // Without a key the page of an earlier run still serves.
            chartNotice_->show();
            // The view shows only when a page from an earlier run exists; loadChartPage emits
            // chartShown(false) otherwise.
            chartView_->setVisible(QFile::exists(chartPagePath()));
            loadChartPage(chartPagePath());
        } else {
            chartNotice_->hide();
            // Both lists are reset and the counter zeroed before the two requests go out, so
            // chartPartArrived waits for both answers.
            chartParts_ = 0;
            chartArtists_.clear();
            chartTracks_.clear();
            client_->chartArtists([this](const QList<LastFmEntry>& v, const QString& error) {
                // A failed part still counts as arrived with whatever list came back, so the page
                // is built from the other part.
                if (!error.isEmpty())
                    status(itext(Text::Failed) + error);
                chartArtists_ = v;
                chartPartArrived();
            });
            client_->chartTracks(QStringLiteral("chart-tracks"), [this](const QList<LastFmEntry>& v, const QString& error) {
                if (!error.isEmpty())
                    status(itext(Text::Failed) + error);
                chartTracks_ = v;
                chartPartArrived();
            });
        }
    }
    showTopPage(QStringLiteral("artist"));
    nav_.setHeaderTitle(chartButton_ ? chartButton_->text() : itext(Text::Chart));
    returnTitle_ = nav_.headerTitle();
}

void LastFmPages::chartPartArrived() {
    // Builds on the second answer, in whichever order they come: the first call makes 1 and
    // returns, the second makes 2.
    if (++chartParts_ < 2)
        return;
    const QString path = chartPagePath();
    // Both empty: the file of an earlier run is loaded if it exists.
    if (chartArtists_.isEmpty() && chartTracks_.isEmpty()) {
        // Nothing arrived: the page of an earlier run stays.
        loadChartPage(path);
        return;
    }
    // Captions are passed in the interface language; the page is written to chartPagePath and
    // loaded from that file.
    const QString html = chartPageHtml(chartArtists_, chartTracks_,
                                       {itext(Text::Chart), itext(Text::ArtistsHeader), itext(Text::TracksHeader)});
    // Even when writing fails, whatever file is there is still loaded.
    if (!writeChartPage(path, html))
        status(itext(Text::ChartNotSaved));
    loadChartPage(path);
}

void LastFmPages::loadChartPage(const QString& file) {
    // A missing file emits chartShown(false) directly, as loadFinished would; the no-chart text
    // shows only with a key set, since needsKey already spoke otherwise.
    if (!QFile::exists(file)) {
        if (client_->isSetUp())
            status(itext(Text::NoChartYet));
        Q_EMIT chartShown(false);
        return;
    }
    chartView_->load(QUrl::fromLocalFile(file));
}

// Returns the top notebook to the chart and clears the artist state shown in the bar; the chart
// view keeps its loaded page.
void LastFmPages::backToChart() {
    selectNotebookPage(frame_.top, QStringLiteral("artist"));
    setPagingShown(false);
    if (chartBack_)
        chartBack_->hide();
    if (libraryBack_)
        libraryBack_->hide();
    showArtistTitle(QString());
}

// returnPage_ stays empty until openArtist is called from outside the top page; then the library
// goes back to that page.
void LastFmPages::backToLibrary() {
    if (!returnPage_.isEmpty())
        selectNotebookPage(frame_.library, returnPage_);
    nav_.setHeaderTitle(returnTitle_);
    libraryBack_->hide();
    chartBack_->show();
}

// Handles a back request only while the library back button shows; false leaves the request to the
// caller.
bool LastFmPages::pageBack() {
    if (!libraryBack_ || libraryBack_->isHidden())
        return false;
    backToLibrary();
    return true;
}

void LastFmPages::chartLinkClicked(const QUrl& url) {
    // The link is read into search words, an artist and whether it names a track; a link that
    // cannot be read is ignored.
    const ChartLink link = readChartLink(url.toString());
    if (!link.valid)
        return;
    words_ = link.searchWords;
    artist_ = link.artist;
    showArtistTitle(artist_);
    // Arriving from the chart starts a fresh history.
    history_->clear();
    history_->hide();
    setPagingShown(true);
    chartBack_->show();
    libraryBack_->hide();
    tracksTab_->setText(itext(Text::Tracks));
    tracksTab_->setChecked(true);
    artistTabs_->setCurrentIndex(0);
    selectNotebookPage(frame_.top, QStringLiteral("music"));
    // FromChart: an empty VK result returns to the chart.
    runTopSearch(words_, Pending::FromChart);
    albumsLoaded_ = false;
    // For a track link the artist panel is hidden, leaving the tracks list alone; artist info
    // still loads.
    artistPanel_->setVisible(!link.track);
    loadArtistInfo();
}

// ---------------------------------------------------------------- the artist page

void LastFmPages::openArtist(const QString& artist) {
    // Blanks are collapsed and the name upper-cased, so "  the  cure " searches "THE CURE".
    const QString name = artist.simplified();
    if (name.isEmpty())
        return;
    history_->clear();
    history_->hide();
    const QString current = activeNotebookPage(frame_.library);
    // Only an artist opened from outside the top page records where to go back; one opened on the
    // top page keeps the earlier return point.
    const bool onTop = activeNotebookPage(frame_.main) == u"lib" && current == u"top";
    if (!onTop) {
        returnPage_ = current;
        returnTitle_ = nav_.headerTitle();
    }
    showTopPage(QStringLiteral("music"));
    artistTabs_->setCurrentIndex(0);
    tracksTab_->setChecked(true);
    words_ = artist_ = name.toUpper();
    setPagingShown(true);
    showArtistTitle(artist_);
    tracksTab_->setText(itext(Text::Tracks));
    // From outside, the library back button shows; on the top page it keeps its state, and the
    // chart back button shows whenever the library one does not.
    libraryBack_->setVisible(!onTop || libraryBack_->isVisible());
    chartBack_->setVisible(!libraryBack_->isVisible());
    runTopSearch(words_, Pending::Artist);
    albumsLoaded_ = false;
    artistPanel_->show();
    loadArtistInfo();
    nav_.setHeaderTitle(itext(198));
}

void LastFmPages::runTopSearch(const QString& words, Pending pending) {
    // Only one search is pending at a time: a new search replaces the kind of the previous one.
    pending_ = pending;
    words_ = words;
    vk_.audio().topSearch(words);
}

void LastFmPages::topTracksArrived() {
    // exchange clears pending_, so track updates not started here, or a repeated signal, are
    // ignored.
    const Pending pending = std::exchange(pending_, Pending::None);
    if (pending == Pending::None)
        return;
    const QList<VkTrackRow>& rows = vk_.audio().topTracks();
    if (!rows.isEmpty()) {
        // The first row's artist becomes the search words, except after an album search, which
        // keeps its words.
        if (pending != Pending::Album)
            words_ = rows.front().artist;
        return;
    }
    // Empty result: a notice, then a step back that depends on where the search came from.
    if (hooks_.notice)
        hooks_.notice(itext(Text::NothingFoundTitle), itext(Text::NothingFound));
    switch (pending) {
    case Pending::Artist:
        // An artist opened from elsewhere returns there; one opened on the top page goes to the
        // chart.
        if (libraryBack_->isVisible())
            backToLibrary();
        else
            backToChart();
        break;
    case Pending::FromChart:
        backToChart();
        break;
    case Pending::Album:
        // As the tracks tab does: the artist's own tracks again.
        showTracksTab();
        break;
    case Pending::None:
        break;
    }
}

void LastFmPages::loadArtistInfo() {
    // Without a key the picture and biography stay as they were.
    if (needsKey())
        return;
    // The artist is captured so artistShown reports the name asked for, even if artist_ changes
    // before the answer.
    const QString artist = artist_;
    artistPicture_->setPixmap(placeholder(kPictureSide));
    client_->cancel(kArtistLane);
    client_->artistInfo(artist, language(), [this, artist](const LastFmArtistInfo& info, const QString& error) {
        if (!error.isEmpty()) {
            // What was shown stays; the user asked, so the status line says why.
            status(itext(Text::Failed) + error);
            return;
        }
        info_ = info;
        biography_->setPlainText(lastFmBiography(info));
        // A similar-artist view shown for the previous artist is stale now.
        if (mode_ == PictureMode::Similar && artistTab() == u"more")
            showSimilarTab();
        // The picture replaces the placeholder only if it decodes; otherwise the placeholder
        // stays.
        loadPicture(kArtistLane, info.picture(), [this](const QImage& image) {
            if (!image.isNull())
                artistPicture_->setPixmap(fitted(image, kPictureSide));
        });
        Q_EMIT artistShown(artist);
    });
}

void LastFmPages::showTracksTab() {
    // The caption differs from Tracks only while an album's tracks are shown; then the artist's
    // own search runs again.
    if (tracksTab_->text() != itext(Text::Tracks)) {
        // An album's tracks are shown: back to the artist's.
        setPagingShown(true);
        runTopSearch(artist_, Pending::None);
        albumsLoaded_ = false;
        artistPanel_->show();
        loadArtistInfo();
    }
    tracksTab_->setChecked(true);
    artistTabs_->setCurrentIndex(0);
    tracksTab_->setText(itext(Text::Tracks));
}

void LastFmPages::showBiographyTab() {
    bioTab_->setChecked(true);
    selectNotebookPage(artistTabs_, QStringLiteral("bio"));
}

void LastFmPages::showAlbumsTab() {
    albumsTab_->setChecked(true);
    // mode_ is set before the early return, so activating a tile counts as an album even when the
    // tiles are already loaded.
    mode_ = PictureMode::Albums;
    selectNotebookPage(artistTabs_, QStringLiteral("more"));
    if (albumsLoaded_ || needsKey())
        return;
    // Each load takes a new serial; answers and pictures carrying an older serial are dropped, so
    // switching tabs or artists cannot mix tiles.
    const quint64 serial = ++pictureSerial_;
    pictures_->clear();
    albumNames_.clear();
    // The list stays disabled until the album list arrives.
    pictures_->setEnabled(false);
    client_->topAlbums(artist_, language(), [this, serial](const QList<LastFmEntry>& albums, const QString& error) {
        if (serial != pictureSerial_)
            return;
        pictures_->setEnabled(true);
        if (!error.isEmpty()) {
            status(itext(Text::Failed) + error);
            Q_EMIT picturesDone();
            return;
        }
        QList<LastFmEntry> kept;
        for (const LastFmEntry& a : albums)
            if (!a.listPicture().isEmpty())
                kept.append(a);
        // Example: 14 albums with pictures show the first 5; with 9 or fewer none show, and
        // picturesDone fires at once.
        const qsizetype shown = std::max<qsizetype>(0, kept.size() - kAlbumsLeftOut);
        albumsLoaded_ = true;
        // Counts down as each picture settles, loaded or not; picturesDone fires when it reaches
        // zero.
        picturesWaiting_ = static_cast<int>(shown);
        for (qsizetype i = 0; i < shown; ++i) {
            const QString name = kept[i].name;
            albumNames_.append(name);
            auto* item = new QListWidgetItem(QIcon(placeholder(kTileSide)),
                                             name == u"(null)" ? QString() : name, pictures_);
            item->setToolTip(name);
            // Each tile has its own lane: album-0, album-1 and so on.
            loadPicture(QStringLiteral("album-%1").arg(i), kept[i].listPicture(), [this, serial, i](const QImage& image) {
                if (serial != pictureSerial_)
                    return;
                if (!image.isNull())
                    if (QListWidgetItem* it = pictures_->item(static_cast<int>(i)))
                        it->setIcon(QIcon(fitted(image, kTileSide)));
                if (--picturesWaiting_ == 0)
                    Q_EMIT picturesDone();
            });
        }
        if (shown == 0)
            Q_EMIT picturesDone();
    });
}

void LastFmPages::showSimilarTab() {
    similarTab_->setChecked(true);
    selectNotebookPage(artistTabs_, QStringLiteral("more"));
    // Bumping the serial also drops any album answer still in flight.
    const quint64 serial = ++pictureSerial_;
    pictures_->clear();
    mode_ = PictureMode::Similar;
    // After the similar tiles replace them, the albums are fetched again when the albums tab is
    // next chosen.
    albumsLoaded_ = false;
    // Up to five similar artists from the last artist info; none yet gives an empty list and
    // picturesDone at once.
    const int count = std::min<int>(kSimilarShown, static_cast<int>(info_.similar.size()));
    picturesWaiting_ = count;
    for (int i = 0; i < count; ++i) {
        const LastFmSimilar& s = info_.similar[i];
        auto* item = new QListWidgetItem(QIcon(placeholder(kTileSide)), s.name, pictures_);
        item->setToolTip(s.name);
        loadPicture(QStringLiteral("similar-%1").arg(i), s.picture(), [this, serial, i](const QImage& image) {
            if (serial != pictureSerial_)
                return;
            if (!image.isNull())
                if (QListWidgetItem* it = pictures_->item(i))
                    it->setIcon(QIcon(fitted(image, kTileSide)));
            if (--picturesWaiting_ == 0)
                Q_EMIT picturesDone();
        });
    }
    if (count == 0)
        Q_EMIT picturesDone();
}

void LastFmPages::pictureActivated(int index) {
    QListWidgetItem* item = pictures_->item(index);
    if (!item)
        return;
    const QString caption = item->text();
    // Album tile: searches the artist plus the album name under the AlbumTracks caption; an empty
    // result goes back to the artist's tracks.
    if (mode_ == PictureMode::Albums) {
        if (caption.isEmpty())
            return;
        tracksTab_->setText(itext(Text::AlbumTracks));
        setPagingShown(true);
        const QString words = artist_ + u' ' + caption;
        showArtistTitle(words);
        runTopSearch(words, Pending::Album);
        tracksTab_->setChecked(true);
        artistTabs_->setCurrentIndex(0);
        return;
    }
    if (caption.isEmpty())
        return;
    // Similar tile: the current artist joins the history before the step, so the title can lead
    // back to it.
    history_->addItem(artist_);
    similarStep(caption);
}

void LastFmPages::similarStep(const QString& artist) {
    // Same normalising as openArtist; the history and back buttons are left as they are.
    words_ = artist_ = artist.simplified().toUpper();
    showArtistTitle(artist_);
    setPagingShown(true);
    runTopSearch(words_, Pending::None);
    tracksTab_->setText(itext(Text::Tracks));
    albumsLoaded_ = false;
    artistPanel_->show();
    loadArtistInfo();
    tracksTab_->setChecked(true);
    artistTabs_->setCurrentIndex(0);
}

void LastFmPages::toggleHistory() {
    if (history_->count() == 0)
        return;
    // With an empty history the list stays hidden.
    history_->setVisible(history_->isHidden());
}

void LastFmPages::historyChosen(int row) {
    QListWidgetItem* item = history_->item(row);
    if (!item)
        return;
    // Choosing an entry leaves it in the history; only the list closes.
    history_->hide();
    const QString artist = item->text();
    history_->clearSelection();
    similarStep(artist);
}

// ---------------------------------------------------------------- the chart playlist

void LastFmPages::chartPlaylist() {
    // The playlist page is shown every time; the list is built once unless a build fails.
    selectNotebookPage(frame_.top, QStringLiteral("pl"));
    if (playlistBuilt_ || needsKey())
        return;
    playlistBuilt_ = true;
    statusCaption_->setText(itext(Text::Building));
    pictureBar_->setValue(0);
    pictureBar_->show();
    chartList_->clear();
    // chart-playlist is a lane of its own, apart from the chart's chart-tracks request.
    client_->chartTracks(QStringLiteral("chart-playlist"), [this](const QList<LastFmEntry>& tracks, const QString& error) {
        if (!error.isEmpty()) {
            failChartPlaylist(error);
            return;
        }
        chartLines_ = chartPlaylistLines(tracks);
        // An empty result from chartPlaylistLines is a failure, which allows another try.
        if (chartLines_.isEmpty()) {
            failChartPlaylist(QStringLiteral("the chart has too few tracks"));
            return;
        }
        // The random source is passed in and returns a number below bound.
        shuffleChartLines(chartLines_, [](int bound) { return QRandomGenerator::global()->bounded(bound); });
        chartList_->addItems(chartLines_);
        pictureBar_->setRange(0, static_cast<int>(chartLines_.size()));
        pictureBar_->setValue(0);
        // VK's chart list is emptied before the first search fills it.
        vk_.audio().clearChartList();
        chartList_->clearSelection();
        // -1 so the first full pacing round selects row 0.
        chartLine_ = -1;
        pacing_ = 0;
        pacingBar_->setValue(0);
        pacingTimer_->start();
    });
}

void LastFmPages::chartTick() {
    // Stops once the last row has been searched: with 3 lines chartLine_ goes -1, 0, 1, 2, and the
    // tick after 2 ends the run.
    if (chartLine_ == chartList_->count() - 1) {
        pacingTimer_->stop();
        pacing_ = 0;
        pacingBar_->setValue(0);
        chartList_->clearSelection();
        pictureBar_->hide();
        statusCaption_->clear();
        Q_EMIT chartPlaylistFinished(true);
        return;
    }
    // Ten ticks of 10 fill the bar; the tenth resets it and searches the next line.
    pacing_ = std::min(100, pacing_ + 10);
    pacingBar_->setValue(pacing_);
    if (pacing_ < 100)
        return;
    pacing_ = 0;
    pacingBar_->setValue(0);
    ++chartLine_;
    chartList_->setCurrentRow(chartLine_);
    // The line bar counts lines started: row 0 sets it to 1 out of chartLines_.size().
    pictureBar_->setValue(chartLine_ + 1);
    vk_.audio().chartTrackSearch(chartList_->item(chartLine_)->text());
}

void LastFmPages::failChartPlaylist(const QString& why) {
    pacingTimer_->stop();
    // Clearing playlistBuilt_ lets the next visit to the playlist page try again.
    playlistBuilt_ = false;
    pictureBar_->hide();
    statusCaption_->setText(itext(Text::BuildFailed));
    status(itext(Text::Failed) + why);
    Q_EMIT chartPlaylistFinished(false);
}

// ---------------------------------------------------------------- covers and the site

void LastFmPages::onlineTrackStarted(const QString& item, const QString& artist, const QString& title) {
    // Without a key, or with a blank artist or title, nothing is requested, and no missing-key
    // notice is shown.
    if (!client_->isSetUp() || artist.trimmed().isEmpty() || title.trimmed().isEmpty())
        return;
    client_->trackAlbumImages(artist, title, [this, item](const QList<LastFmImage>& images, const QString& error) {
        // Not asked for by the user: a failure leaves the placeholder and goes to the log.
        if (!error.isEmpty()) {
            qCInfo(lcCore) << "Last.fm: no album cover for the playing track:" << error;
            return;
        }
        // Takes the extralarge picture among the album images; showPlayingCover receives the item
        // the request was made for.
        loadPicture(QStringLiteral("playing-cover"), lastFmPicture(images, QStringLiteral("extralarge")),
                    [this, item](const QImage& image) {
                        if (!image.isNull() && hooks_.showPlayingCover)
                            hooks_.showPlayingCover(item, image);
                    });
    });
}

void LastFmPages::findCover(const QString& artist, const QString& album) {
    if (!coverView_ || needsKey())
        return;
    // The old picture, addresses and take button are reset before the side page opens, so nothing
    // of the previous album can be taken.
    cover_ = QImage();
    coverView_->setPixmap(placeholder(180));
    coverAddresses_->clear();
    takeCover_->setEnabled(false);
    coverArtist_->setText(artist);
    coverAlbum_->setText(album);
    selectNotebookPage(frame_.side, QStringLiteral("addcover"));
    nav_.openSidePanel();
    status(itext(Text::LookingForCover));
    client_->albumImages(artist, album, [this](const QList<LastFmImage>& images, const QString& error) {
        // One refusal path for request errors and unusable pictures, each ending in
        // coverFound(false).
        const auto refuse = [this](const QString& why) {
            status(itext(Text::NoUsableCover) + (why.isEmpty() ? QString() : QStringLiteral(" (") + why + u')'));
            coverView_->clear();
            Q_EMIT coverFound(false);
        };
        if (!error.isEmpty()) {
            refuse(error);
            return;
        }
        QStringList addresses;
        for (const LastFmImage& i : images)
            addresses.append(i.url);
        // Every image address is listed, one per line, even when none of them is used.
        coverAddresses_->setPlainText(addresses.join(u'\n'));
        loadPicture(QStringLiteral("cover-picture"), lastFmPicture(images, QStringLiteral("mega")),
                    [this, refuse](const QImage& image) {
                        // 99 pixels wide or less, or a null image (width 0), is refused; 100 and
                        // wider is kept.
                        if (image.width() <= 99) {
                            refuse(QString());
                            return;
                        }
                        // cover_ holds the full picture; only the view gets the 200-pixel copy.
                        cover_ = image;
                        coverView_->setPixmap(fitted(image, 200));
                        takeCover_->setEnabled(true);
                        status(QString());
                        Q_EMIT coverFound(true);
                    });
    });
}

void LastFmPages::takeCover() {
    // Without a found picture the click does nothing.
    if (cover_.isNull())
        return;
    if (hooks_.takeCover)
        hooks_.takeCover(cover_);
    // Cleared and the button disabled after handing over, so the same cover is not given twice.
    cover_ = QImage();
    coverView_->clear();
    takeCover_->setEnabled(false);
    if (hooks_.returnToTagEditor)
        hooks_.returnToTagEditor();
}

void LastFmPages::cancelCover() {
    // cover-picture is the lane findCover loads the picture on.
    client_->cancel(QStringLiteral("cover"));
    client_->cancel(QStringLiteral("cover-picture"));
    cover_ = QImage();
    coverView_->clear();
    takeCover_->setEnabled(false);
    if (hooks_.returnToTagEditor)
        hooks_.returnToTagEditor();
}

void LastFmPages::openSite(const QString& artist) {
    const QString name = artist.simplified();
    if (name.isEmpty() || !hooks_.openUrl)
        return;
    // The site writes blanks in a name as "+".
    QString segment = QString::fromLatin1(QUrl::toPercentEncoding(name, " "));
    segment.replace(u' ', u'+');
    // Example path: music/Pink+Floyd/+tracks, joined to the site address by the config.
    hooks_.openUrl(client_->config().webUrl(QStringLiteral("music/") + segment + QStringLiteral("/+tracks")));
}

LastFmPages* installLastFmPages(QWidget* window, const LastFmFrame& frame, LastFmHooks hooks,
                                Navigator& navigator, ProgramSettings& settings, VkPages& vk,
                                const LastFmConfig& config) {
    // The pages are parented to the window, which owns the returned object.
    return new LastFmPages(window, frame, std::move(hooks), navigator, settings, vk, config);
}

} // namespace korvex
