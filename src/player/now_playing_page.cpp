/*
 * Builds the now-playing page. A fixed-width picture column holds the cover, title, artist and a
 * compact player, and its widgets are handed to the caller through PlayerControls. Beside it, a
 * list panel stacks the queue view and a LyricsPanel under two tabs, and an optional side list
 * shares the same model. One context menu holds the commands, and the tool row reuses its actions
 * as buttons. Dialogs are reached through replaceable std::function members. Local files dropped
 * on the page or on the queue's viewport go through the event filter to dropFiles, and setNarrow
 * moves the list panel into the picture area.
 */
#include "player/now_playing_page.h"

#include "core/lang/interface_texts.h"
#include "player/cover_art.h"
#include "player/elided_label.h"
#include "player/lyrics_panel.h"
#include "player/now_playing_model.h"
#include "player/player_bar_build.h"
#include "player/player_icons.h"
#include "ui/looks/palette_follow.h"
#include "playlists/playlist_features.h"
#include "visual/picture_bar.h"
#include "ui/plain_text.h"

#include <QAction>
#include <QBoxLayout>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeView>

#include <cstdlib>

namespace korvex {
namespace {

// The icon is drawn at 24 px in the look's ButtonText colour and redrawn when the palette changes.
// Icon size is 5/9 of the button with integer division: 52 gives 28, 40 gives 22, 36 gives 20. The
// "accent" property is what the round-button style sheet selects on.
QToolButton* compactButton(QWidget* parent, const char* name, PlayerGlyph glyph, int size, bool accent = false) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    // The page follows the look: the icon takes the text colour the look gives the button.
    followPalette(b, [b, glyph](const QPalette& p) { b->setIcon(playerIcon(glyph, p.color(QPalette::ButtonText), 24)); });
    b->setIconSize(QSize(size * 5 / 9, size * 5 / 9));
    b->setFixedSize(size, size);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    if (accent)
        b->setProperty("accent", true);
    return b;
}

// Shared setup for the queue view and the side list. The custom context-menu policy lets the page
// pop up its own menu. Drops are enabled on the viewport too, because drag events reach the
// viewport rather than the view.
QTreeView* listView(QWidget* parent, const QString& name) {
    auto* v = new QTreeView(parent);
    v->setObjectName(name);
    v->setRootIsDecorated(false);
    v->setUniformRowHeights(true);
    v->setHeaderHidden(true);
    v->setAllColumnsShowFocus(true);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setContextMenuPolicy(Qt::CustomContextMenu);
    v->setFrameShape(QFrame::NoFrame);
    v->setAcceptDrops(true);
    v->viewport()->setAcceptDrops(true);
    v->setDropIndicatorShown(false);
    // Rows alternate by index in the look's two list colours.
    v->setAlternatingRowColors(true);
    return v;
}

// Keeps local-file URLs only. An empty result is how the event filter knows to refuse a drag.
QStringList localFiles(const QMimeData* mime) {
    QStringList paths;
    if (!mime || !mime->hasUrls())
        return paths;
    for (const QUrl& u : mime->urls())
        if (u.isLocalFile())
            paths.append(u.toLocalFile());
    return paths;
}

} // namespace

// The model is made before buildShow because the view is given it. The menu is built before
// buildShow because the tool row is made from the menu's actions and the view takes action index
// 4.
NowPlayingPage::NowPlayingPage(QWidget* showPage, QWidget* sidePage, NowPlayingList& list,
                               PlaylistServices& services, OpenPlaylist& openPlaylist, PlayerControls& controls,
                               QObject* parent)
    : QObject(parent), list_(list), services_(services), openPlaylist_(openPlaylist) {
    model_ = new NowPlayingModel(list_, this);
    buildMenu();
    buildShow(showPage, controls);
    if (sidePage)
        buildSide(sidePage);
    connect(&list_, &NowPlayingList::currentChanged, this, [this] { selectCurrent(); });
    connect(&list_, &NowPlayingList::listChanged, this, [this] { selectCurrent(); });

    // These hooks call `view_->window()` when invoked, so they need buildShow to have run, which
    // the constructor ensures.
    chooseFiles = [this] {
        return QFileDialog::getOpenFileNames(view_->window(), itext(305), QString(), fileFilter());
    };
    askUrl = [this] {
        return QInputDialog::getText(view_->window(), itext(303), itext(355)).trimmed();
    };
    askPlaylistName = [this] {
        return QInputDialog::getText(view_->window(), itext(293), itext(296)).trimmed();
    };
    showMessage = [this](const QString& text) {
        plainMessage(view_->window(), QMessageBox::Information, missingFileCaption(), text);
    };
}

