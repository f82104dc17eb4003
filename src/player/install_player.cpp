/*
 * Builds and wires the player side of the main window. One PlayerControllers object, parented to
 * the window, creates the audio player, the spectrum, the equalizer and effects, the now-playing
 * page, the recorder and the PlayControl. It then hooks them to the taskbar progress, the screen
 * saver inhibitor, MPRIS and the navigation buttons. Widgets are found by object name or by
 * notebook page name, and a missing one mostly leaves its part out. Construction order matters:
 * the audio player must exist before the file-type patterns, the visual source and the equalizer,
 * and PlayControl receives the finished controls. The destructor tears the pieces down in reverse
 * dependency order.
 */
#include "player/install_player.h"

#include "ui/apply_texts.h"
#include "core/platform/taskbar_progress.h"
#include "core/program_folder.h"
#include "core/settings.h"
#include "engine/bass_simple_fx.h"
#include "library/file_types.h"
#include "player/equalizer_page.h"
#include "player/mpris.h"
#include "ui/notebook_pages.h"
#include "player/now_playing_page.h"
#include "player/play_control.h"
#include "player/player_bar_build.h"
#include "player/record_rules.h"
#include "player/screen_saver.h"
#include "engine/plugin_patterns.h"
#include "playlists/library_services.h"
#include "player/volume_popup.h"
#include "radio/recorder/bass_simple_rec.h"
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

#include <cmath>

