/*
 * Wires the player into a main window's frame: it builds the bar and playback-settings controls,
 * then creates the stream player with its spectrum source, equalizer, effects and loudness
 * control, the recorder rules, the playing core, and the play control that drives the controls
 * from that core. The core's changed signal is the shared hub, and the screen-saver inhibitor,
 * taskbar progress, lyrics and MPRIS each react to its change flags. Construction order matters
 * because each part takes those made before it. Many hooks are lambdas capturing this, so the
 * destructor deletes their users before the members they reach.
 */
#include "player/player_controllers.h"

#include "core/program_folder.h"
#include "player/loudness_control.h"

#include <QFileInfo>

#include "ui/apply_texts.h"
#include "core/platform/taskbar_progress.h"
#include "core/program_folder.h"
#include "core/settings.h"
#include "engine/shaped_stream_player.h"
#include "library/file_types.h"
#include "player/equalizer_page.h"
#include "player/lyrics_panel.h"
#include "player/mpris.h"
#include "ui/notebook_pages.h"
#include "player/now_playing_page.h"
#include "player/play_control.h"
#include "playback/player_core.h"
#include "player/player_bar_build.h"
#include "playback/record_rules.h"
#include "ui/ui_names.h"
#include "player/screen_saver.h"
#include "engine/plugin_patterns.h"
#include "playlists/library_services.h"
#include "player/volume_popup.h"
#include "radio/recorder/recorder.h"
#include "visual/player_bar_spectrum.h"
#include "visual/spectrum_vis.h"

#include <QAbstractButton>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QLabel>
#include <QMainWindow>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cmath>