void NowPlayingPage::buildMenu() {
    // The menu has no parent; it is deleted later when the page object is destroyed.
    menu_ = new QMenu;
    menu_->setObjectName(QStringLiteral("MenuNowplaying"));
    connect(this, &QObject::destroyed, menu_, &QObject::deleteLater);
    // Each action's icon is tinted with the menu's PlaceholderText colour at 18 px and triggers
    // the given member function.
    const auto action = [this](const char* name, const QString& text, PlayerGlyph glyph, void (NowPlayingPage::*fn)()) {
        QAction* a = menu_->addAction(playerIcon(glyph, menu_->palette().color(QPalette::PlaceholderText), 18), text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, fn);
        return a;
    };
    action("NowplayingAdd", itext(305), PlayerGlyph::Add, &NowPlayingPage::addFiles);
    action("NowplayingOpenUrl", itext(303), PlayerGlyph::Link, &NowPlayingPage::openUrl);
    action("NowplayingSave", itext(293), PlayerGlyph::Save, &NowPlayingPage::saveAsPlaylist);
    menu_->addSeparator();
    // This action is the fifth entry (add, open URL, save, separator, remove), which is the index
    // 4 the view picks up in buildShow.
    QAction* remove = action("NowplayingRemove", itext(126), PlayerGlyph::Remove, &NowPlayingPage::removeSelected);
    remove->setShortcut(QKeySequence::Delete);
    // Only while a queue view (or this menu) has the focus: Delete in the search box stays text.
    remove->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    action("NowplayingClear", itext(292), PlayerGlyph::Clear, &NowPlayingPage::clearList);
    menu_->addSeparator();
    toPlaylist_ = menu_->addMenu(itext(28));
    toPlaylist_->setObjectName(QStringLiteral("NowplayingToPlaylist"));
    // Rebuilt each time the submenu opens, so it lists the store's current playlist names. It is
    // disabled when there are none.
    connect(toPlaylist_, &QMenu::aboutToShow, this, [this] {
        toPlaylist_->clear();
        for (const QString& name : services_.store.names()) {
            QAction* a = toPlaylist_->addAction(name);
            connect(a, &QAction::triggered, this, [this, name] { addPlayingToPlaylist(name); });
        }
        toPlaylist_->setEnabled(!toPlaylist_->isEmpty());
    });
}

namespace {

// Swipes over the large cover: a drag of at least `kSwipe` pixels, mostly along one axis, on
// release. A touch screen's synthesised mouse events arrive the same way.
class CoverSwipe : public QObject {
public:
    enum class Way { Up, Left, Right };
    CoverSwipe(QWidget* cover, std::function<void(Way)> act) : QObject(cover), act_(std::move(act)) {
        cover->installEventFilter(this);
    }

