#include "shell/subsystems.h"

#include "core/lang/interface_texts.h"
#include "core/positional_list.h"
#include "core/program_folder.h"
#include "core/save_failures.h"
#include "engine/shaped_stream_player.h"
#include "engine/plugin_patterns.h"
#include "library/library_files.h"
#include "library/library_model.h"
#include "library/library_watch.h"
#include "online/network_access.h"
#include "online/service_config.h"
#include "core/lang/interface_texts.h"
#include "pages/hub/artist_links.h"
#include "pages/hub/hub_page.h"
#include "pages/library/folder_page.h"
#include "pages/library/group_header.h"
#include "pages/library/library_pages.h"
#include "pages/library/library_settings_page.h"
#include "pages/library/song_list_page.h"
#include "pages/library/song_menu.h"
#include "pages/library/song_table_model.h"
#include "pages/library/video_grid_page.h"
#include "pages/lyrics/lyrics_window.h"
#include "pages/playlists/open_playlist_page.h"
#include "pages/playlists/playlist_pages.h"
#include "pages/playlists/playlist_table_model.h"
#include "pages/radio/radio_pages.h"
#include "pages/vk/vk_pages.h"
#include "pages/lastfm/lastfm_pages.h"
#include "online/lastfm/lastfm_config.h"
#include "pages/scrobble/scrobble_pages.h"
#include "ui/plain_text.h"
#include "ui/platform/open_with_system.h"
#include "pages/vk/vk_video_page.h"
#include "online/vk/vk_video.h"
#include "pages/video/full_screen.h"
#include "pages/settings/settings_pages.h"
#include "pages/tags/tag_editor_page.h"
#include "pages/update/update_mode.h"
#include "pages/video/playing_view.h"
#include "pages/video/video_pages.h"
#include "pages/web/sign_in_window.h"
#include "player/player_controllers.h"
#include "player/loudness_control.h"
#include "player/now_playing_page.h"
#include "player/play_control.h"
#include "playback/player_core.h"
#include "playlists/library_services.h"
#include "playlists/now_playing.h"
#include "playlists/open_playlist.h"
#include "playlists/playlist_features.h"
#include "shell/event_trace.h"
#include "shell/start_argument.h"
#include "shell/main_window.h"
#include "shell/navigation.h"
#include "shell/service_notices.h"
#include "shell/status_refresh.h"
#include "ui/notebook_pages.h"
#include "ui/ui_names.h"
#include "visual/player_vis_source.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeView>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <utility>

