// Building the VK pages' widgets into the window's notebooks, and their fixed texts.
#include "pages/vk/vk_pages.h"

#include "core/lang/interface_texts.h"
#include "core/platform/secret_store.h"
#include "core/program_folder.h"
#include "core/settings.h"
#include "online/network_access.h"
#include "online/vk/vk_api.h"
#include "online/vk/vk_session.h"
#include "pages/vk/vk_download.h"
#include "pages/vk/vk_page_parts.h"
#include "pages/vk/vk_track_model.h"
#include "playback/player_core.h"
#include "playlists/now_playing.h"
#include "playlists/playlist_services.h"
#include "ui/apply_texts.h"
#include "ui/named_widget.h"
#include "ui/navigator.h"
#include "ui/notebook_pages.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QIntValidator>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace korvex {

using namespace vk_page;

// ---- building ------------------------------------------------------------------------

QTableView* VkPages::makeList(QWidget* parent, const char* name, VkTrackModel* model) {
    // Every VK track list shares this setup: whole-row multi-selection, read-only cells, no row
    // numbers, and title and artist columns that share the spare width.
    auto* view = named(new QTableView(parent), name);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setShowGrid(false);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    // The row height follows the font: the font height plus 8 px.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 8);
    view->horizontalHeader()->setMinimumSectionSize(0);
    view->horizontalHeader()->setSectionResizeMode(VkTrackModel::Title, QHeaderView::Stretch);
    view->horizontalHeader()->setSectionResizeMode(VkTrackModel::Artist, QHeaderView::Stretch);
    view->horizontalHeader()->setSectionResizeMode(VkTrackModel::Duration,
                                                   QHeaderView::ResizeToContents);
    // Hides every column from `Date` through `LyricsId`, which relies on those model columns being
    // numbered contiguously.
    for (int c = VkTrackModel::Date; c <= VkTrackModel::LyricsId; ++c)
        view->setColumnHidden(c, true);
    // The header, striped rows and font size are read from the settings once, when the list is
    // built.
    view->horizontalHeader()->setVisible(settings_.parmetr.flag(Setting::ColumnHeaders));
    view->setAlternatingRowColors(settings_.parmetr.flag(Setting::StripedRows));
    const int fontSize = settings_.parmetr.intValue(Setting::ListFontSize, 0);
    // A stored size of 0 (or none) keeps the view's default font.
    if (fontSize > 0) {
        QFont f = view->font();
        f.setPointSize(fontSize);
        view->setFont(f);
    }
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // Only the title and artist columns get captions; the other six stay empty.
    model->setHeaderTexts({itext(Text::Title), itext(Text::Artist), {}, {}, {}, {}, {}, {}});
    connect(view, &QTableView::doubleClicked, this,
            [this, view](const QModelIndex& i) { playRow(view, i.row()); });
    return view;
}