namespace korvex {
namespace {

// Breaks a caption once, at the last space before `width` characters.
QString wrapCaption(const QString& text, int width) {
    // A caption that already fits is returned unchanged; only longer ones get a single break.
    if (text.size() <= width)
        return text;
    // The search runs backward from index `width`, so a space exactly at `width` still counts.
    // With "Fade out first then start" and width 10, the space at 8 gives "Fade out" and "first
    // then start" on two lines.
    const qsizetype cut = text.lastIndexOf(u' ', width);
    // With no space, or only a leading one, the caption stays on one line.
    if (cut <= 0)
        return text;
    return text.left(cut) + u'\n' + text.mid(cut + 1);
}


} // namespace

PlayerControllers::PlayerControllers(const PlayerFrame& frame, ProgramSettings& settings, NowPlayingList* nowPlaying,
                                     OpenPlaylist* openPlaylist)
    : QObject(frame.window), window_(frame.window), frame_(frame), settings_(settings) {
    QMainWindow* window = frame.window;
    setObjectName(QStringLiteral("PlayerControllers"));
    // With no shared list handed in, the object owns one, and the raw pointers below point at
    // whichever list is used.
    if (!nowPlaying) {
        ownNowPlaying_ = std::make_unique<NowPlayingList>();
        nowPlaying = ownNowPlaying_.get();
    }
    if (!openPlaylist) {
        ownOpenPlaylist_ = std::make_unique<OpenPlaylist>();
        openPlaylist = ownOpenPlaylist_.get();
    }
    nowPlaying_ = nowPlaying;
    openPlaylist_ = openPlaylist;

    // The settings page fills the same struct, so the play control later receives the bar and
    // crossfade controls together.
    PlayerControls controls = buildPlayerBarControls(frame);
    if (QWidget* page = notebookPage(frame.settings, names::settingsPage::play))
        buildPlaybackSettings(page, controls);

    // The player, then the spectrum on it, then the equalizer that shapes every channel.
    streamPlayer = new ShapedStreamPlayer(this);
    streamPlayer->setObjectName(QStringLiteral("PlayerMusicfile"));
    // The audio library is up: its decoder plug-ins decide which files are audio.
    fileTypes_ = FileTypeTests(FileTypePatterns::fromPluginPatterns(PluginPatterns()));
    services_ = libraryPlaylistServices(&fileTypes_);
    source_ = std::make_unique<PlayerVisSource>(*streamPlayer);
    // Without a strip the spectrum stays null, and that null is passed on to the play control.
    if (controls.spectrumStrip) {
        spectrum = new Spectrum(source_.get(), controls.spectrumStrip, kSpectrumInterval, this);
        applyPlayerBarSpectrumSettings(*spectrum);
    }
    // The equalizer and the effects both work on the same player, and the model coordinates the
    // two.
    eq_ = std::make_unique<Equalizer>(streamPlayer);
    effects_ = std::make_unique<PlayerEffects>(streamPlayer);
    eqModel_ = std::make_unique<EqualizerModel>(*eq_, *effects_);
    // Each newly opened stream gets the current equalizer and effects settings. The destructor
    // clears this hook first.
    streamPlayer->afterOpen = [this] {
        eq_->applyToChannel();
        effects_->applyToChannel();
    };
    eqModel_->start();
    if (QWidget* nb = frame.equalizer) {
        equalizerPage = new EqualizerPage(nb, *eqModel_, this);
        // The balance slider lives on the equalizer page, so it joins the controls only here,
        // after the bar was built.
        controls.balanceSlider = equalizerPage->balanceSlider;
    }
    loudness = new LoudnessControl(*streamPlayer, ProgramFolder::path(), this);
    if (equalizerPage)
        loudness->buildPanel(equalizerPage->loudnessPage);
    // The automatic mode plays by the album's gain while the list plays an album in order: no
    // shuffle, and the item's neighbour in the list from the same folder.
    loudness->albumInOrder = [this](const QString& path) {
        // `core` is still null until it is created further down, so any earlier call answers
        // false.
        if (!core || core->snapshot().shuffle)
            return false;
        const QStringList& files = nowPlaying_->Listplaingfile();
        // The current index is used when it holds `path`; otherwise the first occurrence is used.
        // In [a/1, a/2, b/1], a/2 has neighbour a/1 in the same folder, so the result is true; b/1
        // has only a/2 from another folder, so it is false.
        int i = nowPlaying_->currentIndex();
        if (i < 0 || i >= files.size() || files[i] != path)
            i = static_cast<int>(files.indexOf(path));
        if (i < 0)
            return false;
        const QString folder = QFileInfo(path).path();
        // Out-of-range neighbours count as not the same folder, so the first and last rows check
        // only one side.
        auto sameFolder = [&](int j) { return j >= 0 && j < files.size() && QFileInfo(files[j]).path() == folder; };
        return sameFolder(i - 1) || sameFolder(i + 1);
    };

    QWidget* show = notebookPage(frame.main, names::mainPage::show);
    QWidget* side = notebookPage(frame.side, names::sidePage::play);
    if (show) {
        nowPlayingPage = new NowPlayingPage(show, side, *nowPlaying_, services_, *openPlaylist_, controls, this);
        nowPlayingPage->mediaPatterns = fileTypes_.patterns().allMedia;
        nowPlayingPage->showSidePlayPage = [this] { openSidePlayPage(); };
        // Empty while no core exists.
        nowPlayingPage->playingPath = [this] { return core ? core->snapshot().currentItem : QString(); };
        nowPlayingPage->lyricsPanel()->positionMs = [this] {
            // Seconds become rounded milliseconds, clamped so a negative position reads as 0.
            return std::max<qint64>(0, std::llround(streamPlayer->positionSeconds() * 1000.0));
        };
    }

    volumePopup = new VolumePopup(window);
    recorder = new Recorder(this);
    record = new RecordRules(*recorder, *streamPlayer, this);
    // The folder is read from the settings on each call, so a changed setting applies to the next
    // recording.
    record->folder = [this] { return settings_.parmetr.value(Setting::RecordFolder); };

    PlayerCore::Parts core;
    core.settings = &settings;
    core.nowPlaying = nowPlaying_;
    core.player = streamPlayer;
    core.equalizer = eq_.get();
    core.record = record;
    core.fileTypes = fileTypes_;
    // `this->` is needed because the local `core` shadows the member.
    this->core = new PlayerCore(std::move(core), this);

    PlayControl::Parts view;
    view.window = window;
    view.volume = volumePopup;
    view.spectrum = spectrum;
    view.controls = controls;
    // The play control is built after the core it drives, and the page's navigation hooks are set
    // after `play` exists.
    play = new PlayControl(*this->core, std::move(view), this);
    if (nowPlayingPage) {
        nowPlayingPage->previous = [this] { play->previous(false); };
        nowPlayingPage->next = [this] { play->next(false); };
    }

    inhibitor_ = new ScreenSaverInhibitor(this);
    taskbar_ = std::make_unique<TaskbarProgress>();
    // Starts with no progress shown on the taskbar.
    taskbar_->clear();
    connect(this->core, &PlayerCore::changed, this, [this](const PlayerSnapshot& s, PlayerCore::Changes what) {
        using C = PlayerCore::Change;
        // While playing the screen saver and power saving are held off.
        const bool playing = s.state == PlayState::Playing;
        // `inhibited_` remembers the last state, so the inhibitor is called only on a transition,
        // not on every change.
        if (playing != inhibited_) {
            inhibited_ = playing;
            inhibitor_->setInhibited(playing);
        }
        // Volume or title changes alone leave the taskbar as it is.
        if (what & (C::State | C::Position | C::Seeked | C::Item))
            updateTaskbarProgress();
        if (nowPlayingPage)
            followLyrics(s, what);
    });
    if (equalizerPage) {
        // The balance is the player's: the page's slider is one more way to give the command.
        equalizerPage->setBalance = [this](int position) { this->core->setBalance(position * 10); };
        equalizerPage->balancePosition = [this] { return this->core->snapshot().balance / 10; };
    }
    // Runs after the core exists, because every hook calls into it.
    startMpris();

    // Texts for the controls built here; the tab strips then show their chosen tab again.
    applyInterfaceTexts(window);
    if (equalizerPage) {
        equalizerPage->showTab(activeNotebookPage(frame.equalizer));
        equalizerPage->showEffectsTab(QStringLiteral("effectplay"));
    }
    setHints(controls);
    // The side panel is narrow: the two crossfade kinds take two lines each.
    for (QRadioButton* r : {controls.fadeOutFirstRadio, controls.overlapRadio})
        if (r)
            r->setText(wrapCaption(r->text(), 28));

    connectNavigation();
    // The window is watched for resizes, and the labels below for clicks.
    window->installEventFilter(this);
    // The title popup: clicking the title or the status line offers the queue's menu.
    for (QLabel* l : {controls.titleLabel, controls.statusLabel})
        if (l) {
            l->installEventFilter(this);
            l->setCursor(Qt::PointingHandCursor);
            titleLabels_.append(l);
        }
    if (nowPlayingPage)
        nowPlayingPage->setNarrow(window->width() < 620);
}

PlayerControllers::~PlayerControllers() {
    // Everything that reaches the equalizer, the effects or the spectrum's source goes before
    // them; the QObject children would otherwise outlive these members.
    if (streamPlayer)
        streamPlayer->afterOpen = nullptr;
    if (taskbar_)
        taskbar_->clear();
    // MPRIS goes first because its hooks call `core` and `streamPlayer`. Deleting a QObject child
    // also removes it from its parent, so nothing is deleted twice.
    delete mpris_;
    delete play;
    delete core;
    delete spectrum;
    delete equalizerPage;
    delete nowPlayingPage;
    delete record;
    delete recorder;
    // The player goes last among these, after the core, the play control and the record rules that
    // use it.
    delete streamPlayer;
}

void PlayerControllers::setHints(const PlayerControls& c) {
    // Each compact copy shares the text id of its main button.
    const std::pair<QToolButton*, int> hints[] = {
        {c.crossfadeButton, 90},     {c.previousButton, 413},    {c.compactPreviousButton, 413},
        {c.playButton, 286},         {c.compactPlayButton, 286}, {c.pauseButton, 287},
        {c.compactPauseButton, 287}, {c.nextButton, 288},        {c.compactNextButton, 288},
        {c.stopButton, 98},          {c.shuffleButton, 414},     {c.repeatButton, 415},
        {c.volumeButton, 416},
    };
    // Missing buttons are skipped.
    for (const auto& [button, text] : hints)
        if (button)
            button->setToolTip(itext(text));
}

void PlayerControllers::followLyrics(const PlayerSnapshot& s, PlayerCore::Changes what) {
    using C = PlayerCore::Change;
    LyricsPanel* lyrics = nowPlayingPage->lyricsPanel();
    if (what & C::Item) {
        // Only local audio items get lyrics; any other item clears the panel with an empty path.
        const bool localAudio = s.kind == ItemKind::Audio && s.origin == ItemOrigin::Local;
        lyrics->setItem(localAudio ? s.currentItem : QString());
    }
    if (what & C::State)
        lyrics->setPlaying(s.state == PlayState::Playing);
    // The snapshot holds the position sought; the channel may report it a moment later.
    if (what & C::Seeked)
        lyrics->setPosition(qint64(s.position) * 1000);
}

void PlayerControllers::updateTaskbarProgress() {
    // Only an audio item with a length has a place to show; a station or a video clears it.
    const PlayerSnapshot& s = core->snapshot();
    // Stopped, unseekable or zero-length items clear the progress. This check also guarantees the
    // division below has a positive divisor.
    if (s.state == PlayState::Stopped || !s.seekable || s.length <= 0) {
        taskbar_->clear();
        return;
    }
    // A position of 30 with a length of 120 shows 0.25.
    taskbar_->setProgress(static_cast<double>(s.position) / s.length);
}

// Every MPRIS request is routed through a hook lambda to the core or the player, and the core's
// changes are announced back.
void PlayerControllers::startMpris() {
    MprisHooks h;
    h.playPause = [this] { core->togglePlayPause(); };
    h.play = [this] { core->play(); };
    h.pause = [this] { core->pause(); };
    h.stop = [this] { core->stop(); };
    h.next = [this] { core->next(); };
    h.previous = [this] { core->previous(); };
    h.raise = [this] {
        window_->showNormal();
        window_->raise();
        window_->activateWindow();
    };
    h.playbackStatus = [this] {
        switch (core->snapshot().state) {
        case PlayState::Playing: return QStringLiteral("Playing");
        case PlayState::Paused: return QStringLiteral("Paused");
        case PlayState::Stopped: break;
        }
        return QStringLiteral("Stopped");
    };
    h.title = [this] { return core->snapshot().title; };
    h.artist = [this] { return core->snapshot().artist; };
    h.url = [this] { return core->snapshot().currentItem; };
    // Exact times: the desktop's seek bar moves smoothly between the core's whole seconds.
    h.lengthUs = [this] { return static_cast<qlonglong>(streamPlayer->lengthSeconds() * 1e6); };
    h.positionUs = [this] { return static_cast<qlonglong>(streamPlayer->positionSeconds() * 1e6); };
    h.canSeek = [this] { return core->snapshot().seekable; };
    // Truncates to whole seconds: 90,700,000 µs seeks to 90.
    h.seekTo = [this](qlonglong us) { core->seek(static_cast<int>(us / 1000000)); };
    // The volume moves in the pop-up's steps of ten per cent.
    h.volume = [this] { return core->snapshot().volume / 100.0; };
    // Rounds to the nearest tenth. For example, 0.47 × 10 = 4.7 rounds to 5, giving volume 50;
    // values outside 0 … 1 are clamped first.
    h.setVolume = [this](double v) { core->setVolume(static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 10)) * 10); };
    mpris_ = new MprisService(std::move(h), this);
    // With `mpris_` as the context, the connection ends when `mpris_` is deleted.
    connect(core, &PlayerCore::changed, mpris_, [this](const PlayerSnapshot&, PlayerCore::Changes what) {
        using C = PlayerCore::Change;
        if (what & C::Volume)
            mpris_->announceVolume();
        if (what & C::Seeked)
            mpris_->announceSeek();
        if (what & (C::State | C::Item | C::Title))
            mpris_->announce();
    });
}