namespace korvex {

Subsystems::Subsystems(MainWindow& window)
    : window_(window),
      services_(libraryPlaylistServices(&fileTypes_)),
      library_(new LibraryModel(this)),
      watch_(new LibraryWatch(library_, this)),
      nowPlaying_(new NowPlayingList(this)),
      openPlaylist_(new OpenPlaylist(this)),
      imports_(new PlaylistImports(services_, this)) {
    // The authorities the configuration adds are trusted before any request goes out.
    trustConfiguredAuthorities(ServiceConfig::load());
    attachSteps();
    // A settings or list file that could not be saved is named once in the status line; the
    // old file is still whole, but the user should know the change did not last.
    // One that fails before the player is up is shown as soon as it is.
    connect(&SaveFailures::instance(), &SaveFailures::saveFailed, this, [this](const QString& name) {
        const QString text = itext(420) + name;
        if (player_ && player_->core)
            player_->core->showNotice(text);
        else
            pendingSaveNotice_ = text;
    }, Qt::QueuedConnection);
}

Subsystems::~Subsystems() {
    // The picture pages play through the player core; they go before it.
    delete picturePages_;
    picturePages_ = nullptr;
    // The player's objects reach the lists; they go first.
    delete player_;
    player_ = nullptr;
}

void Subsystems::attachSteps() {
    using S = StartStep;
    StartupSequence& seq = window_.sequence();
    ProgramSettings& settings = window_.settings();

    // The look before the first paint; its pages once the texts are loaded.
    settingsPages_ = new SettingsPages(settings, this);
    seq.attach(S::Look, [this] { settingsPages_->loadLook(); });
    seq.attach(S::LoadProgramSettings, [this] {
        const Navigation& nav = *window_.navigation();
        SettingsFrame frame;
        frame.settings = nav.side().settings;
        frame.personal = findNotebook(&window_, names::NotebookPERS);
        frame.checkForUpdates = [this] {
            if (askForUpdateCheck(&window_))
                window_.startUpdateCheck();
        };
        settingsPages_->installPages(frame, notebookPage(nav.side().menus, names::sidePage::VK),
                                     ServiceConfig::load().vendorUrl(QStringLiteral("/help/")));
    });

    // Once the texts are loaded and before the library step opens the song page.
    seq.attach(S::LoadProgramSettings, [this, &settings] {
        library_->setTexts({itext(11), itext(205), itext(206), itext(207)});
        library_->loadFolders();
        LibraryPageHooks hooks;
        hooks.playRows = [this](const QList<PlaylistRow>& rows, int index) {
            // A missing file is named in a box instead of silently replacing the list.
            if (playlistPages_)
                playlistPages_->playRows(rows, index);
            else
                nowPlaying_->replaceAndPlay(rows, index);
        };
        hooks.queueNext = [this](const QList<PlaylistRow>& rows) { nowPlaying_->queueNext(rows); };
        hooks.releaseFile = [this](const QString& path) { releaseFile(path); };
        hooks.editTags = [this](const QString& path) { openTagEditor(path); };
        hooks.writeReplayGain = [this](const QStringList& paths) { writeReplayGain(paths); };
        hooks.playlists = &services_.store;
        // The song menu's YouTube search plays in the hub; its web search opens the system's
        // browser on the chosen pattern (setting 22), the row's title and artist as one value.
        hooks.youTube = [this](const PlaylistRow& row) {
            if (hub_)
                hub_->youTubeSearch(youTubeRowText(RowSource::Library, row.artist, row.title), false);
        };
        hooks.webSearch = [&settings](const PlaylistRow& row) {
            const QString words = row.title.trimmed().isEmpty()
                                      ? QFileInfo(row.path).fileName()
                                      : (row.title + u' ' + row.artist).trimmed();
            const QUrl address =
                webSearchAddress(settings.parmetr.value(Setting::WebSearchPattern), words);
            if (address.isValid())
                QDesktopServices::openUrl(address);
        };
        hooks.playlistsChanged = [this] {
            if (playlistPages_)
                playlistPages_->playlistsChanged();
        };
        pages_ = installLibraryPages(&window_, libraryFrame(), settings, library_,
                                     *window_.navigation(), std::move(hooks));
        if (SongListPage* songs = pages_->songs())
            trace::firstPaint(songs->view()->viewport(), QStringLiteral("songs"), [songs] {
                const int rows = songs->model()->rowCount();
                return rows > 0 ? QString::number(rows) + QStringLiteral(" rows") : QString();
            });
        Navigation* nav = window_.navigation();
        nav->setContextMenu(QStringLiteral("lib/all"),
                            [this](const QPoint& at) { pages_->popupSongMenu(at); });
        // The library step opens the all-songs page once the rest of the window is built
        // (unless a hand-off code opens another page): its list is read meanwhile.
        if (!startArgumentOpensOwnPage(window_.startArguments()))
            pages_->preloadAllSongs();
        nav->setPageBack(names::libraryPage::all, [this] { return pages_->backFromGroup(); });
        installFolderAndVideoPages();
        installPlaylistPages();
    });
    seq.attach(S::Player, [this, &settings] {
        player_ = installPlayer(window_.playerFrame(), settings, nowPlaying_, openPlaylist_);
        PlayerCore* core = player_->core;
        window_.setPlaybackHooks({[core] { core->togglePlayPause(); }, [core] { core->next(); },
                                  [core] { core->stop(); }});
        if (!pendingSaveNotice_.isEmpty())
            core->showNotice(std::exchange(pendingSaveNotice_, QString()));
        installTagEditor();
        installLoudness();
        installPicturePages();
        // The song list and the open playlist draw the rows of the file that plays in bold.
        connect(core, &PlayerCore::changed, this, [this](const PlayerSnapshot& s, PlayerCore::Changes what) {
            if (!(what & (PlayerCore::Change::Item | PlayerCore::Change::State)))
                return;
            const QString playing = s.state == PlayState::Stopped ? QString() : s.currentItem;
            if (pages_ && pages_->songs())
                pages_->songs()->model()->setPlayingPath(playing);
            if (playlistPages_ && playlistPages_->openPage())
                playlistPages_->openPage()->model()->setPlayingPath(playing);
        });
    });
    // The chart and hub entries answer with their pages' notices until those pages exist.
    seq.attach(S::LoadProgramSettings, [this] { serviceNotices_ = new ServiceNotices(*window_.navigation(), this); });
    // The hub before the radio and VK pages, which open their pages in it.
    seq.attach(S::Player, [this] { installHub(); });
    // The radio pages play and record through the player: they come right after it.
    seq.attach(S::Player, [this] { installRadioPages(); });
    seq.attach(S::Player, [this] { installVkPages(); });
    seq.attach(S::Player, [this] { installLastFmPages(); });
    seq.attach(S::Player, [this] {
        const SidePanelRegion& side = window_.navigation()->side();
        installScrobbling(side.settings, side.entries.value(QStringLiteral("SpeedButtonScrobble")),
                          player_ ? player_->core : nullptr, this);
    });
    seq.attach(S::Player, [this] { installVkVideo(); });
    // The audio library is up now, so the decoder plug-ins' patterns are known.
    seq.attach(S::EqualizerFileTypesSpectrum, [this, &settings] {
        fileTypes_ = FileTypeTests(FileTypePatterns::fromPluginPatterns(PluginPatterns()));
        library_->setFileTypes(fileTypes_);
        library_->setM3uImport([this, &settings](const QString& m3u) {
            if (settings.parmetr.flag(Setting::ImportM3uOnScan))
                imports_->importM3u(m3u);
        });
        library_->setNewMusicPlaylist([this, &settings](const QStringList& paths) {
            if (settings.parmetr.flag(Setting::CollectNewMusic))
                addNewMusic(services_, paths, NewMusicOptions::fromSettings(settings.parmetr));
        });
    });
    window_.setLibraryStart([this] { startLibrary(); });
    seq.attach(S::StatusTimer, [this] { player_->startStatusTimer(); });
    seq.attach(S::StatusTimer, [this] { installStatusRefresh(); });
    seq.attach(S::CrossfadeReady, [this] { player_->setCrossfadeReady(); });
    seq.attach(S::ColumnLayouts, [this] { pages_->loadColumnLayouts(); });
    seq.attach(S::ColumnLayouts, [this] {
        if (playlistPages_)
            playlistPages_->loadColumnLayout(ProgramFolder::file(QStringLiteral("PLaylist.cfg")));
    });
    seq.attach(S::ScreenSaverOn, [this] {
        if (player_)
            player_->shutDown();
    });

    window_.setOpenFileFolder([this](const QString& path) {
        if (playlistPages_)
            playlistPages_->openFileFolder(path);
        else if (player_)
            player_->openFileFolder(path);
    });
    // The pages the hand-off and the start argument open, through the same methods as their
    // menu entries.
    MainWindow::PageCommands commands;
    commands.showAllSongs = [this] {
        if (pages_)
            pages_->openAllSongs();
    };
    commands.showPlaylists = [this] {
        if (playlistPages_)
            playlistPages_->openGrid();
    };
    commands.showRadio = [this] {
        if (radio_)
            radio_->radioMenu();
    };
    commands.showVk = [this] {
        if (vk_)
            vk_->openPage();
    };
    commands.openAlbumLink = [this](const QString& name) {
        if (pages_)
            pages_->openAlbumLink(name);
    };
    commands.openArtistLink = [this](const QString& name) {
        if (pages_)
            pages_->openArtistLink(name);
    };
    window_.setPageCommands(std::move(commands));
    window_.setReloadNewMusicLists([this] { library_->reloadFromCheckMode(); });
    window_.setNoticeShown([this](LibraryNotice notice) {
        if (pages_)
            pages_->windowNoticeShown(notice);
    });
    window_.setSaveHooks([this](ProgramSettings::SaveHooks& hooks) {
        hooks.saveEqualizer = [this] {
            if (player_)
                player_->save();
        };
        hooks.saveColumnLayouts = [this] {
            if (pages_)
                pages_->saveColumnLayouts();
            if (playlistPages_)
                playlistPages_->saveColumnLayout(ProgramFolder::file(QStringLiteral("PLaylist.cfg")));
        };
    });
}

LibraryFrame Subsystems::libraryFrame() const {
    const Navigation& nav = *window_.navigation();
    const HeaderRegion& header = nav.header();
    const SidePanelRegion& side = nav.side();
    const ContentRegion& content = nav.content();
    LibraryFrame f;
    f.main = content.main;
    f.library = content.library;
    f.side = side.menus;
    f.settings = side.settings;
    f.search = header.searchEdit;
    f.searchButton = header.searchButton;
    f.notice = content.notice;
    f.noticeText = content.noticeText;
    f.noticeButton = content.noticeButton;
    f.emptyPrompt = content.emptyPrompt;
    f.artists = side.entries.value(names::artistsEntry);
    f.albums = side.entries.value(names::albumsEntry);
    f.genres = side.entries.value(names::genresEntry);
    f.allSongs = side.entries.value(names::allSongsEntry);
    f.videos = side.entries.value(names::videosEntry);
    f.musicVideos = side.entries.value(names::musicVideosEntry);
    // The desktop links come as the window's typed commands (setPageCommands), not as buttons.
    return f;
}

void Subsystems::releaseFile(const QString& path) {
    // A file about to be deleted must not stay open in the player.
    if (player_ && player_->core && player_->core->snapshot().currentItem == path &&
        player_->core->snapshot().state != PlayState::Stopped)
        player_->core->stop();
}

// With the player: the editor stops and resumes the file it saves.
void Subsystems::installTagEditor() {
    Navigation* nav = window_.navigation();
    const SidePanelRegion& side = nav->side();
    TagEditorFrame frame;
    frame.tags = findNotebook(side.settings, names::NotebookTAG);
    frame.player = player_ ? player_->core : nullptr;
    frame.settings = side.settings;
    frame.beforeSave = [this] {
        library_->hideNotice();
        library_->clearLibraryChanged();
    };
    frame.tagsSaved = [this](const QString& path) { library_->updateEntry(path); };
    frame.findLyrics = [this](const QString& words) { lyricsWindow()->findLyrics(words); };
    frame.findCover = [this](const QString& artist, const QString& album) {
        if (lastfm_)
            lastfm_->findCover(artist, album);
    };
    frame.writeReplayGain = [this](const QString& path) { writeReplayGain({path}); };
    tagEditor_ = korvex::installTagEditor(this, std::move(frame), *nav);
    nav->setTagEditorHasFile([this] { return tagEditor_ && !tagEditor_->path().isEmpty(); });
}

// The loudness analysis follows the library: after a start (once the start's own work is done)
// and after each scan. Its progress shows on the library settings page; the results of writing
// tags in the status line.
void Subsystems::installLoudness() {
    LoudnessControl* loudness = player_ ? player_->loudness : nullptr;
    if (!loudness)
        return;
    connect(loudness, &LoudnessControl::tagsWritten, this, [this](const ReplayGainWriteResult& r) {
        if (player_ && player_->core)
            player_->core->showNotice(LoudnessControl::writeResultText(r));
    });
    connect(&loudness->scan(), &LoudnessScan::progressChanged, this, [this](const LoudnessProgress& p) {
        if (pages_ && pages_->settingsPage())
            pages_->settingsPage()->showLoudnessStatus(LoudnessControl::progressText(p));
    });
    connect(library_, &LibraryModel::libraryBuilt, this, &Subsystems::startLoudnessAnalysis);
    QTimer::singleShot(10000, this, &Subsystems::startLoudnessAnalysis);
}

void Subsystems::startLoudnessAnalysis() {
    if (player_ && player_->loudness)
        player_->loudness->analyseLibraryList(LibraryFile::path(LibraryFile::media()));
}

void Subsystems::writeReplayGain(const QStringList& paths) {
    if (!player_ || !player_->loudness || !player_->core)
        return;
    // One batch at a time: while one is written, a second request only repeats that it is.
    player_->loudness->writeTags(paths);
    player_->core->showNotice(itext(778));
}

LyricsWindow* Subsystems::lyricsWindow() {
    if (!lyricsWindow_) {
        // Made on first use: the embedded browser costs a start nothing until lyrics are wanted.
        lyricsWindow_ = new LyricsWindow(ServiceConfig::load(), &window_);
        connect(lyricsWindow_, &LyricsWindow::lyricsTaken, this, [this](const QString& lyrics) {
            if (tagEditor_)
                tagEditor_->takeLyrics(lyrics);
        });
    }
    return lyricsWindow_;
}

void Subsystems::openTagEditor(const QString& path) {
    if (tagEditor_ && !path.isEmpty())
        tagEditor_->showTagEditor(path);
}

// After the library pages: the folder page takes over their scan button's side effects.
void Subsystems::installFolderAndVideoPages() {
    const LibraryFrame frame = libraryFrame();
    FolderPageHooks folderHooks;
    folderHooks.openAllSongs = [this] { pages_->openAllSongs(); };
    folderHooks.fullScan = pages_->settingsPage() ? pages_->settingsPage()->scanButton() : nullptr;
    FolderPage* folderPage = installFolderPage(&window_, frame, *library_, *window_.navigation(),
                                               std::move(folderHooks));
    folderPage_ = folderPage;
    if (folderPage)
        pages_->setFolderScanShown([folderPage] { return folderPage->folderScanShown(); });

    VideoPageHooks videoHooks;
    videoHooks.playVideos = [this](const QStringList& paths, int index) {
        nowPlaying_->replaceFromVideoGridAndPlay(paths, index);
    };
    const auto rowsOf = [](const QStringList& paths) {
        QList<PlaylistRow> rows;
        for (const QString& p : paths)
            rows.append(videoPageRow(p));
        return rows;
    };
    videoHooks.queueNext = [this, rowsOf](const QStringList& paths) { nowPlaying_->queueNext(rowsOf(paths)); };
    videoHooks.addToPlaylist = [this, rowsOf](const QStringList& paths) { pages_->openAddToPlaylist(rowsOf(paths)); };
    videoHooks.releaseIfPlaying = [this](const QString& path) { releaseFile(path); };
    videoHooks.folderPageOpen = [folderPage] { return folderPage && folderPage->folderScanShown(); };
    videoHooks.leaveFolderScan = [folderPage] {
        if (folderPage)
            folderPage->close();
    };
    VideoGridPage* videoGrid = installVideoGridPage(&window_, frame, *window_.navigation(),
                                                    std::move(videoHooks));
    if (!videoGrid)
        return;
    Navigation* nav = window_.navigation();
    nav->setContextMenu(QStringLiteral("lib/video"), [videoGrid](const QPoint& at) { videoGrid->menu()->popup(at); });
    // Find-next over the tiles' captions, the file names.
    nav->setFindNext(
        QStringLiteral("video"),
        [videoGrid] {
            QStringList names;
            for (const QString& p : videoGrid->paths())
                names.append(QFileInfo(p).fileName());
            return names;
        },
        [videoGrid](int row) { videoGrid->selectRow(row); });
}

void Subsystems::installPicturePages() {
    Navigation* nav = window_.navigation();
    const HeaderRegion& header = nav->header();
    const SidePanelRegion& side = nav->side();
    const ContentRegion& content = nav->content();
    VideoFrame f;
    f.window = &window_;
    f.main = content.main;
    f.settings = side.settings;
    f.header = header.panel;
    f.playerBar = window_.playerFrame().bar;
    f.cover = window_.playerFrame().cover;
    f.playMenuButton = side.entries.value(QStringLiteral("SpeedButton70"));
    f.visEntry = side.entries.value(QStringLiteral("v2"));
    f.slideshowSettings = side.entries.value(QStringLiteral("SpeedButton37"));
    ProgramSettings& settings = window_.settings();
    visSource_ = std::make_unique<PlayerVisSource>(*player_->streamPlayer);
    f.visSource = visSource_.get();
    f.visSetting = [&settings] { return settings.parmetr.value(Setting::Visualisation); };
    f.setVisSetting = [&settings](const QString& name) { settings.parmetr.setValue(Setting::Visualisation, name); };
    f.nowPlayingButton = side.entries.value(QStringLiteral("SpeedButton69"));
    f.startSpectrum = [player = player_] { player->startSpectrum(); };
    f.selectInNowPlaying = [player = player_](const QString& path) { player->selectInNowPlaying(path); };
    f.refreshNowPlaying = [player = player_] { player->refreshNowPlaying(); };
    // Full screen hides the group header of the song list and gives it back as it was.
    if (pages_ && pages_->groupHeader())
        f.bars.append(pages_->groupHeader()->widget());
    f.saveWindowSize = [](const QRect& r) { ProgramSettings::writeSizeFile(r); };
    f.savedWindowSize = []() -> std::optional<QRect> {
        PositionalList size;
        if (!size.load(ProgramFolder::file(QStringLiteral("zunosys/size.ini"))))
            return std::nullopt;
        int v[4] = {};
        for (int i = 0; i < 4; ++i) {
            bool ok = false;
            v[i] = size.value(i).trimmed().toInt(&ok);
            if (!ok)
                return std::nullopt;
        }
        if (v[2] <= 0 || v[3] <= 0)
            return std::nullopt;
        return QRect(v[1], v[0], v[3], v[2]);
    };
    picturePages_ = new VideoPages(std::move(f), *nav, *player_->core, {}, this);
    nav->setNowPlayingCommand([view = picturePages_->playingView()] { view->showNowPlaying(); });
    // The hub, once it is installed after this step, hands its top bar `Panel01` to
    // picturePages_->fullScreen()->addBar() and leaves full screen through leave().
}

void Subsystems::installStatusRefresh() {
    if (statusRefresh_ || !player_ || !player_->core)
        return;
    const Navigation* nav = window_.navigation();
    StatusRefresh::Parts p;
    p.window = &window_;
    p.main = nav->content().main;
    p.library = nav->content().library;
    p.showVk = findNotebook(&window_, QStringLiteral("NotebookShowVk"));
    p.playerBar = window_.playerFrame().bar;
    p.searchArea = nav->header().searchArea;
    p.updateButton = nav->header().libraryUpdateButton;
    p.core = player_->core;
    const QLabel* caption = nav->header().caption;
    p.headerTitle = [caption] { return caption ? caption->text() : QString(); };
    p.vkTitle = itext(164);
    const QStackedWidget* mainNotebook = p.main;
    p.hubShown = [mainNotebook] { return activeNotebookPage(mainNotebook) == u"hub"; };
    p.libraryChanged = [this] { return library_->libraryChanged(); };
    ProgramSettings& settings = window_.settings();
    p.hideUpdateButton = [&settings] { return settings.parmetr.flag(Setting::HideLibraryUpdate); };
    statusRefresh_ = new StatusRefresh(std::move(p), this);
    // The inputs the refresh cannot see change by itself (the core and the notebooks it follows
    // on its own).
    connect(nav, &Navigation::headerTitleChanged, statusRefresh_, &StatusRefresh::schedule);
    connect(library_, &LibraryModel::newFilesFlagChanged, statusRefresh_, &StatusRefresh::schedule);
    if (LibrarySettingsPage* page = pages_ ? pages_->settingsPage() : nullptr)
        connect(page, &LibrarySettingsPage::flagChanged, statusRefresh_, [this](int line) {
            if (line == Setting::HideLibraryUpdate)
                statusRefresh_->schedule();
        });
    // The update button takes the new files in, as the notice's button does.
    if (QAbstractButton* update = nav->header().libraryUpdateButton) {
        update->setToolTip(library_->noticeButtonText());
        connect(update, &QAbstractButton::clicked, this, [this] {
            if (library_->adoptNewFiles())
                library_->clearLibraryChanged();
        });
    }
    statusRefresh_->tick();
}

void Subsystems::startLibrary() {
    watch_->start(library_->folders());
    library_->loadLibraryLists();
    library_->writeFileFormat();
    // The playlists of the library folders come in only while the user wants them: a deleted
    // one must not return at the next start.
    if (window_.settings().parmetr.flag(Setting::ImportM3uOnScan))
        imports_->importLibraryFolders(library_->folders());
}

void Subsystems::installRadioPages() {
    Navigation* nav = window_.navigation();
    const HeaderRegion& header = nav->header();
    const SidePanelRegion& side = nav->side();
    const ContentRegion& content = nav->content();
    RadioFrame f;
    f.main = content.main;
    f.library = content.library;
    f.side = side.menus;
    f.settings = side.settings;
    // Nested notebooks of the frame's own pages.
    f.catalogView = findNotebook(content.library, names::NotebookRADIOCatalog);
    f.radioSide = findNotebook(side.menus, names::NotebookRADIO);
    f.header = header.panel;
    f.playerBar = window_.playerFrame().bar;
    f.entry = side.entries.value(QStringLiteral("s8"));

    RadioHooks hooks;
    // The directories open in the hub, whose playlist links come back as station offers.
    hooks.openDirectory = [this](const QUrl& home, const QString& caption) {
        if (hub_)
            hub_->openDirectory(home, caption);
    };
    RadioPlayer player;
    if (player_) {
        player.core = player_->core;
        player.nowPlaying = nowPlaying_;
        player.record = player_->record;
        player.recorder = player_->recorder;
    }
    radio_ = korvex::installRadioPages(&window_, f, std::move(hooks), *nav, window_.settings(), player);
    nav->setContextMenu(QStringLiteral("lib/radio"),
                        [this](const QPoint& at) { radio_->stationMenu()->popup(at); });
    nav->setFindNext(
        QStringLiteral("radio"), [this] { return radio_->stationNames(); },
        [this](int row) { radio_->selectRow(row); });
    nav->closeSideOnClick(radio_->stationView()->viewport());
}

// The VK pages play through the player and the now-playing list; `f11` opens them.
void Subsystems::installVkPages() {
    Navigation* nav = window_.navigation();
    const HeaderRegion& header = nav->header();
    const SidePanelRegion& side = nav->side();
    const ContentRegion& content = nav->content();
    VkFrame f;
    f.main = content.main;
    f.library = content.library;
    f.side = side.menus;
    f.showVk = findNotebook(content.library, names::NotebookShowVk);
    f.vkSide = findNotebook(side.menus, QStringLiteral("NotebookVK"));
    f.top = findNotebook(content.library, QStringLiteral("NotebookTOP"));
    f.header = header.panel;
    f.playerBar = window_.playerFrame().bar;
    f.entry = side.entries.value(QStringLiteral("f11"));
    f.search = header.searchEdit;
    f.searchButton = header.searchButton;
    VkHooks hooks;
    hooks.playlists = &services_;
    VkPlayer player;
    if (player_) {
        player.core = player_->core;
        player.nowPlaying = nowPlaying_;
    }
    vk_ = korvex::installVkPages(&window_, f, std::move(hooks), *nav, window_.settings(), player,
                                 VkConfig::from(ServiceConfig::load()));
    // Signing in shows VK's authorisation page in the player's browser window.
    SignInWindow::attach(vk_->session(), &window_);
    nav->setContextMenu(QStringLiteral("lib/vk"), [this](const QPoint& at) { vk_->listMenu()->popup(at); });
    nav->closeSideOnClick(vk_->musicView()->viewport());
    if (player_ && player_->nowPlayingPage && player_->nowPlayingPage->queueMenu()) {
        QMenu* menu = player_->nowPlayingPage->queueMenu();
        menu->addSeparator();
        menu->addAction(vk_->addPlayingAction());
    }
}

// The top-chart page over Last.fm and the VK top-chart lists; the artist entries of the song,
// VK and now-playing menus; the online track's cover; the tag editor's cover search.
void Subsystems::installLastFmPages() {
    if (!vk_)
        return;
    Navigation* nav = window_.navigation();
    const SidePanelRegion& side = nav->side();
    const ContentRegion& content = nav->content();
    const ServiceConfig services = ServiceConfig::load();
    LastFmFrame f;
    f.main = content.main;
    f.library = content.library;
    f.side = side.menus;
    f.top = findNotebook(content.library, names::NotebookTOP);
    f.search = nav->header().searchEdit;
    f.searchButton = nav->header().searchButton;
    f.chartEntry = side.entries.value(QStringLiteral("SpeedButton88"));
    f.vendorChart = services.vendorUrl(QStringLiteral("/top/real.htm"));
    // The chart entry's notice gives way to the chart itself.
    if (serviceNotices_ && f.chartEntry)
        disconnect(f.chartEntry, nullptr, serviceNotices_, nullptr);
    LastFmHooks hooks;
    hooks.status = [this](const QString& text) {
        if (player_ && player_->core)
            player_->core->showNotice(text);
    };
    hooks.notice = [this](const QString& title, const QString& text) {
        plainMessage(&window_, QMessageBox::Information, title, text);
    };
    hooks.openUrl = [](const QUrl& url) { openWithSystem(url.toString(QUrl::FullyEncoded)); };
    hooks.showPlayingCover = [this](const QString& item, const QImage& cover) {
        if (player_ && player_->play)
            player_->play->showOnlineCover(item, cover);
    };
    hooks.takeCover = [this](const QImage& cover) {
        if (tagEditor_)
            tagEditor_->takeCover(cover);
    };
    hooks.returnToTagEditor = [this, nav] {
        if (!tagEditor_)
            return;
        tagEditor_->showTab(QStringLiteral("coverart"));
        selectNotebookPage(nav->side().settings, names::settingsPage::info.toString());
        nav->showSettingsSide();
    };
    lastfm_ = korvex::installLastFmPages(&window_, f, std::move(hooks), *nav, window_.settings(), *vk_,
                                         LastFmConfig::from(services));
    nav->setPageBack(names::libraryPage::top, [this] { return lastfm_->pageBack(); });

    // The song list's entries.
    if (pages_ && pages_->songMenu())
        pages_->songMenu()->setArtistCommands([this](const QString& a) { lastfm_->openArtist(a); },
                                              [this](const QString& a) { lastfm_->openSite(a); });
    // The VK list's and the now-playing list's entries: `i2`, `l3`, `i3`, `l2`.
    const auto entry = [](QMenu* menu, const char* name, const QString& caption, std::function<void()> run) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, menu, std::move(run));
    };
    const auto vkArtist = [this]() -> QString {
        const QList<int> rows = vk_->selectedRows(vk_->musicView());
        const QList<VkTrackRow>& tracks = vk_->audio().tracks();
        return rows.isEmpty() || rows.front() >= tracks.size() ? QString() : tracks[rows.front()].artist;
    };
    QMenu* vkMenu = vk_->listMenu();
    vkMenu->addSeparator();
    entry(vkMenu, "i2", itext(198), [this, vkArtist] { lastfm_->openArtist(vkArtist()); });
    entry(vkMenu, "l3", itext(246), [this, vkArtist] { lastfm_->openSite(vkArtist()); });
    if (player_ && player_->nowPlayingPage && player_->nowPlayingPage->queueMenu()) {
        // The selected entry's artist; none for a video.
        const auto playingArtist = [this]() -> QString {
            const QTreeView* view = player_->nowPlayingPage->queueView();
            const int row = view ? view->currentIndex().row() : -1;
            if (row < 0 || row >= nowPlaying_->count() || fileTypes_.isVideoFile(nowPlaying_->Listplaingfile()[row]))
                return {};
            return nowPlaying_->NowArtists()[row];
        };
        QMenu* menu = player_->nowPlayingPage->queueMenu();
        menu->addSeparator();
        entry(menu, "i3", itext(198), [this, playingArtist] { lastfm_->openArtist(playingArtist()); });
        entry(menu, "l2", itext(246), [this, playingArtist] { lastfm_->openSite(playingArtist()); });
    }
    // An online track that starts playing gets its album's cover.
    if (player_ && player_->core) {
        PlayerCore* core = player_->core;
        connect(core, &PlayerCore::itemStarted, lastfm_, [this, core](const QString& item) {
            if (!core->snapshot().vkItem)
                return;
            if (const std::optional<VkTrackRow> r = vk_->trackContext().find(item))
                lastfm_->onlineTrackStarted(item, r->artist, r->title);
        });
    }
}