    // Never consumes an event: it always returns the base result, so the cover still receives its
    // clicks.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::LeftButton) {
                from_ = e->position().toPoint();
                pressed_ = true;
            }
        } else if (event->type() == QEvent::MouseButtonRelease && pressed_) {
            pressed_ = false;
            const QPoint d = static_cast<QMouseEvent*>(event)->position().toPoint() - from_;
            const int ax = std::abs(d.x()), ay = std::abs(d.y());
            // Example drags: (-60, 20) gives ax 60, which is at least 48 and above 20, so Left.
            // (10, -50) gives Up. (30, 30) and any downward drag do nothing.
            if (ax >= kSwipe && ax > ay)
                act_(d.x() < 0 ? Way::Left : Way::Right);
            else if (d.y() <= -kSwipe && ay > ax)
                act_(Way::Up);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static constexpr int kSwipe = 48;
    std::function<void(Way)> act_;
    QPoint from_;
    bool pressed_ = false;
};

} // namespace

// Fills the PlayerControls fields with the new widgets; the caller drives them from there.
void NowPlayingPage::buildShow(QWidget* page, PlayerControls& c) {
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    panel3422_ = new QWidget(page);
    panel3422_->setObjectName(QStringLiteral("Panel3422"));
    outer->addWidget(panel3422_);
    auto* row = new QHBoxLayout(panel3422_);
    row->setContentsMargins(24, 20, 16, 12);
    row->setSpacing(24);

    // Picture area: cover, title, artist, the compact player.
    panel97_ = new QWidget(panel3422_);
    panel97_->setObjectName(QStringLiteral("Panel97"));
    auto* area = new QVBoxLayout(panel97_);
    area->setContentsMargins(0, 0, 0, 0);
    pictureColumn_ = new QWidget(panel97_);
    pictureColumn_->setObjectName(QStringLiteral("Panel97Picture"));
    pictureColumn_->setFixedWidth(280);
    auto* col = new QVBoxLayout(pictureColumn_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    c.largeCover = new QLabel(pictureColumn_);
    c.largeCover->setObjectName(QStringLiteral("ImageEnView6"));
    c.largeCover->setFixedSize(280, 280);
    showCover(c.largeCover, QImage());
    col->addWidget(c.largeCover);
    col->addSpacing(8);
    auto* title = new ElidedLabel(pictureColumn_);
    title->setObjectName(QStringLiteral("Label54"));
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    title->setText(itext(289));
    c.titleLabel = title;
    auto* artist = new ElidedLabel(pictureColumn_);
    artist->setObjectName(QStringLiteral("Label55"));
    artist->setStyleSheet(QStringLiteral("font-size: 13px;"));
    artist->setProperty("muted", true);
    c.artistLabel = artist;
    c.titleArtistLabel = new QLabel(pictureColumn_);
    c.titleArtistLabel->setObjectName(QStringLiteral("Label82"));
    c.titleArtistLabel->hide(); // title and artist in one line, for the compact player's hint
    col->addWidget(title);
    col->addWidget(artist);
    col->addWidget(c.titleArtistLabel);
    col->addSpacing(6);
    c.compactSeekBar = makeSeekBar(pictureColumn_, QStringLiteral("PictureBar2"), 12);
    col->addWidget(c.compactSeekBar);
    auto* times = new QHBoxLayout;
    const auto timeLabel = [this](const char* name) {
        auto* l = new QLabel(QStringLiteral("00:00"), pictureColumn_);
        l->setObjectName(QString::fromLatin1(name));
        l->setStyleSheet(QStringLiteral("font-size: 11px;"));
        l->setProperty("muted", true);
        return l;
    };
    c.compactPositionLabel = timeLabel("Label817");
    c.compactLengthLabel = timeLabel("Label84");
    times->addWidget(c.compactPositionLabel);
    times->addStretch(1);
    times->addWidget(c.compactLengthLabel);
    col->addLayout(times);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    c.compactPreviousButton =
        compactButton(pictureColumn_, "SpeedButton90", PlayerGlyph::Previous, 40);
    c.compactPlayButton =
        compactButton(pictureColumn_, "SpeedButtonplay", PlayerGlyph::Play, 52, true);
    c.compactPauseButton =
        compactButton(pictureColumn_, "SpeedButtonpause", PlayerGlyph::Pause, 52, true);
    // The pause button starts hidden; both play and pause are added to the button row.
    c.compactPauseButton->hide();
    c.compactNextButton = compactButton(pictureColumn_, "SpeedButton59", PlayerGlyph::Next, 40);
    // Shuffle and repeat mirror the player bar's buttons.
    c.compactShuffleButton =
        compactButton(pictureColumn_, "SpeedButton1011", PlayerGlyph::Shuffle, 36);
    c.compactRepeatButton = compactButton(pictureColumn_, "SpeedButton92", PlayerGlyph::Repeat, 36);
    for (QToolButton* b : {c.compactShuffleButton, c.compactRepeatButton})
        b->setCheckable(true);
    // A radius of 26 is half of the 52 px accent buttons, so they are drawn round.
    pictureColumn_->setStyleSheet(QStringLiteral(
        "QToolButton[accent=\"true\"] { border-radius: 26px; }"));
    buttons->addStretch(1);
    buttons->addWidget(c.compactShuffleButton);
    for (QToolButton* b :
         {c.compactPreviousButton, c.compactPlayButton, c.compactPauseButton, c.compactNextButton})
        buttons->addWidget(b);
    buttons->addWidget(c.compactRepeatButton);
    buttons->addStretch(1);
    // Swiping the cover: left is next, right is previous (as the compact buttons do), up shows
    // the playing row in the list.
    new CoverSwipe(c.largeCover, [this](CoverSwipe::Way way) {
        switch (way) {
        case CoverSwipe::Way::Left:
            if (next)
                next();
            break;
        case CoverSwipe::Way::Right:
            if (previous)
                previous();
            break;
        case CoverSwipe::Way::Up:
            selectCurrent();
            break;
        }
    });
    col->addLayout(buttons);
    col->addStretch(1);
    area->addWidget(pictureColumn_);
    row->addWidget(panel97_);

    // The list panel: a small tool row over the list.
    panel121_ = new QWidget(panel3422_);
    panel121_->setObjectName(QStringLiteral("Panel121"));
    auto* listCol = new QVBoxLayout(panel121_);
    listCol->setContentsMargins(0, 0, 0, 0);
    listCol->setSpacing(6);
    auto* tools = new QHBoxLayout;
    // Two tabs over the panel: the play queue and the playing track's lyrics.
    const auto tab = [this](const char* name, const QString& text) {
        auto* b = new QToolButton(panel121_);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet(QStringLiteral("QToolButton { font-size: 15px; font-weight: 600; padding: 2px 6px; }"));
        return b;
    };
    queueTab_ = tab("NowplayingQueueTab", itext(291));
    lyricsTab_ = tab("NowplayingLyricsTab", itext(129));
    queueTab_->setChecked(true);
    connect(queueTab_, &QToolButton::clicked, this, [this] { showLyrics(false); });
    connect(lyricsTab_, &QToolButton::clicked, this, [this] { showLyrics(true); });
    tools->addWidget(queueTab_);
    tools->addWidget(lyricsTab_);
    tools->addStretch(1);
    // One icon-only button per plain action; separators and the submenu are skipped. These buttons
    // are collected so that showLyrics can hide them.
    for (QAction* a : menu_->actions()) {
        if (a->isSeparator() || a->menu())
            continue;
        auto* b = new QToolButton(panel121_);
        b->setObjectName(a->objectName() + QStringLiteral("Button"));
        b->setDefaultAction(a);
        b->setAutoRaise(true);
        b->setIconSize(QSize(18, 18));
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        tools->addWidget(b);
        queueTools_.append(b);
    }
    listCol->addLayout(tools);
    view_ = listView(panel121_, QStringLiteral("ListViewnowplay"));
    view_->setModel(model_);
    view_->header()->setStretchLastSection(false);
    view_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    view_->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    view_->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    view_->header()->setSectionResizeMode(3, QHeaderView::Stretch);
    // Attaching the remove action to the view makes its Delete shortcut, limited to the widget and
    // its children, active while the view has the focus.
    view_->addAction(menu_->actions().at(4)); // Delete removes the selected row
    // The stack holds the queue view first and the lyrics panel second.
    listStack_ = new QStackedWidget(panel121_);
    listStack_->addWidget(view_);
    lyrics_ = new LyricsPanel(listStack_);
    listStack_->addWidget(lyrics_);
    listCol->addWidget(listStack_, 1);
    row->addWidget(panel121_, 1);

    connect(view_, &QTreeView::doubleClicked, this, [this](const QModelIndex& i) { list_.playRow(i.row()); });
    connect(view_, &QTreeView::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(view_->viewport()->mapToGlobal(at)); });
    // Both the page and the view's viewport need the filter, because drags over the list reach the
    // viewport rather than the page.
    for (QWidget* w : {static_cast<QWidget*>(page), view_->viewport()}) {
        w->setAcceptDrops(true);
        w->installEventFilter(this);
    }
}