void PlayerControllers::connectNavigation() {
    // The side panel's list of the queue, with the current entry selected.
    if (QAbstractButton* b = frame_.sideQueueEntry)
        connect(b, &QAbstractButton::clicked, this, [this] { openSidePlayPage(); });
    // Settings menu: playback and equalizer pages.
    const auto settingsPage = [this](QAbstractButton* b, const QString& page) {
        // A menu entry the frame lacks is skipped.
        if (b)
            connect(b, &QAbstractButton::clicked, this, [this, page] {
                // Both notebooks switch together: the settings page itself, and the side panel's
                // page that shows settings.
                selectNotebookPage(frame_.settings, page);
                selectNotebookPage(frame_.side, names::sidePage::op);
            });
    };
    settingsPage(frame_.playbackSettings, names::settingsPage::play);
    settingsPage(frame_.equalizerSettings, names::settingsPage::eq);
}

void PlayerControllers::selectInNowPlaying(const QString& path) {
    if (nowPlayingPage)
        nowPlayingPage->selectItem(path);
}

void PlayerControllers::refreshNowPlaying() {
    if (!nowPlayingPage)
        return;
    // Rechecks the width, since it may have changed while the page was not shown.
    nowPlayingPage->setNarrow(window_->width() < 620);
    nowPlayingPage->queueView()->viewport()->update();
}