void VkPages::buildMusicPage(QWidget* page) {
    QVBoxLayout* col = columnOf(page);
    // No margins or spacing, so the header, list and bars sit edge to edge.
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* head = named(new QWidget(page), "Panel63");
    auto* row = new QHBoxLayout(head);
    row->setContentsMargins(8, 4, 8, 4);
    profilePicture_ = plainLabel(head, "ImageEnView4");
    profilePicture_->setFixedSize(41, 41);
    profilePicture_->setScaledContents(true);
    friendPicture_ = plainLabel(head, "ImageEnView5");
    friendPicture_->setFixedSize(41, 41);
    friendPicture_->setScaledContents(true);
    // The friend's picture starts hidden; only the owner's picture is shown at first.
    friendPicture_->hide();
    userName_ = plainLabel(head, "Label69");
    userName_->hide(); // the signed-in user; the header shows the list owner
    ownerName_ = plainLabel(head, "Label73");
    countLine_ = plainLabel(head, "Panel169");
    previous_ = named(new QToolButton(head), "SpeedButton49");
    previous_->setText(QStringLiteral("\u25C0"));
    next_ = named(new QToolButton(head), "SpeedButton48");
    next_->setText(QStringLiteral("\u25B6"));
    row->addWidget(profilePicture_);
    row->addWidget(friendPicture_);
    row->addWidget(ownerName_, 1);
    row->addWidget(countLine_);
    auto* searchButton = named(new QToolButton(head), "Button28");
    searchButton->setText(QStringLiteral("\u2315"));
    connect(searchButton, &QToolButton::clicked, this, &VkPages::searchFromBox);
    row->addWidget(previous_);
    row->addWidget(next_);
    row->addWidget(searchButton);
    col->addWidget(head);

    // Starts hidden; it sits above the list for the case where VK is not set up.
    notSetUp_ = plainLabel(page, "LabelVkNotSetUp");
    notSetUp_->setWordWrap(true);
    notSetUp_->setAlignment(Qt::AlignCenter);
    notSetUp_->setMargin(24);
    notSetUp_->hide();
    col->addWidget(notSetUp_);

    list_ = makeList(page, "ListViewVK", model_);
    // Stretch 1 gives the list all the height the fixed header and bars leave free.
    col->addWidget(list_, 1);

    auto* bar = new QWidget(page);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 2, 8, 2);
    progress_ = named(new QProgressBar(bar), "ProgressBar3");
    progress_->setTextVisible(true);
    cancelDownload_ = named(new QToolButton(bar), "VkDownloadCancel");
    barRow->addWidget(progress_, 1);
    barRow->addWidget(cancelDownload_);
    // The progress bar and its cancel button start hidden.
    progress_->hide();
    cancelDownload_->hide();
    col->addWidget(bar);

    lyricsPanel_ = named(new QWidget(page), "PanelVkLyrics");
    auto* lyricsCol = new QVBoxLayout(lyricsPanel_);
    lyricsCol->setContentsMargins(8, 4, 8, 4);
    auto* lyricsHead = new QHBoxLayout;
    lyricsTitle_ = plainLabel(lyricsPanel_, "Label70");
    auto* closeLyrics = named(new QToolButton(lyricsPanel_), "VkLyricsClose");
    closeLyrics->setText(QStringLiteral("\u2715"));
    lyricsHead->addWidget(lyricsTitle_, 1);
    lyricsHead->addWidget(closeLyrics);
    lyricsCol->addLayout(lyricsHead);
    lyrics_ = named(new QPlainTextEdit(lyricsPanel_), "Memo3");
    lyrics_->setReadOnly(true);
    lyricsCol->addWidget(lyrics_, 1);
    // Hidden until lyrics are shown. Once visible, it takes at least 180 px below the list.
    lyricsPanel_->setMinimumHeight(180);
    lyricsPanel_->hide();
    col->addWidget(lyricsPanel_);
    // The close button hides the panel directly, and its text stays in `lyrics_`.
    connect(closeLyrics, &QToolButton::clicked, lyricsPanel_, &QWidget::hide);
}