void NowPlayingPage::buildSide(QWidget* page) {
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 4, 0, 0);
    sideView_ = listView(page, QStringLiteral("ListViewnowplaySide"));
    // The side panel keeps the dark chrome in every look (the look's sheet).
    sideView_->setModel(model_);
    // Only the title column stays visible in the side list.
    for (int c = 1; c < 4; ++c)
        sideView_->setColumnHidden(c, true);
    col->addWidget(sideView_);
    connect(sideView_, &QTreeView::doubleClicked, this, [this](const QModelIndex& i) { list_.playRow(i.row()); });
    connect(sideView_, &QTreeView::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(sideView_->viewport()->mapToGlobal(at)); });
}

// The queue's tool buttons act on the queue, so they are hidden while the lyrics are shown.
void NowPlayingPage::showLyrics(bool show) {
    listStack_->setCurrentWidget(show ? static_cast<QWidget*>(lyrics_) : view_);
    queueTab_->setChecked(!show);
    lyricsTab_->setChecked(show);
    for (QToolButton* b : std::as_const(queueTools_))
        b->setVisible(!show);
}

bool NowPlayingPage::lyricsShown() const {
    return listStack_->currentWidget() == lyrics_;
}

void NowPlayingPage::selectCurrent() {
    selectRow(list_.currentIndex());
}