void PlayerControllers::startSpectrum() {
    play->startSpectrum();
}

void PlayerControllers::openSidePlayPage() {
    QWidget* side = frame_.sidePanel;
    if (!side)
        return;
    selectNotebookPage(frame_.side, names::sidePage::play);
    // A hidden panel is placed at the client's top left, 232 pixels wide, with a height of the
    // client minus the bar. A client 700 high with an 80-pixel bar gives 620.
    if (side->isHidden()) {
        QWidget* client = window_->centralWidget();
        QWidget* bar = frame_.bar;
        side->setGeometry(0, 0, 232, client->height() - (bar ? bar->height() : 0));
        side->show();
    }
    // Raised so it slides in over the content.
    side->raise();
    // The playing row is selected in the side list only when something is current.
    if (nowPlayingPage && nowPlayingPage->sideList() && nowPlaying_->currentIndex() >= 0)
        nowPlayingPage->sideList()->setCurrentIndex(
            nowPlayingPage->sideList()->model()->index(nowPlaying_->currentIndex(), 0));
}

bool PlayerControllers::eventFilter(QObject* watched, QEvent* event) {
    // A release on a title label is consumed even when no menu appears.
    if (event->type() == QEvent::MouseButtonRelease && titleLabels_.contains(watched) && nowPlayingPage) {
        // VK items have their own menu on the VK pages; a station has none.
        const PlayerSnapshot& s = core->snapshot();
        if (!s.vkItem && s.source == SourceKind::Other)
            nowPlayingPage->queueMenu()->popup(QCursor::pos());
        return true;
    }
    // Resizes are not consumed; the window still handles them.
    if (watched == window_ && event->type() == QEvent::Resize && nowPlayingPage)
        nowPlayingPage->setNarrow(window_->width() < 620);
    return QObject::eventFilter(watched, event);
}