void VkPages::buildSidePage(QWidget* page) {
    // Uses the page's existing column, which may already end with a stretch.
    QVBoxLayout* col = columnOf(page);
    // Before the stretch (and whatever the settings pages put at the end).
    int at = 0;
    // `at` grows with each insert: the first button goes to 0, the next to 1, and so on. The
    // entries keep their order and stay ahead of anything already in the column.
    const auto add = [&](QWidget* w) { col->insertWidget(at++, w); };
    // Their captions come from the load-time text table.
    for (const char* name : {"d13", "s12", "d15", "c6", "a2"}) {
        QToolButton* b = entryButton(page, name);
        add(b);
        // `qstrcmp` compares the text, so the dispatch does not depend on the literals' addresses.
        if (qstrcmp(name, "d13") == 0)
            connect(b, &QToolButton::clicked, this, [this] {
                navigator_.closeSidePanel();
                audio_->myAudio();
            });
        else if (qstrcmp(name, "s12") == 0)
            connect(b, &QToolButton::clicked, this, [this] {
                navigator_.closeSidePanel();
                audio_->popular();
            });
        else if (qstrcmp(name, "d15") == 0)
            connect(b, &QToolButton::clicked, this, [this] {
                navigator_.closeSidePanel();
                audio_->recommendations();
            });
        else if (qstrcmp(name, "c6") == 0)
            connect(b, &QToolButton::clicked, this, [this] {
                // When `friends()` returns false, the friends side page is shown; otherwise only
                // the side panel closes.
                if (!audio_->friends()) {
                    selectNotebookPage(frame_.vkSide, QStringLiteral("fr"));
                    openSide(QStringLiteral("vkfr"));
                } else {
                    navigator_.closeSidePanel();
                }
            });
        else
            connect(b, &QToolButton::clicked, this, [this] {
                // Loads the album list and switches to the album view. The new and delete buttons
                // are shown only when the list is the user's own.
                audio_->albums(true);
                audio_->setAlbumsViewShown(true);
                const bool mine = audio_->listKind() == VkListKind::Mine;
                if (newAlbum_)
                    newAlbum_->setVisible(mine);
                if (deleteAlbum_)
                    deleteAlbum_->setVisible(mine);
                selectNotebookPage(frame_.vkSide, QStringLiteral("al"));
                openSide(QStringLiteral("vkfr"));
            });
    }

    broadcast_ = named(new QCheckBox(page), "ToggleSwitch1");
    broadcast_->setChecked(settings_.parmetr.flag(Setting::VkBroadcast));
    auto* switchRow = new QWidget(page);
    auto* switchLayout = new QHBoxLayout(switchRow);
    switchLayout->setContentsMargins(12, 6, 12, 0);
    switchLayout->addWidget(broadcast_);
    add(switchRow);

    auto* panel = named(new QWidget(page), "PanelVkSettings");
    auto* pcol = new QVBoxLayout(panel);
    pcol->setContentsMargins(12, 12, 12, 0);
    auto* sizeLabel = plainLabel(panel, "LabelVkPageSize");
    sizeLabel->setText(itext(Text::PageSize));
    pageSize_ = named(new QLineEdit(panel), "Edit18");
    // Accepts whole numbers from 1 to 1000.
    pageSize_->setValidator(new QIntValidator(1, 1000, pageSize_));
    pageSize_->setText(QString::number(audio_->pageSize()));
    auto* folderLabel = plainLabel(panel, "Label80");
    folderLabel->setText(itext(Text::DownloadFolder));
    folder_ = named(new QLineEdit(panel), "Edit19");
    folder_->setReadOnly(true);
    const QString stored = downloadFolder();
    folder_->setText(stored);
    auto* chooseFolder = namedButton(panel, "Button33", Text::Choose);
    signIn_ = namedButton(panel, "Button29", Text::SignIn);
    signOut_ = plainLabel(panel, "Label1162");
    signOut_->setCursor(Qt::PointingHandCursor);
    for (QWidget* w : {static_cast<QWidget*>(sizeLabel), static_cast<QWidget*>(pageSize_),
                       static_cast<QWidget*>(folderLabel), static_cast<QWidget*>(folder_),
                       static_cast<QWidget*>(chooseFolder), static_cast<QWidget*>(signIn_),
                       static_cast<QWidget*>(signOut_)})
        pcol->addWidget(w);
    add(panel);

    // Unparsed or non-positive input is ignored, leaving the previous page size in effect. A valid
    // size is also stored in slot 0 of `vkPar`, but only when that setting group exists.
    connect(pageSize_, &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        const int n = pageSize_->text().toInt(&ok);
        if (!ok || n <= 0)
            return;
        audio_->setPageSize(n);
        if (settings_.hasVkPar)
            settings_.vkPar.setValue(0, QString::number(n));
    });
    connect(chooseFolder, &QPushButton::clicked, this, [this, folderLabel] {
        // A `chooseFolder` hook, when set, replaces the system folder dialog. Both start from the
        // current download folder.
        const QString chosen =
            hooks_.chooseFolder
                ? hooks_.chooseFolder(folderLabel->text(), downloadFolder())
                : QFileDialog::getExistingDirectory(window_, folderLabel->text(), downloadFolder());
        // An empty result means nothing was chosen, so the field and slot 1 of `vkPar` keep their
        // old value.
        if (chosen.isEmpty())
            return;
        folder_->setText(chosen);
        if (settings_.hasVkPar)
            settings_.vkPar.setValue(1, chosen);
    });
    connect(signIn_, &QPushButton::clicked, this, &VkPages::signIn);
    // `signOut_` is a label, so its clicks reach `VkPages::eventFilter` rather than a clicked
    // signal.
    signOut_->installEventFilter(this);
    connect(broadcast_, &QCheckBox::toggled, this, &VkPages::setBroadcast);
}

