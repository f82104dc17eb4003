#include "pages/vk/vk_pages.h"

#include "core/lang/interface_texts.h"
#include "core/platform/secret_store.h"
#include "core/program_folder.h"
#include "core/settings.h"
#include "online/network_access.h"
#include "online/vk/vk_api.h"
#include "online/vk/vk_session.h"
#include "pages/vk/vk_download.h"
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
namespace {

// Texts of these pages beyond the load-time table.
namespace Text {
constexpr int Vk = 164;
constexpr int Title = 165;
constexpr int Artist = 166;
constexpr int MyAudio = 167;
constexpr int Popular = 168;
constexpr int SignIn = 169;
constexpr int SearchResults = 173;
constexpr int DeleteQuestion = 176;
constexpr int Recommendations = 178;
constexpr int Friends = 183;
constexpr int DownloadFolder = 187;
constexpr int Choose = 188;
constexpr int Albums = 190;
constexpr int NewAlbumTitle = 197;
constexpr int Back = 285;
constexpr int NoticeText = 342;
constexpr int NoticeCheck = 343;
constexpr int NoticeDownload = 344;
constexpr int NoticeCancel = 345;
constexpr int DownloadsPlaylist = 347;
constexpr int ChooseFolderFirst = 348;
constexpr int Menu = 349;
constexpr int TracksCount = 374;
constexpr int NotSetUp = 588;
constexpr int BroadcastSwitch = 589;
constexpr int PageSize = 590;
constexpr int Downloading = 591;
constexpr int DownloadFailed = 592;
constexpr int DownloadsDone = 593;
constexpr int StopDownload = 594;
} // namespace Text

constexpr qint64 kMaxPictureBytes = 4 * 1024 * 1024;

QToolButton* entryButton(QWidget* parent, const char* name, int text) {
    auto* b = named(new QToolButton(parent), name);
    b->setText(itext(text));
    b->setProperty("sideMenu", true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setFixedHeight(36);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLabel* plainLabel(QWidget* parent, const char* name) {
    auto* l = named(new QLabel(parent), name);
    l->setTextFormat(Qt::PlainText);
    return l;
}

QVBoxLayout* columnOf(QWidget* page) {
    if (auto* box = qobject_cast<QVBoxLayout*>(page->layout()))
        return box;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(8, 6, 8, 6);
    col->setSpacing(6);
    return col;
}

QString bytesText(qint64 bytes) {
    return QString::number(static_cast<double>(bytes) / (1024.0 * 1024.0), 'f', 1) +
           QStringLiteral(" MB");
}

} // namespace

VkPages::VkPages(QWidget* window, VkFrame frame, VkHooks hooks, Navigator& navigator,
                 ProgramSettings& settings, VkPlayer player, VkConfig config)
    : QObject(window), window_(window), frame_(std::move(frame)), hooks_(std::move(hooks)),
      navigator_(navigator), settings_(settings), player_(player), config_(std::move(config)) {
    setObjectName(QStringLiteral("VkPages"));
    secrets_ =
        hooks_.secrets ? hooks_.secrets : new SecretStore(SecretStore::Backend::Keyring, this);
    session_ = new VkSession(config_, secrets_, this);
    api_ = new VkApi(config_, session_, this);
    audio_ = new VkAudio(api_, session_, this);
    downloads_ = new VkDownloads(hooks_.playlists, this);
    model_ =
        new VkTrackModel([this]() -> const QList<VkTrackRow>& { return audio_->tracks(); }, this);
    topModel_ = new VkTrackModel(
        [this]() -> const QList<VkTrackRow>& { return audio_->topTracks(); }, this);
    chartModel_ = new VkTrackModel(
        [this]() -> const QList<VkTrackRow>& { return audio_->chartTracks(); }, this);

    if (settings_.hasVkPar)
        audio_->setPageSize(settings_.vkPar.intValue(0, 98));

    if (QWidget* p = notebookPage(frame_.showVk, QStringLiteral("music")))
        buildMusicPage(p);
    else {
        // A window without the page: the list still lives, out of sight.
        auto* hidden = new QWidget(window_);
        hidden->hide();
        buildMusicPage(hidden);
    }
    if (QWidget* p = notebookPage(frame_.side, QStringLiteral("VK")))
        buildSidePage(p);
    buildFriendsAndAlbums();
    buildTopLists();
    buildMenu();
    applyInterfaceTexts(window_);
    applyTexts();
    wire();
    showView();
}

VkPages::~VkPages() = default;

// ---- building ------------------------------------------------------------------------

QTableView* VkPages::makeList(QWidget* parent, const char* name, VkTrackModel* model) {
    auto* view = named(new QTableView(parent), name);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setShowGrid(false);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 8);
    view->horizontalHeader()->setMinimumSectionSize(0);
    view->horizontalHeader()->setSectionResizeMode(VkTrackModel::Title, QHeaderView::Stretch);
    view->horizontalHeader()->setSectionResizeMode(VkTrackModel::Artist, QHeaderView::Stretch);
    view->horizontalHeader()->setSectionResizeMode(VkTrackModel::Duration,
                                                   QHeaderView::ResizeToContents);
    for (int c = VkTrackModel::Date; c <= VkTrackModel::LyricsId; ++c)
        view->setColumnHidden(c, true);
    view->horizontalHeader()->setVisible(settings_.parmetr.flag(Setting::ColumnHeaders));
    view->setAlternatingRowColors(settings_.parmetr.flag(Setting::StripedRows));
    const int fontSize = settings_.parmetr.intValue(Setting::ListFontSize, 0);
    if (fontSize > 0) {
        QFont f = view->font();
        f.setPointSize(fontSize);
        view->setFont(f);
    }
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    model->setHeaderTexts({itext(Text::Title), itext(Text::Artist), {}, {}, {}, {}, {}, {}});
    connect(view, &QTableView::doubleClicked, this,
            [this, view](const QModelIndex& i) { playRow(view, i.row()); });
    return view;
}

void VkPages::buildMusicPage(QWidget* page) {
    QVBoxLayout* col = columnOf(page);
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

    notSetUp_ = plainLabel(page, "LabelVkNotSetUp");
    notSetUp_->setWordWrap(true);
    notSetUp_->setAlignment(Qt::AlignCenter);
    notSetUp_->setMargin(24);
    notSetUp_->hide();
    col->addWidget(notSetUp_);

    list_ = makeList(page, "ListViewVK", model_);
    col->addWidget(list_, 1);

    auto* bar = new QWidget(page);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 2, 8, 2);
    progress_ = named(new QProgressBar(bar), "ProgressBar3");
    progress_->setTextVisible(true);
    cancelDownload_ = named(new QToolButton(bar), "VkDownloadCancel");
    barRow->addWidget(progress_, 1);
    barRow->addWidget(cancelDownload_);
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
    lyricsPanel_->setMinimumHeight(180);
    lyricsPanel_->hide();
    col->addWidget(lyricsPanel_);
    connect(closeLyrics, &QToolButton::clicked, lyricsPanel_, &QWidget::hide);
}