// The web hub on the main page "hub": its entry `SpeedButton97`, its full screen through the
// video page's, the station offer through the radio pages, and the quiet page when the player
// starts a stream.
void Subsystems::installHub() {
    Navigation* nav = window_.navigation();
    HubFrame f;
    f.main = nav->content().main;
    f.header = nav->header().panel;
    f.playerBar = window_.playerFrame().bar;
    HubHooks hooks;
    PlayerCore* core = player_ ? player_->core : nullptr;
    hooks.stopPlayback = [core] {
        if (core)
            core->stop();
    };
    hooks.playerStopped = [core] { return !core || core->snapshot().state == PlayState::Stopped; };
    hooks.language = [] { return InterfaceTexts::current().folder(); };
    hooks.offerStation = [this](const QUrl& link) {
        if (radio_)
            radio_->takeFromDirectory(link);
    };
    hooks.reopenStationOffer = [nav] {
        selectNotebookPage(nav->side().menus, QStringLiteral("addradio"));
        nav->openSidePanel();
    };
    FullScreen* fullScreen = picturePages_ ? picturePages_->fullScreen() : nullptr;
    hooks.fullScreen = [fullScreen](bool on) {
        if (!fullScreen)
            return;
        if (on && !fullScreen->active())
            fullScreen->enter();
        else if (!on && fullScreen->active())
            fullScreen->leave();
    };
    const QString windowTitle = window_.windowTitle();
    hooks.setWindowCaption = [this, windowTitle](const QString& caption) {
        window_.setWindowTitle(caption.isEmpty() ? windowTitle : caption);
    };
    hub_ = new HubPage(f, std::move(hooks), *nav, HubAddresses::from(ServiceConfig::load()), this);
    if (fullScreen) {
        fullScreen->addBar(hub_->topBar());
        connect(fullScreen, &FullScreen::left, hub_, &HubPage::fullScreenLeft);
    }
    if (QAbstractButton* entry = nav->side().entries.value(QStringLiteral("SpeedButton97")))
        connect(entry, &QAbstractButton::clicked, hub_, [this, entry] { hub_->hubButton(entry->text()); });
    nav->setContextMenu(QStringLiteral("hub"), [this](const QPoint& at) { hub_->menu()->popup(at); });
    if (core)
        connect(core, &PlayerCore::itemStarted, hub_, [this] { hub_->streamStarted(); });

    ProgramSettings& settings = window_.settings();
    artistLinks_ = new ArtistLinks(
        notebookPage(nav->side().menus, names::sidePage::ar), hub_->addresses(), *nav,
        [&settings] { return settings.parmetr.value(Setting::WebSearchPattern); },
        [](const QUrl& address) { QDesktopServices::openUrl(address); }, this);
}