void VkPages::buildFriendsAndAlbums() {
    // Each part is built only when its notebook page exists.
    if (QWidget* p = notebookPage(frame_.vkSide, QStringLiteral("fr"))) {
        QVBoxLayout* col = columnOf(p);
        auto* row = new QHBoxLayout;
        friendFilter_ = named(new QLineEdit(p), "Edit21");
        auto* find = named(new QToolButton(p), "SpeedButton68");
        find->setText(QStringLiteral("\u2315"));
        row->addWidget(friendFilter_, 1);
        row->addWidget(find);
        col->addLayout(row);
        friends_ = named(new QListWidget(p), "ListBox9");
        col->addWidget(friends_, 1);
        connect(friendFilter_, &QLineEdit::returnPressed, this, &VkPages::filterFriends);
        connect(find, &QToolButton::clicked, this, &VkPages::filterFriends);
        connect(friends_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
            navigator_.closeSidePanel();
            // The clicked row number is passed as the friend index, which relies on the list rows
            // being in the same order as `VkAudio`'s friends.
            audio_->chooseFriend(friends_->row(item));
        });
    }
    if (QWidget* p = notebookPage(frame_.vkSide, QStringLiteral("al"))) {
        QVBoxLayout* col = columnOf(p);
        albums_ = named(new QListWidget(p), "ListBox15");
        col->addWidget(albums_, 1);
        // Captions 191 and 192 come straight from the text table.
        newAlbum_ = namedButton(p, "Button34", 191);
        deleteAlbum_ = namedButton(p, "Button35", 192);
        col->addWidget(newAlbum_);
        col->addWidget(deleteAlbum_);
        connect(albums_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
            navigator_.closeSidePanel();
            // Leaves the album view before loading the chosen album's tracks.
            audio_->setAlbumsViewShown(false);
            audio_->chooseAlbum(albums_->row(item));
        });
        connect(newAlbum_, &QPushButton::clicked, this, &VkPages::newAlbum);
        connect(deleteAlbum_, &QPushButton::clicked, this, &VkPages::deleteAlbum);
    }
    if (QWidget* p = notebookPage(frame_.side, QStringLiteral("addalvk"))) {
        QVBoxLayout* col = columnOf(p);
        albumChooser_ = named(new QListWidget(p), "ListBox36");
        col->addWidget(albumChooser_, 1);
        // One confirm button moves the selected tracks into the album chosen above it.
        auto* confirm = namedButton(p, "Button59", 27);
        col->addWidget(confirm);
        connect(confirm, &QPushButton::clicked, this, &VkPages::moveSelectedToAlbum);
    }
}

void VkPages::buildTopLists() {
    // A minimal host until the top-chart page places the lists itself.
    if (QWidget* p = notebookPage(frame_.top, QStringLiteral("music"))) {
        QVBoxLayout* col = columnOf(p);
        auto* row = new QHBoxLayout;
        topWords_ = named(new QLineEdit(p), "Label201");
        topPageSize_ = named(new QLineEdit(p), "Edit24");
        topPageSize_->setValidator(new QIntValidator(1, 1000, topPageSize_));
        topPageSize_->setText(QString::number(audio_->topPageSize()));
        topPageSize_->setMaximumWidth(60);
        auto* go = named(new QToolButton(p), "VKTOP");
        go->setText(QStringLiteral("\u2315"));
        topPrevious_ = named(new QToolButton(p), "vktopback");
        topPrevious_->setText(QStringLiteral("\u25C0"));
        // Hidden at first; only the forward button shows.
        topPrevious_->hide();
        auto* next = named(new QToolButton(p), "vktopnext");
        next->setText(QStringLiteral("\u25B6"));
        for (QWidget* w : {static_cast<QWidget*>(topWords_), static_cast<QWidget*>(topPageSize_),
                           static_cast<QWidget*>(go), static_cast<QWidget*>(topPrevious_),
                           static_cast<QWidget*>(next)})
            row->addWidget(w, w == topWords_ ? 1 : 0);
        col->addLayout(row);
        topList_ = makeList(p, "ListViewtop", topModel_);
        col->addWidget(topList_, 1);
        connect(topPageSize_, &QLineEdit::editingFinished, this,
                [this] { audio_->setTopPageSize(topPageSize_->text().toInt()); });
        // Sets the page size before searching, so a size typed without leaving the field still
        // applies.
        const auto search = [this] {
            audio_->setTopPageSize(topPageSize_->text().toInt());
            audio_->topSearch(topWords_->text());
        };
        connect(go, &QToolButton::clicked, this, search);
        connect(topWords_, &QLineEdit::returnPressed, this, search);
        connect(next, &QToolButton::clicked, audio_, &VkAudio::topNext);
        connect(topPrevious_, &QToolButton::clicked, audio_, &VkAudio::topPrevious);
    }
    if (QWidget* p = notebookPage(frame_.top, QStringLiteral("pl"))) {
        QVBoxLayout* col = columnOf(p);
        auto* row = new QHBoxLayout;
        chartLine_ = named(new QLineEdit(p), "EditChartTrack");
        auto* find = named(new QToolButton(p), "Button54");
        find->setText(QStringLiteral("\u2315"));
        row->addWidget(chartLine_, 1);
        row->addWidget(find);
        col->addLayout(row);
        chartList_ = makeList(p, "ListViewtoppl", chartModel_);
        col->addWidget(chartList_, 1);
        const auto search = [this] { audio_->chartTrackSearch(chartLine_->text()); };
        connect(find, &QToolButton::clicked, this, search);
        connect(chartLine_, &QLineEdit::returnPressed, this, search);
    }
    topMenu_ = named(new QMenu(window_), "MenuVKtop");
    QAction* a5 = topMenu_->addAction(QString());
    a5->setObjectName(QStringLiteral("a5"));
    QAction* a6 = topMenu_->addAction(QString());
    a6->setObjectName(QStringLiteral("a6"));
    // The top menu serves both lists. It acts on the chart list when page "pl" is active, and on
    // the top list otherwise.
    const auto inView = [this]() -> QTableView* {
        return activeNotebookPage(frame_.top) == u"pl" ? chartList_ : topList_;
    };
    connect(a5, &QAction::triggered, this, [this, inView] { addSelected(inView()); });
    connect(a6, &QAction::triggered, this, [this, inView] { queueSelected(inView()); });
    // Either list may be null when its notebook page was not found.
    for (QTableView* v : {topList_, chartList_})
        if (v)
            connect(v, &QTableView::customContextMenuRequested, this, [this, v](const QPoint& at) {
                topMenu_->popup(v->viewport()->mapToGlobal(at));
            });
}