void VkPages::buildSidePage(QWidget* page) {
    QVBoxLayout* col = columnOf(page);
    // Before the stretch (and whatever the settings pages put at the end).
    int at = 0;
    const auto add = [&](QWidget* w) { col->insertWidget(at++, w); };
    for (auto [name, text] : {std::pair{"d13", Text::MyAudio}, std::pair{"s12", Text::Popular},
                              std::pair{"d15", Text::Recommendations},
                              std::pair{"c6", Text::Friends}, std::pair{"a2", Text::Albums}}) {
        QToolButton* b = entryButton(page, name, text);
        add(b);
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
                if (!audio_->friends()) {
                    selectNotebookPage(frame_.vkSide, QStringLiteral("fr"));
                    openSide(QStringLiteral("vkfr"));
                } else {
                    navigator_.closeSidePanel();
                }
            });
        else
            connect(b, &QToolButton::clicked, this, [this] {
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
    add(broadcast_);

    auto* panel = named(new QWidget(page), "PanelVkSettings");
    auto* pcol = new QVBoxLayout(panel);
    pcol->setContentsMargins(0, 12, 0, 0);
    auto* sizeLabel = plainLabel(panel, "LabelVkPageSize");
    sizeLabel->setText(itext(Text::PageSize));
    pageSize_ = named(new QLineEdit(panel), "Edit18");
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
        const QString chosen =
            hooks_.chooseFolder
                ? hooks_.chooseFolder(folderLabel->text(), downloadFolder())
                : QFileDialog::getExistingDirectory(window_, folderLabel->text(), downloadFolder());
        if (chosen.isEmpty())
            return;
        folder_->setText(chosen);
        if (settings_.hasVkPar)
            settings_.vkPar.setValue(1, chosen);
    });
    connect(signIn_, &QPushButton::clicked, this, &VkPages::signIn);
    signOut_->installEventFilter(this);
    connect(broadcast_, &QCheckBox::toggled, this, &VkPages::setBroadcast);
}