void NowPlayingPage::selectItem(const QString& path) {
    // A path not in the list gives -1, which clears the selection in both views.
    selectRow(path.isEmpty() ? -1 : int(list_.Listplaingfile().indexOf(path)));
}

void NowPlayingPage::selectRow(int row) {
    // The side view may be null when no side page was given.
    for (QTreeView* v : {view_, sideView_}) {
        if (!v)
            continue;
        if (row < 0) {
            v->clearSelection();
            continue;
        }
        const QModelIndex i = model_->index(row, 0);
        v->setCurrentIndex(i);
        v->scrollTo(i);
    }
}

// Example: "*.mp3;;*.ogg" becomes "*.mp3  *.ogg" after the replace, then simplified collapses the
// spaces, giving "<caption> (*.mp3 *.ogg);;* (*)".
QString NowPlayingPage::fileFilter() const {
    // The media patterns of the file-type tests ("*.mp3;*.ogg;…") as a dialog filter.
    QString patterns = mediaPatterns;
    patterns.replace(u';', u' ');
    patterns = patterns.simplified();
    return itext(305) + QStringLiteral(" (") + patterns + QStringLiteral(");;* (*)");
}

// Messages from the drop go through showMessage, and the caption argument is dropped. When
// anything was added to the queue, the last row becomes current and is selected, and the side play
// page is shown if that hook is set. Returns the number added to the queue.
int NowPlayingPage::dropFiles(const QStringList& paths) {
    DropContext ctx;
    ctx.page = DropContext::Page::NowPlaying;
    PlaylistUi ui;
    ui.showMessage = [this](const QString&, const QString& text) {
        if (showMessage)
            showMessage(text);
    };
    const DropResult r = WMDropFiles(services_, paths, ctx, list_, openPlaylist_, ui);
    if (r.addedToNowPlaying > 0) {
        list_.setCurrentIndex(list_.count() - 1);
        selectCurrent();
        if (showSidePlayPage)
            showSidePlayPage();
    }
    return r.addedToNowPlaying;
}