void Subsystems::openArtistLinks(const QString& artist) {
    if (!artistLinks_)
        return;
    artistLinks_->setArtist(artist);
    Navigation* nav = window_.navigation();
    selectNotebookPage(nav->side().menus, names::sidePage::ar);
    nav->openSidePanel();
}

// The VK video view on the VK page, playing in the hub; after the VK pages, whose session and
// request layer it uses.
void Subsystems::installVkVideo() {
    if (!vk_)
        return;
    Navigation* nav = window_.navigation();
    const VkConfig config = VkConfig::from(ServiceConfig::load());
    const HubAddresses hubAddresses = HubAddresses::from(ServiceConfig::load());
    auto* model = new VkVideo(&vk_->api(), &vk_->session(), {config.webHome, hubAddresses.youTube}, vk_);
    VkVideoFrame f;
    f.main = nav->content().main;
    f.library = nav->content().library;
    f.showVk = findNotebook(nav->content().library, names::NotebookShowVk);
    f.vkSidePage = notebookPage(nav->side().menus, names::sidePage::VK);
    f.header = nav->header().panel;
    f.search = nav->header().searchEdit;
    f.searchButton = nav->header().searchButton;
    VkVideoHooks hooks;
    hooks.play = [this](const QUrl& address, const QString& title, const QString& description) {
        if (hub_)
            hub_->playVideo(address, title, description);
    };
    hooks.openVkPage = [this] { vk_->openPage(); };
    PlayerCore* core = player_ ? player_->core : nullptr;
    hooks.status = [core](const QString& text) {
        if (core)
            core->showNotice(text);
    };
    vkVideo_ = new VkVideoPage(f, model, *nav, std::move(hooks), this);
    // The VK page's menu button: the picture menu on the video view, the list menu otherwise.
    QStackedWidget* showVk = f.showVk;
    nav->setContextMenu(QStringLiteral("lib/vk"), [this, showVk](const QPoint& at) {
        if (activeNotebookPage(showVk) == u"video")
            vkVideo_->menu()->popup(at);
        else
            vk_->listMenu()->popup(at);
    });
}