void VkPages::buildFriendsAndAlbums() {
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
            audio_->chooseFriend(friends_->row(item));
        });
    }
    if (QWidget* p = notebookPage(frame_.vkSide, QStringLiteral("al"))) {
        QVBoxLayout* col = columnOf(p);
        albums_ = named(new QListWidget(p), "ListBox15");
        col->addWidget(albums_, 1);
        newAlbum_ = namedButton(p, "Button34", 191);
        deleteAlbum_ = namedButton(p, "Button35", 192);
        col->addWidget(newAlbum_);
        col->addWidget(deleteAlbum_);
        connect(albums_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
            navigator_.closeSidePanel();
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
    const auto inView = [this]() -> QTableView* {
        return activeNotebookPage(frame_.top) == u"pl" ? chartList_ : topList_;
    };
    connect(a5, &QAction::triggered, this, [this, inView] { addSelected(inView()); });
    connect(a6, &QAction::triggered, this, [this, inView] { queueSelected(inView()); });
    for (QTableView* v : {topList_, chartList_})
        if (v)
            connect(v, &QTableView::customContextMenuRequested, this, [this, v](const QPoint& at) {
                topMenu_->popup(v->viewport()->mapToGlobal(at));
            });
}

void VkPages::buildMenu() {
    menu_ = named(new QMenu(window_), "MenulistVK");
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
    if (addPlaying_->text().isEmpty())
        addPlaying_->setText(itext(174));
    notSetUp_->setText(itext(Text::NotSetUp));
    if (broadcast_)
        broadcast_->setText(itext(Text::BroadcastSwitch));
    if (signOut_ && signOut_->text().isEmpty())
        signOut_->setText(itext(232));
    cancelDownload_->setText(itext(Text::StopDownload));
}

void VkPages::wire() {
    connect(audio_, &VkAudio::tracksChanged, this, &VkPages::showTracks);
    connect(audio_, &VkAudio::viewChanged, this, &VkPages::showView);
    connect(audio_, &VkAudio::friendsChanged, this, &VkPages::showFriends);
    connect(audio_, &VkAudio::albumsChanged, this, &VkPages::showAlbums);
    connect(audio_, &VkAudio::topTracksChanged, this, [this] {
        topModel_->reset();
        if (topPrevious_)
            topPrevious_->setVisible(audio_->topPreviousShown());
    });
    connect(audio_, &VkAudio::chartTracksChanged, chartModel_, &VkTrackModel::reset);
    connect(audio_, &VkAudio::countChanged, this, [this](int) { showView(); });
    connect(audio_, &VkAudio::profileChanged, this,
            [this](const QString& name, const QString& photo) {
                userName_->setText(name);
                showProfilePicture(profilePicture_, photo);
                showView();
            });
    connect(audio_, &VkAudio::lyricsReady, this, &VkPages::showLyricsText);
    connect(audio_, &VkAudio::statusMessage, this, &VkPages::status);
    connect(next_, &QToolButton::clicked, audio_, &VkAudio::nextPage);
    connect(previous_, &QToolButton::clicked, audio_, &VkAudio::previousPage);

    connect(session_, &VkSession::signedIn, this, &VkPages::signedIn);
    connect(session_, &VkSession::signInFailed, this, [this](const QString& reason) {
        if (!reason.isEmpty())
            status(QStringLiteral("VK: ") + reason);
    });
    connect(session_, &VkSession::noKeyring, this, &VkPages::status);
    connect(session_, &VkSession::signedOut, this, [this] {
        if (signIn_)
            signIn_->show();
    });

    connect(downloads_, &VkDownloads::progress, this,
            [this](int index, int total, qint64 received, qint64 size) {
                progress_->show();
                cancelDownload_->show();
                progress_->setRange(0, size > 0 ? static_cast<int>(size / 1024) : 0);
                progress_->setValue(static_cast<int>(received / 1024));
                const QString text = itext(Text::Downloading) + u' ' + QString::number(index + 1) +
                                     u'/' + QString::number(total) + QStringLiteral(": ") +
                                     bytesText(received);
                progress_->setFormat(text);
                status(text);
            });
    connect(downloads_, &VkDownloads::trackFailed, this,
            [this](const QString& name, const QString& error) {
                const QString text = name + QStringLiteral(" (") + error + u')';
                downloadFailures_.append(text);
                status(itext(Text::DownloadFailed) + text);
            });
    connect(downloads_, &VkDownloads::finished, this, [this](int saved, int, bool) {
        progress_->hide();
        cancelDownload_->hide();
        progress_->reset();
        // The failures stay named in the closing line.
        QString text = itext(Text::DownloadsDone) + QString::number(saved);
        if (!downloadFailures_.isEmpty())
            text += QStringLiteral("; ") + itext(Text::DownloadFailed) +
                    downloadFailures_.join(QStringLiteral(", "));
        downloadFailures_.clear();
        status(text);
    });
    connect(cancelDownload_, &QToolButton::clicked, downloads_, &VkDownloads::cancel);

    if (frame_.entry)
        connect(frame_.entry, &QAbstractButton::clicked, this, &VkPages::openPage);
    // The main search box searches VK while the VK music view is shown.
    const auto boxSearch = [this] {
        if (musicViewShown())
            searchFromBox();
    };
    if (frame_.search)
        connect(frame_.search, &QLineEdit::returnPressed, this, boxSearch);
    if (frame_.searchButton)
        connect(frame_.searchButton, &QAbstractButton::clicked, this, boxSearch);

    if (PlayerCore* core = player_.core) {
        core->vkTrack = [this](const QString& address) -> std::optional<VkTrack> {
            const std::optional<VkTrackRow> r = context_.find(address);
            if (!r)
                return std::nullopt;
            return VkTrack{r->title, r->artist, r->trackId, r->ownerId};
        };
        connect(core, &PlayerCore::itemStarted, this, &VkPages::itemStarted);
    }
}

bool VkPages::eventFilter(QObject* watched, QEvent* event) {
    if (watched == signOut_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        signOut();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// ---- the page ------------------------------------------------------------------------

bool VkPages::musicViewShown() const {
    return activeNotebookPage(frame_.library) == u"vk" &&
           activeNotebookPage(frame_.showVk) == u"music";
}

void VkPages::openSide(const QString& page) {
    navigator_.openSidePanel();
    selectNotebookPage(frame_.side, page);
    navigator_.setSideHeader(itext(Text::Back) + u' ' + itext(Text::Menu));
    navigator_.slideIn();
}

void VkPages::openPage() {
    if (frame_.playerBar)
        frame_.playerBar->show();
    navigator_.resetBack();
    navigator_.closeSidePanel();
    selectNotebookPage(frame_.side, QStringLiteral("VK"));
    navigator_.setSideHeader(itext(Text::Back) + u' ' + itext(Text::Menu));
    if (frame_.header) {
        frame_.header->show();
        frame_.header->setFixedHeight(51);
    }
    selectNotebookPage(frame_.main, QStringLiteral("lib"));
    const bool videoShown = activeNotebookPage(frame_.showVk) == u"video";
    selectNotebookPage(frame_.library, QStringLiteral("vk"));
    selectNotebookPage(frame_.showVk, QStringLiteral("music"));
    showView();
    if (!config_.isSetUp())
        return;
    if (!session_->isSignedIn()) {
        signIn();
        return;
    }
    if (videoShown || session_->deferredList() || audio_->view() == VkView::None)
        audio_->myAudio();
}

void VkPages::signIn() {
    if (!config_.isSetUp()) {
        showView();
        return;
    }
    if (session_->isSignedIn()) {
        signedIn();
        return;
    }
    session_->signIn();
}

void VkPages::signOut() {
    session_->signOut();
    userName_->clear();
    profilePicture_->clear();
    showView();
}

void VkPages::signedIn() {
    if (signIn_)
        signIn_->hide();
    audio_->profile();
    if (musicViewShown() && !session_->deferredList())
        audio_->myAudio();
}

QString VkPages::downloadFolder() const {
    if (folder_ && !folder_->text().isEmpty())
        return folder_->text();
    const QString stored = settings_.hasVkPar ? settings_.vkPar.value(1).trimmed() : QString();
    // "\" is the shipped "none chosen yet".
    return stored == u"\\" ? QString() : stored;
}

// The header, paging buttons and captions follow the model's view state.
void VkPages::showView() {
    const bool setUp = config_.isSetUp();
    notSetUp_->setVisible(!setUp);
    list_->setVisible(setUp);
    QString caption;
    switch (audio_->view()) {
    case VkView::MyAudio:
        caption = itext(Text::MyAudio);
        break;
    case VkView::Popular:
        caption = itext(Text::Popular);
        break;
    case VkView::Recommendations:
        caption = itext(Text::Recommendations);
        break;
    case VkView::Friends:
        caption = itext(Text::Friends);
        break;
    case VkView::Album:
        caption = itext(Text::Albums);
        break;
    case VkView::Search:
        caption = itext(Text::SearchResults);
        break;
    case VkView::None:
        caption = itext(Text::Vk);
        break;
    }
    if (activeNotebookPage(frame_.library) == u"vk")
        navigator_.setHeaderTitle(caption);
    ownerName_->setText(audio_->ownerName().trimmed().isEmpty() ? userName_->text()
                                                                : audio_->ownerName());
    next_->setVisible(audio_->nextShown());
    previous_->setVisible(audio_->previousShown());
    const QString photo = audio_->friendPhoto();
    if (photo.isEmpty()) {
        friendPicture_->hide();
        friendPicture_->setProperty("shownUrl", QString());
    } else if (friendPicture_->property("shownUrl").toString() != photo) {
        friendPicture_->setProperty("shownUrl", photo);
        friendPicture_->show();
        showProfilePicture(friendPicture_, photo);
    }
    const bool search = audio_->view() == VkView::Search;
    countLine_->setVisible(!search && audio_->view() != VkView::None);
    countLine_->setText(itext(Text::TracksCount) + u' ' + QString::number(model_->rowCount()));
    if (signIn_)
        signIn_->setVisible(setUp && !session_->isSignedIn());
}

void VkPages::showTracks() {
    model_->reset();
    showView();
}

void VkPages::showFriends() {
    if (!friends_)
        return;
    friends_->clear();
    for (const VkFriend& f : audio_->friendList())
        friends_->addItem(f.name());
}

void VkPages::showAlbums() {
    for (QListWidget* w : {albums_, albumChooser_}) {
        if (!w)
            continue;
        w->clear();
        for (const VkAlbum& a : audio_->albumList())
            w->addItem(a.title);
    }
    if (albums_ && audio_->selectedAlbum() >= 0)
        albums_->setCurrentRow(audio_->selectedAlbum());
}

void VkPages::showProfilePicture(QLabel* target, const QString& url) {
    const QUrl address(url);
    if (!isWebUrl(address)) {
        target->clear();
        return;
    }
    QNetworkReply* reply = networkAccess().get(webRequest(address, 20000));
    QPointer<QLabel> guard(target);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxPictureBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [reply, guard, url] {
        reply->deleteLater();
        if (!guard || reply->error() != QNetworkReply::NoError)
            return;
        // A newer picture asked for meanwhile wins.
        if (guard->objectName() == u"ImageEnView5" && guard->property("shownUrl").toString() != url)
            return;
        QPixmap pm;
        if (pm.loadFromData(reply->readAll()))
            guard->setPixmap(pm);
    });
}

void VkPages::showLyricsText(const QString& caption, const QString& text) {
    lyricsTitle_->setText(caption);
    lyrics_->setPlainText(text);
    lyricsPanel_->show();
}

void VkPages::status(const QString& text) const {
    if (hooks_.status)
        hooks_.status(text);
    else if (player_.core)
        player_.core->showNotice(text);
}

bool VkPages::confirm(const QString& caption, const QString& question) const {
    if (hooks_.confirm)
        return hooks_.confirm(caption, question);
    return QMessageBox::question(window_, caption, question, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

// ---- list commands -------------------------------------------------------------------

const QList<VkTrackRow>* VkPages::rowsOf(QTableView* view) const {
    if (view && view == list_)
        return &audio_->tracks();
    if (view && view == topList_)
        return &audio_->topTracks();
    if (view && view == chartList_)
        return &audio_->chartTracks();
    return nullptr;
}

QList<int> VkPages::selectedRows(QTableView* view) const {
    QList<int> rows;
    if (!view || !view->selectionModel())
        return rows;
    for (const QModelIndex& i : view->selectionModel()->selectedRows())
        rows.append(i.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void VkPages::searchFromBox() {
    if (frame_.search)
        search(frame_.search->text());
}

void VkPages::search(const QString& words) {
    audio_->search(words);
}

void VkPages::playRow(QTableView* view, int row) {
    const QList<VkTrackRow>* rows = rowsOf(view);
    if (!rows || row < 0 || row >= rows->size() || !player_.nowPlaying)
        return;
    context_.replace(*rows);
    QList<PlaylistRow> list;
    list.reserve(rows->size());
    for (const VkTrackRow& r : *rows)
        list.append({r.title, r.artist, {}, {}, {}, r.durationText(), r.url});
    const auto start = [this, list, row] { player_.nowPlaying->replaceAndPlay(list, row); };
    if (player_.core) {
        OpenContext c;
        c.station = false;
        c.vkTrack = true;
        player_.core->openThroughList(c, start);
    } else {
        start();
    }
}

void VkPages::queueSelected(QTableView* view) {
    const QList<VkTrackRow>* rows = rowsOf(view);
    if (!rows || !player_.nowPlaying)
        return;
    QList<PlaylistRow> list;
    for (int i : selectedRows(view)) {
        const VkTrackRow& r = rows->at(i);
        list.append({r.title, r.artist, {}, {}, {}, r.durationText(), r.url});
        context_.append(r);
    }
    if (list.isEmpty())
        return;
    player_.nowPlaying->queueNext(list);
    if (player_.core) {
        OpenContext c;
        c.station = false;
        c.vkTrack = true;
        player_.core->setContext(c);
    }
}

void VkPages::addSelected(QTableView* view) {
    const QList<VkTrackRow>* rows = rowsOf(view);
    if (!rows)
        return;
    QList<VkTrackRow> chosen;
    for (int i : selectedRows(view))
        chosen.append(rows->at(i));
    audio_->add(chosen);
}

void VkPages::deleteSelected() {
    const QList<int> rows = selectedRows(list_);
    if (rows.isEmpty())
        return;
    const QString question = itext(Text::DeleteQuestion);
    if (!confirm(question, question))
        return;
    audio_->remove(rows);
}

void VkPages::chooseAlbumForSelected() {
    if (albumChooser_)
        albumChooser_->setCurrentRow(-1);
    openSide(QStringLiteral("addalvk"));
}

void VkPages::moveSelectedToAlbum() {
    const int album = albumChooser_ ? albumChooser_->currentRow() : -1;
    if (album < 0)
        return;
    audio_->moveToAlbum(selectedRows(list_), album);
    navigator_.closeSidePanel();
}

void VkPages::newAlbum() {
    const QString title =
        hooks_.askText ? hooks_.askText(itext(Text::NewAlbumTitle))
                       : QInputDialog::getText(window_, itext(Text::NewAlbumTitle), QString());
    audio_->newAlbum(title.trimmed());
}

void VkPages::deleteAlbum() {
    const int index = albums_ ? albums_->currentRow() : -1;
    if (index < 0)
        return;
    const QString caption = deleteAlbum_->text();
    if (!confirm(caption, caption + u'?'))
        return;
    audio_->deleteAlbum(index);
}

void VkPages::showLyrics() {
    const QList<int> rows = selectedRows(list_);
    if (rows.isEmpty())
        return;
    lyrics_->clear();
    audio_->lyrics(rows.first());
}

void VkPages::searchArtist() {
    const QList<int> rows = selectedRows(list_);
    if (rows.isEmpty())
        return;
    const QString artist = audio_->tracks().at(rows.first()).artist;
    if (frame_.search)
        frame_.search->setText(artist);
    audio_->search(artist);
}

void VkPages::filterFriends() {
    if (!friends_ || !friendFilter_)
        return;
    const int found = vkFriendMatching(audio_->friendList(), friendFilter_->text());
    if (found >= 0)
        friends_->setCurrentRow(found);
}

// ---- download ------------------------------------------------------------------------

void VkPages::download() {
    if (selectedRows(list_).isEmpty() || downloads_->isRunning())
        return;
    if (downloadFolder().isEmpty()) {
        const QString prompt = itext(Text::DownloadFolder);
        const QString chosen = hooks_.chooseFolder
                                   ? hooks_.chooseFolder(prompt, QString())
                                   : QFileDialog::getExistingDirectory(window_, prompt);
        if (!chosen.isEmpty()) {
            if (folder_)
                folder_->setText(chosen);
            if (settings_.hasVkPar)
                settings_.vkPar.setValue(1, chosen);
        }
        if (hooks_.inform)
            hooks_.inform(itext(Text::ChooseFolderFirst));
        else
            QMessageBox::information(window_, itext(Text::Vk), itext(Text::ChooseFolderFirst));
        if (downloadFolder().isEmpty())
            return;
    }
    if (settings_.parmetr.value(Setting::VkNotice) != u"vk0") {
        runDownload();
        return;
    }
    // The notice: window-modal, the window waits for it without a nested loop.
    auto* notice = named(new QDialog(window_), "Form7");
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->setWindowModality(Qt::WindowModal);
    auto* col = new QVBoxLayout(notice);
    auto* text = plainLabel(notice, "Label342");
    text->setWordWrap(true);
    text->setText(itext(Text::NoticeText));
    auto* again = named(new QCheckBox(itext(Text::NoticeCheck), notice), "CheckBoxVkNotice");
    auto* buttons = new QDialogButtonBox(notice);
    QPushButton* go = buttons->addButton(itext(Text::NoticeDownload), QDialogButtonBox::AcceptRole);
    go->setObjectName(QStringLiteral("VkNoticeDownload"));
    QPushButton* cancel =
        buttons->addButton(itext(Text::NoticeCancel), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("VkNoticeCancel"));
    col->addWidget(text);
    col->addWidget(again);
    col->addWidget(buttons);
    connect(again, &QCheckBox::toggled, this, [this](bool on) {
        settings_.parmetr.setValue(Setting::VkNotice,
                                   on ? QStringLiteral("vk1") : QStringLiteral("vk0"));
    });
    connect(buttons, &QDialogButtonBox::accepted, notice, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, notice, &QDialog::reject);
    connect(notice, &QDialog::accepted, this, &VkPages::runDownload);
    notice->open();
}

void VkPages::runDownload() {
    QList<VkTrackRow> rows;
    for (int i : selectedRows(list_))
        rows.append(audio_->tracks().at(i));
    const QString folder = hooks_.playlists ? hooks_.playlists->store.folder()
                                            : ProgramFolder::file(QStringLiteral("PlayLists"));
    const QString playlist =
        folder + u'/' + itext(Text::DownloadsPlaylist) + QStringLiteral(".zpl");
    downloads_->start(rows, downloadFolder(), playlist);
}

// ---- broadcast -----------------------------------------------------------------------

void VkPages::setBroadcast(bool on) {
    settings_.parmetr.setFlag(Setting::VkBroadcast, on);
    if (session_->isSignedIn())
        audio_->broadcast(on);
}

void VkPages::itemStarted(const QString& item) {
    const std::optional<VkTrackRow> r = context_.find(item);
    const bool vk = r && player_.core && player_.core->snapshot().vkItem;
    addPlaying_->setEnabled(vk);
    if (!vk)
        return;
    audio_->setPlayingTrack(r->trackId, r->ownerId);
    if (broadcast_ && broadcast_->isChecked() && session_->isSignedIn())
        audio_->broadcast(true);
}

// ---- install -------------------------------------------------------------------------

VkPages* installVkPages(QWidget* window, const VkFrame& frame, VkHooks hooks, Navigator& navigator,
                        ProgramSettings& settings, VkPlayer player, const VkConfig& config) {
    return new VkPages(window, frame, std::move(hooks), navigator, settings, player, config);
}

} // namespace korvex