// Drag enter and drag move are accepted only when the data carries local files; anything else goes
// to the default handling.
bool NowPlayingPage::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* e = static_cast<QDropEvent*>(event);
        if (!localFiles(e->mimeData()).isEmpty()) {
            e->acceptProposedAction();
            return true;
        }
        break;
    }
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        const QStringList paths = localFiles(e->mimeData());
        if (!paths.isEmpty()) {
            e->acceptProposedAction();
            dropFiles(paths);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// Does nothing when the mode is unchanged. In narrow mode the list panel moves under the hidden
// picture column, and that column's panel takes the row's stretch. Wide mode puts the list back
// beside it and restores the stretch.
void NowPlayingPage::setNarrow(bool narrow) {
    if (narrow_ == narrow)
        return;
    narrow_ = narrow;
    auto* area = static_cast<QVBoxLayout*>(panel97_->layout());
    auto* row = static_cast<QHBoxLayout*>(panel3422_->layout());
    if (narrow) {
        row->removeWidget(panel121_);
        pictureColumn_->hide();
        area->addWidget(panel121_, 1);
        row->setStretchFactor(panel97_, 1);
    } else {
        area->removeWidget(panel121_);
        pictureColumn_->show();
        row->addWidget(panel121_, 1);
        row->setStretchFactor(panel97_, 0);
    }
}

// ---- menu commands -------------------------------------------------------------------------

void NowPlayingPage::addFiles() {
    // A cancelled or unset dialog adds nothing; each chosen file goes through AddToList with the
    // Order target.
    const QStringList files = chooseFiles ? chooseFiles() : QStringList();
    for (const QString& f : files)
        AddToList(services_, f, AddTarget::Order, list_, openPlaylist_);
}

void NowPlayingPage::openUrl() {
    // An empty answer, from cancelling or an unset hook, adds nothing.
    const QString url = askUrl ? askUrl() : QString();
    if (!url.isEmpty())
        list_.appendUrl(url);
}

void NowPlayingPage::saveAsPlaylist() {
    if (list_.isEmpty()) {
        if (showMessage)
            showMessage(itext(289));
        return;
    }
    const QString name = askPlaylistName ? askPlaylistName() : QString();
    if (name.isEmpty())
        return;
    // A playlist of that name is replaced, so the name being taken is no refusal; what can fail
    // is a name that cannot be a file, or the disk.
    const StoreResult r = saveNowPlayingAsPlaylist(services_, list_.Listplaingfile(), name);
    if (r == StoreResult::Ok || !showMessage)
        return;
    if (r == StoreResult::UnsafeName)
        showMessage(itext(430) + QStringLiteral("\n\"") + name + u'"');
    else
        showMessage(itext(439) + QStringLiteral("\n\"") + name + u'"');
}

void NowPlayingPage::removeSelected() {
    // Acts on the side list only when it has the focus; otherwise on the main queue view.
    QTreeView* v = sideView_ && sideView_->hasFocus() ? sideView_ : view_;
    const QModelIndex i = v->currentIndex();
    if (!i.isValid())
        return;
    list_.removeAt(i.row());
}

void NowPlayingPage::clearList() { list_.clear(); }

void NowPlayingPage::addPlayingToPlaylist(const QString& playlistName) {
    // The playingPath hook wins; without it, the list's current path is used. An empty path adds
    // nothing.
    const QString path = playingPath ? playingPath() : list_.currentPath();
    if (path.isEmpty())
        return;
    addLinesToPlaylist(services_.store, playlistName, {buildPlaylistLine(services_, path)});
}

} // namespace korvex