void VkPages::buildMenu() {
    menu_ = named(new QMenu(window_), "MenulistVK");
    // Adds an action that calls a member function with no arguments. Actions whose handler needs a
    // list argument are wired with lambdas below.
    const auto action = [this](const char* name, void (VkPages::*fn)()) {
        QAction* a = menu_->addAction(QString());
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, fn);
        return a;
    };
    QAction* add = menu_->addAction(QString());
    add->setObjectName(QStringLiteral("d14"));
    connect(add, &QAction::triggered, this, [this] { addSelected(list_); });
    toAlbumAction_ = action("N43", &VkPages::chooseAlbumForSelected);
    QAction* queue = menu_->addAction(QString());
    queue->setObjectName(QStringLiteral("a4"));
    connect(queue, &QAction::triggered, this, [this] { queueSelected(list_); });
    action("f12", &VkPages::showLyrics);
    menu_->addSeparator();
    deleteAction_ = action("N30", &VkPages::deleteSelected);
    action("D19", &VkPages::download);
    action("N32", &VkPages::searchArtist);
    menu_->addSeparator();
    QAction* all = menu_->addAction(QString());
    all->setObjectName(QStringLiteral("s17"));
    connect(all, &QAction::triggered, list_, &QTableView::selectAll);
    // The enabled state is worked out each time the menu opens. For example, on the user's own
    // album, delete is enabled but "add to album" is not.
    connect(list_, &QTableView::customContextMenuRequested, this, [this](const QPoint& at) {
        // An own list only: adding to an album and deleting are not for a friend's tracks.
        const bool own = audio_->listKind() == VkListKind::Mine;
        toAlbumAction_->setEnabled(
            own && (audio_->view() == VkView::MyAudio || audio_->view() == VkView::Search));
        deleteAction_->setEnabled(
            own && (audio_->view() == VkView::MyAudio || audio_->view() == VkView::Album));
        menu_->popup(list_->viewport()->mapToGlobal(at));
    });

    auto* playingMenu = named(new QMenu(window_), "MenuVKPLaing");
    addPlaying_ = playingMenu->addAction(QString());
    addPlaying_->setObjectName(QStringLiteral("d16"));
    // Starts disabled; it is turned on elsewhere.
    addPlaying_->setEnabled(false);
    connect(addPlaying_, &QAction::triggered, audio_, &VkAudio::addPlaying);
}

void VkPages::applyTexts() {
    // Entries whose text the load-time table gives through another control's.
    const auto set = [this](QMenu* menu, const char* name, const QString& text) {
        if (auto* a = menu->findChild<QAction*>(QString::fromLatin1(name)))
            if (a->text().isEmpty())
                a->setText(text);
    };
    set(menu_, "d14", itext(174));
    set(menu_, "N43", itext(193));
    set(menu_, "a4", itext(44));
    set(menu_, "f12", itext(129));
    set(menu_, "N30", itext(175));
    set(menu_, "D19", itext(204));
    set(menu_, "N32", itext(177));
    set(menu_, "s17", itext(346));
    set(topMenu_, "a5", itext(174));
    set(topMenu_, "a6", itext(44));
    // The playing menu's only entry gets the same fallback, text 174.
    if (addPlaying_->text().isEmpty())
        addPlaying_->setText(itext(174));
    notSetUp_->setText(itext(Text::NotSetUp));
    if (broadcast_)
        broadcast_->setText(itext(Text::BroadcastSwitch));
    if (signOut_ && signOut_->text().isEmpty())
        signOut_->setText(itext(232));
    // The cancel button's text is always set here, unlike the fallbacks above.
    cancelDownload_->setText(itext(Text::StopDownload));
}

} // namespace korvex