// The playlist grid and the open playlist on the library page "playlist", entered by `d5`.
void Subsystems::installPlaylistPages() {
    const Navigation& nav = *window_.navigation();
    PlaylistFrame frame;
    frame.main = nav.content().main;
    frame.library = nav.content().library;
    frame.playlists = findNotebook(nav.content().library, names::NotebookPLAYLIST);
    frame.entry = nav.side().entries.value(names::playlistsEntry);
    frame.search = nav.header().searchEdit;
    frame.searchButton = nav.header().searchButton;
    PlaylistPageHooks hooks;
    hooks.queueNext = [this](const QList<PlaylistRow>& rows) { nowPlaying_->queueNext(rows); };
    hooks.addToPlaylist = [this](const QList<PlaylistRow>& rows) { pages_->openAddToPlaylist(rows); };
    hooks.releaseFile = [this](const QString& path) { releaseFile(path); };
    hooks.editTags = [this](const QString& path) { openTagEditor(path); };
    hooks.mediaPatterns = [this] { return fileTypes_.patterns().allMedia; };
    // A file handed in on its own moves the folder page's tree to its folder.
    hooks.showFolder = [this](const QString& folder) {
        if (folderPage_)
            folderPage_->selectFolder(folder);
    };
    playlistPages_ = new PlaylistPages(&window_, std::move(frame), services_, *nowPlaying_, *openPlaylist_,
                                       *window_.navigation(), std::move(hooks));
    Navigation* n = window_.navigation();
    n->setContextMenu(QStringLiteral("lib/playlist"), [this](const QPoint& at) { playlistPages_->popupMenu(at); });
    n->setPageBack(names::libraryPage::playlist, [this] {
        playlistPages_->backToGrid();
        return true;
    });
}

} // namespace korvex