namespace korvex {
namespace {

// Breaks a caption once, at the last space before `width` characters.
QString wrapCaption(const QString& text, int width) {
    // Example with width 5: "abc def ghi" has 11 characters, and the last space at or before index
    // 5 is at index 3. That gives "abc" and "def ghi" on two lines; the function never makes more
    // than one break.
    if (text.size() <= width)
        return text;
    const qsizetype cut = text.lastIndexOf(u' ', width);
    // When no space is in reach, or the only space is at index 0, the text stays on one line.
    if (cut <= 0)
        return text;
    return text.left(cut) + u'\n' + text.mid(cut + 1);
}


} // namespace

PlayerControllers::PlayerControllers(QMainWindow* window, ProgramSettings& settings, NowPlayingList* nowPlaying,
                                     OpenPlaylist* openPlaylist)
    : QObject(window), window_(window), settings_(settings) {
    setObjectName(QStringLiteral("PlayerControllers"));
    // Lists that are not handed in are created and owned here through the own* members. Either
    // way, nowPlaying_ and openPlaylist_ point at the lists used from then on.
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

    // The bar's controls come first, because the pages, MPRIS and PlayControl below all take their
    // widget pointers from this struct.
    PlayerControls controls = buildPlayerBarControls(window);
    if (QWidget* page = notebookPage(window, QStringLiteral("NotebookPAR"), QStringLiteral("play")))
        buildPlaybackSettings(page, controls);

    // The player, then the spectrum on it, then the equalizer that shapes every channel.
    PlayerMusicfile = new TBassSimpleFX(this);
    PlayerMusicfile->setObjectName(QStringLiteral("PlayerMusicfile"));
    // The audio library is up: its decoder plug-ins decide which files are audio.
    fileTypes_ = FileTypeTests(FileTypePatterns::fromPluginPatterns(PluginPatterns()));
    services_ = libraryPlaylistServices(&fileTypes_);
    source_ = std::make_unique<PlayerVisSource>(*PlayerMusicfile);
    // The spectrum is created only when the bar has Panel39 to draw on.
    if (controls.Panel39) {
        sp = new TSpectrum(source_.get(), controls.Panel39, kSpectrumInterval, this);
        applyPlayerBarSpectrumSettings(*sp);
    }
    eq_ = std::make_unique<TBassEqalizer>(PlayerMusicfile);
    effects_ = std::make_unique<PlayerEffects>(PlayerMusicfile);
    eqModel_ = std::make_unique<EqualizerModel>(*eq_, *effects_);
    // Every newly opened channel gets the current equalizer and effect settings. The destructor
    // clears this hook first, because it captures members that are destroyed with this object.
    PlayerMusicfile->afterOpen = [this] {
        eq_->ApplyToChannel();
        effects_->applyToChannel();
    };
    eqModel_->start();
    if (QWidget* nb = findNotebook(window, QStringLiteral("NotebookEQ"))) {
        equalizerPage = new EqualizerPage(nb, *eqModel_, this);
        // PlayControl gets the equalizer page's TrackBar2 through the controls, so this must run
        // before parts.controls is filled below.
        controls.TrackBar2 = equalizerPage->TrackBar2;
    }

    QWidget* show = notebookPage(window, QStringLiteral("NotebookMAIN"), QStringLiteral("show"));
    QWidget* side = notebookPage(window, QStringLiteral("NotebookmainMEnu"), QStringLiteral("play"));
    if (show) {
        nowPlayingPage = new NowPlayingPage(show, side, *nowPlaying_, services_, *openPlaylist_, controls, this);
        nowPlayingPage->mediaPatterns = fileTypes_.patterns().allMedia;
        nowPlayingPage->showSidePlayPage = [this] { openSidePlayPage(); };
        // The lambda reads play only when it is called, so it sees the PlayControl created further
        // down.
        nowPlayingPage->playingPath = [this] { return play ? play->state().CurrentItem : QString(); };
    }

    Form5 = new TForm5(window);
    recorder = new TBassSimpleRec(this);
    record = new RecordRules(*recorder, *PlayerMusicfile, this);
    // The folder is read from the settings on each call, so a changed record folder is picked up
    // without rewiring.
    record->folder = [this] { return settings_.parmetr.value(Setting::RecordFolder); };

    PlayControl::Parts parts;
    parts.window = window;
    parts.settings = &settings;
    parts.nowPlaying = nowPlaying_;
    parts.player = PlayerMusicfile;
    parts.equalizer = eq_.get();
    parts.volume = Form5;
    parts.sp = sp;
    parts.record = record;
    parts.fileTypes = fileTypes_;
    parts.controls = controls;
    // Everything handed to PlayControl must already be built: the player, the equalizer, Form5,
    // the recorder rules and the finished controls.
    play = new PlayControl(std::move(parts), this);

    inhibitor_ = new ScreenSaverInhibitor(this);
    play->inhibitScreenSaver = [this](bool on) { inhibitor_->setInhibited(on); };
    // After the play control's own tick, so the bar shows the position just read.
    taskbar_ = std::make_unique<TaskbarProgress>();
    taskbar_->clear();
    connect(&play->Timermain(), &QTimer::timeout, this, &PlayerControllers::updateTaskbarProgress);
    // State changes and position jumps update the taskbar at once instead of waiting for the next
    // tick.
    connect(play, &PlayControl::playStateChanged, this, &PlayerControllers::updateTaskbarProgress);
    connect(play, &PlayControl::positionJumped, this, &PlayerControllers::updateTaskbarProgress);
    if (equalizerPage)
        connect(&play->Timerstatus(), &QTimer::timeout, equalizerPage, &EqualizerPage::refreshStatus);
    startMpris(controls);

    // Texts for the controls built here; the tab strips then show their chosen tab again.
    applyInterfaceTexts(window);
    if (equalizerPage) {
        equalizerPage->showTab(activeNotebookPage(window, QStringLiteral("NotebookEQ")));
        equalizerPage->showEffectsTab(QStringLiteral("effectplay"));
    }
    setHints(controls);
    // The side panel is narrow: the two crossfade kinds take two lines each.
    for (QRadioButton* r : {controls.RadioButton1, controls.RadioButton2})
        if (r)
            r->setText(wrapCaption(r->text(), 28));

    connectNavigation();
    // The window filter drives the narrow-layout switch in eventFilter, and the labels' filter
    // opens the title menu there.
    window->installEventFilter(this);
    // The title popup: clicking the title or the status line offers the queue's menu.
    for (QLabel* l : {controls.Label54, controls.Label71})
        if (l) {
            l->installEventFilter(this);
            l->setCursor(Qt::PointingHandCursor);
            // titleLabels_ lets eventFilter tell these labels apart from the other objects it
            // watches.
            titleLabels_.append(l);
        }
    if (nowPlayingPage)
        nowPlayingPage->setNarrow(window->width() < 620);
}

PlayerControllers::~PlayerControllers() {
    // Everything that reaches the equalizer, the effects or the spectrum's source goes before
    // them; the QObject children would otherwise outlive these members.
    if (PlayerMusicfile)
        PlayerMusicfile->afterOpen = nullptr;
    if (taskbar_)
        taskbar_->clear();
    // mpris_ and play hold lambdas that call play and PlayerMusicfile, so they are deleted first,
    // and the player itself is deleted last. Deleting a QObject child removes it from its parent,
    // so the parent's own cleanup later skips it.
    delete mpris_;
    delete play;
    delete sp;
    delete equalizerPage;
    delete nowPlayingPage;
    delete record;
    delete recorder;
    delete PlayerMusicfile;
}

// Each tool tip comes from the interface text table. Buttons missing from the bar are skipped, and
// two buttons can share one text.
void PlayerControllers::setHints(const PlayerControls& c) {
    const std::pair<QToolButton*, int> hints[] = {
        {c.SpeedButtonfade, 90}, {c.SpeedButton7, 413}, {c.SpeedButton90, 413}, {c.SpeedButton8, 286},
        {c.SpeedButtonplay, 286}, {c.SpeedButton9, 287}, {c.SpeedButtonpause, 287}, {c.SpeedButton10, 288},
        {c.SpeedButton59, 288}, {c.SpeedButton11, 98}, {c.SpeedButton13, 414}, {c.SpeedButton23, 415},
        {c.SpeedButton36, 416},
    };
    for (const auto& [button, text] : hints)
        if (button)
            button->setToolTip(itext(text));
}

void PlayerControllers::updateTaskbarProgress() {
    // Only an audio item with a length has a place to show; a station or a video clears it.
    const PlayStateTexts& s = play->state();
    const double length = PlayerMusicfile->SecondsLength();
    // A length of zero or less also guards the division below.
    if (s.PlayState == u"stop" || !play->canSeek() || length <= 0) {
        taskbar_->clear();
        return;
    }
    // Example: 30 s into a 120 s track sets the bar to 0.25.
    taskbar_->setProgress(PlayerMusicfile->SecondsPosition() / length);
}

void PlayerControllers::startMpris(const PlayerControls& c) {
    // Desktop commands press the real buttons, so they follow the same path as a click and do
    // nothing while the button is hidden.
    const auto clickIfShown = [](QAbstractButton* b) {
        return [b] {
            if (b && !b->isHidden())
                b->click();
        };
    };
    MprisHooks h;
    // Play-pause goes straight to PlayControl rather than through a button.
    h.playPause = [this] { play->togglePlayPause(); };
    h.play = clickIfShown(c.SpeedButton8);
    h.pause = clickIfShown(c.SpeedButton9);
    h.stop = clickIfShown(c.SpeedButton11);
    h.next = clickIfShown(c.SpeedButton10);
    h.previous = clickIfShown(c.SpeedButton7);
    h.raise = [this] {
        window_->showNormal();
        window_->raise();
        window_->activateWindow();
    };
    h.playbackStatus = [this] {
        const QString& s = play->state().PlayState;
        // Any state other than play or pause reports Stopped.
        return s == u"play" ? QStringLiteral("Playing") : s == u"pause" ? QStringLiteral("Paused") : QStringLiteral("Stopped");
    };
    QLabel* title = c.Label54;
    QLabel* artist = c.Label55;
    h.title = [title] { return title ? title->text() : QString(); };
    h.artist = [artist] { return artist ? artist->text() : QString(); };
    h.url = [this] { return play->state().CurrentItem; };
    // Seconds from the player are turned into microseconds, so 2.5 s becomes 2,500,000.
    h.lengthUs = [this] { return static_cast<qlonglong>(PlayerMusicfile->SecondsLength() * 1e6); };
    h.positionUs = [this] { return static_cast<qlonglong>(PlayerMusicfile->SecondsPosition() * 1e6); };
    h.canSeek = [this] { return play->canSeek(); };
    // Microseconds are cut down to whole seconds, so 90,700,000 becomes 90.
    h.seekTo = [this](qlonglong us) { play->seekTo(static_cast<int>(us / 1000000)); };
    // The pop-up's slider is the volume: the desktop moves it, and its steps are tenths.
    h.volume = [this] { return Form5->TrackBar1->value() / 10.0; };
    // Example: 0.55 times 10 is 5.5, which rounds to 6 on the slider; reading it back gives 0.6.
    h.setVolume = [this](double v) { Form5->TrackBar1->setValue(static_cast<int>(std::lround(v * 10))); };
    mpris_ = new MprisService(std::move(h), this);
    // Each change of volume, position, play state, item or title is announced again through the
    // service.
    connect(Form5, &TForm5::volumeChanged, mpris_, &MprisService::announceVolume);
    connect(play, &PlayControl::positionJumped, mpris_, &MprisService::announceSeek);
    connect(play, &PlayControl::playStateChanged, mpris_, &MprisService::announce);
    connect(play, &PlayControl::itemStarted, mpris_, &MprisService::announce);
    connect(play, &PlayControl::titleChanged, mpris_, &MprisService::announce);
}

void PlayerControllers::connectNavigation() {
    // Buttons are looked up by object name, and a missing one leaves its action unconnected.
    const auto button = [this](const char* name) {
        return window_->findChild<QAbstractButton*>(QString::fromLatin1(name));
    };
    // Hides the side split view if it exists.
    const auto closeSide = [this] {
        if (QWidget* s = window_->findChild<QWidget*>(QStringLiteral("SplitView1")))
            s->hide();
    };
    // Main menu "now playing": the now-playing page.
    if (QAbstractButton* b = button("SpeedButton69"))
        connect(b, &QAbstractButton::clicked, this, [this, closeSide] {
            selectNotebookPage(window_, QStringLiteral("NotebookMAIN"), QStringLiteral("show"));
            closeSide();
        });
    // The side panel's list of the queue, with the current entry selected.
    if (QAbstractButton* b = button("SpeedButton76"))
        connect(b, &QAbstractButton::clicked, this, [this] { openSidePlayPage(); });
    // Settings menu: playback and equalizer pages.
    const auto settingsPage = [this](const char* name, const QString& page) {
        if (QAbstractButton* b = window_->findChild<QAbstractButton*>(QString::fromLatin1(name)))
            connect(b, &QAbstractButton::clicked, this, [this, page] {
                selectNotebookPage(window_, QStringLiteral("NotebookPAR"), page);
                selectNotebookPage(window_, QStringLiteral("NotebookmainMEnu"), QStringLiteral("op"));
            });
    };
    settingsPage("SpeedButton2", QStringLiteral("play"));
    settingsPage("SpeedButton12", QStringLiteral("eq"));
}

// Shows the side panel on its play page, sizing it only when it was hidden, then selects the
// current queue entry in the side list.
void PlayerControllers::openSidePlayPage() {
    QWidget* side = window_->findChild<QWidget*>(QStringLiteral("SplitView1"));
    if (!side)
        return;
    selectNotebookPage(window_, QStringLiteral("NotebookmainMEnu"), QStringLiteral("play"));
    if (side->isHidden()) {
        QWidget* client = window_->centralWidget();
        QWidget* bar = window_->findChild<QWidget*>(QStringLiteral("Panel4"));
        // The panel is 232 pixels wide and fills the client area above Panel4: a client 700 high
        // with a bar 60 high gives 640.
        side->setGeometry(0, 0, 232, client->height() - (bar ? bar->height() : 0));
        side->show();
    }
    side->raise();
    // A current index below zero means there is no current entry, so nothing is selected.
    if (nowPlayingPage && nowPlayingPage->sideList() && nowPlaying_->currentIndex() >= 0)
        nowPlayingPage->sideList()->setCurrentIndex(
            nowPlayingPage->sideList()->model()->index(nowPlaying_->currentIndex(), 0));
}

bool PlayerControllers::eventFilter(QObject* watched, QEvent* event) {
    // A release on a title label is always consumed, even when no menu opens, so the label does
    // nothing else with it.
    if (event->type() == QEvent::MouseButtonRelease && titleLabels_.contains(watched) && nowPlayingPage) {
        // VK items have their own menu on the VK pages; a station has none.
        const PlayStateTexts& s = play->state();
        if (!s.VkItemFlag && s.SourceKind == u"m")
            nowPlayingPage->MenuNowplaying()->popup(QCursor::pos());
        return true;
    }
    // A resize of the window only updates the narrow flag; the event still passes on to the base
    // filter.
    if (watched == window_ && event->type() == QEvent::Resize && nowPlayingPage)
        nowPlayingPage->setNarrow(window_->width() < 620);
    return QObject::eventFilter(watched, event);
}

void PlayerControllers::startStatusTimer() { play->Timerstatus().start(); }

void PlayerControllers::setCrossfadeReady() { play->setCrossfadeReady(true); }

// Collects both the play control's settings and the equalizer's settings for saving.
void PlayerControllers::save() {
    play->collectSettings();
    eqModel_->save();
}

// Stops the status timer, lets the screen saver run again and clears the taskbar progress.
void PlayerControllers::shutDown() {
    play->Timerstatus().stop();
    inhibitor_->setInhibited(false);
    taskbar_->clear();
}

void PlayerControllers::openFileFolder(const QString& path) {
    PlaylistUi ui;
    // Messages from opening are shown on the now-playing page if it has a handler; the title
    // argument is dropped.
    ui.showMessage = [this](const QString&, const QString& text) {
        if (nowPlayingPage && nowPlayingPage->showMessage)
            nowPlayingPage->showMessage(text);
    };
    try {
        OpenFilefolder(services_, path, *nowPlaying_, *openPlaylist_, ui);
    } catch (const std::exception&) {
        // A handed-in list that cannot be read leaves everything as it was.
    }
}

int PlayerControllers::dropFiles(const QStringList& paths) {
    // Returns 0 when there is no now-playing page to take the files.
    return nowPlayingPage ? nowPlayingPage->dropFiles(paths) : 0;
}

PlayerControllers* installPlayer(QMainWindow* window, ProgramSettings& settings, NowPlayingList* nowPlaying,
                                 OpenPlaylist* openPlaylist) {
    return new PlayerControllers(window, settings, nowPlaying, openPlaylist);
}

} // namespace korvex