void PlayerControllers::startStatusTimer() { core->startStatusWatch(); }

void PlayerControllers::setCrossfadeReady() { core->setCrossfadeReady(true); }

void PlayerControllers::save() {
    // Settings are collected from the core before the equalizer model saves.
    core->collectSettings();
    eqModel_->save();
}

void PlayerControllers::shutDown() {
    core->shutDown();
    // The inhibitor is released unconditionally, whatever state was last seen.
    inhibitor_->setInhibited(false);
    taskbar_->clear();
}

void PlayerControllers::openFileFolder(const QString& path) {
    PlaylistUi ui;
    // The message title is ignored; only the text reaches the page, and only if the page has a
    // handler.
    ui.showMessage = [this](const QString&, const QString& text) {
        if (nowPlayingPage && nowPlayingPage->showMessage)
            nowPlayingPage->showMessage(text);
    };
    // Only std::exception is caught here.
    try {
        OpenFilefolder(services_, path, *nowPlaying_, *openPlaylist_, ui);
    } catch (const std::exception&) {
        // A handed-in list that cannot be read leaves everything as it was.
    }
}

int PlayerControllers::dropFiles(const QStringList& paths) {
    // Without the page, nothing is taken and 0 is returned.
    return nowPlayingPage ? nowPlayingPage->dropFiles(paths) : 0;
}

PlayerControllers* installPlayer(const PlayerFrame& frame, ProgramSettings& settings, NowPlayingList* nowPlaying,
                                 OpenPlaylist* openPlaylist) {
    // The controllers are parented to the frame's window, so the window owns them.
    return new PlayerControllers(frame, settings, nowPlaying, openPlaylist);
}

} // namespace korvex
