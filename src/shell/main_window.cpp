/*
 * Implements the player's main window: it builds the header, content, player bar and side panel,
 * hands them to Navigation, and runs its life as ranges of one step sequence. The window attaches
 * its own steps to sequence_, then runs one range at construction, one at the first show, one on
 * each activation and one on close; at the first show it logs every step that still has nothing
 * attached. A close is always deferred to the close range, which saves settings and ends the
 * process. Hand-offs from a second start pass through dispatchHandoff back into the command
 * methods here. Page, playback and file commands forward to optional callbacks and only log or do
 * nothing when none is set.
 */
#include "shell/main_window.h"

#include "core/ini_file.h"
#include "core/lang/interface_texts.h"
#include "core/lang/text_table.h"
#include "core/platform/desktop_actions.h"
#include "core/program_folder.h"
#include "core/program_form.h"
#include "shell/base_look.h"
#include "shell/error_catcher.h"
#include "shell/event_trace.h"
#include "shell/handoff_dispatch.h"
#include "shell/log.h"
#include "shell/navigation.h"
#include "shell/start_argument.h"
#include "shell/window_placement.h"
#include "ui/apply_texts.h"
#include "ui/notebook_pages.h"
#include "ui/platform/window_front.h"
#include "ui/ui_names.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvex {

namespace {
// The new-version link's caption.
constexpr int kNewVersionText = 426;
// The taskbar tasks become the actions of the desktop entry; each starts the executable with
// the code a running player takes as a hand-off.
void publishJumpListTasks() {
    // An installed copy's desktop entry comes with the package, tasks included; an entry of
    // the user's own of the same name would hide its file types and icon.
    if (ProgramForm::installed())
        return;
    // Task codes are the hand-off codes dispatchHandoff understands; task "3" takes the fifth
    // title, and index 3 of the titles is not used.
    const QStringList titles = jumpListTaskTitles();
    // An icon file that is not there gives an empty path, so that task simply has no icon.
    const auto icon = [](const char* rel) {
        const QString f = ProgramFolder::file(QString::fromLatin1(rel));
        return QFileInfo::exists(f) ? f : QString();
    };
    // A missing title gives an empty string rather than an out-of-range read.
    const auto title = [&titles](int i) { return i < titles.size() ? titles.at(i) : QString(); };
    const QList<DesktopTask> tasks = {
        {QStringLiteral("0"), title(0), {}},
        {QStringLiteral("1"), title(1), icon("zunosys/fon/play.ico")},
        {QStringLiteral("2"), title(2), icon("zunosys/fon/next.ico")},
        {QStringLiteral("3"), title(4), icon("zunosys/fon/AudioFile32.ico")},
        {QStringLiteral("00"), title(5), icon("zunosys/fon/radio.ico")},
        {QStringLiteral("01"), title(6), icon("zunosys/fon/vk.ico")},
    };
    publishDesktopTasks(ProgramFolder::executable(), QStringLiteral("Korvex Player"), tasks);
}
} // namespace

MainWindow::MainWindow(const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), arguments_(arguments) {
    setObjectName(QStringLiteral("FormMainPlayer"));
    setMinimumSize(379, 111);
    resize(1018, 722);
    // Order matters: the steps attached next use the widgets and navigation_ built by buildFrame,
    // and runCreateSteps already calls them from the constructor.
    buildFrame();
    attachOwnSteps();
    runCreateSteps();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildFrame() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("FormMainPlayerClient"));
    auto* col = new QVBoxLayout(central);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    header_ = buildHeader(central);
    content_ = buildContent(central);
    bar_ = buildPlayerBar(central);
    col->addWidget(header_.panel);
    col->addWidget(content_.area, 1);
    col->addWidget(bar_.panel);
    // Because the side panel sits outside the layout, resizeEvent closes it rather than letting
    // the layout move it.
    side_ = buildSidePanel(central); // over the content, outside the layout
    setCentralWidget(central);
    // The new-version link's click is the check the user asks for: it offers the package.
    connect(side_.newVersionLink, &QLabel::linkActivated, this, [this] { startUpdateCheck(); });

    errorCatcher_ = new ErrorCatcher(this);
    errorCatcher_->setEnabled(true);

    connect(side_.closeButton, &QToolButton::clicked, this, [this] { closeSidePanel(); });
    // Created only once all four regions exist; side-panel, header-title and side-mode calls
    // forward to it from now on.
    navigation_ = new Navigation(this, header_, side_, content_, bar_);
    // Called last because it connects only to buttons that already exist.
    traceClicks();
}

// The steps of the sequence that belong to the window itself.
void MainWindow::attachOwnSteps() {
    using S = StartStep;
    // Closing the side panel here needs navigation_, which buildFrame has already created.
    sequence_.attach(S::ClearStartFlags, [this] {
        windowShown_ = false;
        crossfadeReady_ = false;
        closeSidePanel();
    });
    sequence_.attach(S::LoadSettingsLists, [this] { settings_.loadCore(); });
    sequence_.attach(S::WriteWindowHandle, [this] { writeWindowHandle(); });
    sequence_.attach(S::Look, [this] {
        settings_.loadLook();
        applyBaseLook(settings_.fon.value(Look::Selector));
    });
    sequence_.attach(S::InterfaceTexts, [this] {
        loadCurrentInterfaceTexts();
        applyInterfaceTexts(this);
    });
    sequence_.attach(S::ResetStartState, [this] { resetStartState(); });
    sequence_.attach(S::ButtonPictures, [] { publishJumpListTasks(); });
    sequence_.attach(S::LoadProgramSettings, [this] { settings_.loadRest(); });
    sequence_.attach(S::Library, [this] { startLibraryOrPrompt(); });
    sequence_.attach(S::StartArgument, [this] {
        // The saved start argument and the command line are handed on together; applyStartArgument
        // decides from both.
        applyStartArgument(settings_.parmetr.value(Setting::StartArgument), arguments_, *this);
    });
    sequence_.attach(S::RealignLists, [this] {
        // The empty prompt repeats the notice button's caption, which the interface texts set
        // earlier.
        content_.emptyPrompt->setText(content_.noticeButton->text());
        // The side page "music" leads to the video grid under the main menu's name for it.
        QToolButton* videos = side_.entries.value(names::videosEntry);
        QToolButton* musicVideos = side_.entries.value(names::musicVideosEntry);
        if (videos && musicVideos)
            musicVideos->setText(videos->text());
    });
    sequence_.attach(S::WindowSize, [this] { restoreWindowSize(); });
    // From here on runActivateSteps is no longer ignored.
    sequence_.attach(S::WindowShown, [this] {
        windowShown_ = true;
        side_.updateEntry->show();
    });
    sequence_.attach(S::CrossfadeReady, [this] { crossfadeReady_ = true; });
    sequence_.attach(S::UpdateCheck, [this] {
        // An installed copy is updated by the package manager: nothing to check here.
        if (!ProgramForm::installed())
            startSecondaryMode(QStringLiteral("update"));
    });

    sequence_.attach(S::StopPlayback, [this] { stopPlayback(); });
    sequence_.attach(S::SaveAll, [this] { saveAll(); });
    sequence_.attach(S::EndProcess, [] { QCoreApplication::quit(); });
}

void MainWindow::runCreateSteps() {
    // The create range ends with WriteWindowHandle; calling winId() there makes Qt create the
    // native window if there is none yet.
    sequence_.run(StartStep::JumpList, StartStep::WriteWindowHandle);
}

void MainWindow::runShowSteps() {
    navigation_->watchContentClicks();
    sequence_.run(StartStep::VkSignInWindow, StartStep::ColumnLayouts);
    QStringList waiting;
    // The whole span is checked, not just the show range, so steps belonging to the close range
    // are listed too.
    for (StartStep s : sequence_.waiting(StartStep::JumpList, StartStep::EndProcess))
        waiting.append(QString::fromLatin1(stepName(s)));
    qCDebug(lcShell).noquote() << "start steps no subsystem has joined yet:" << waiting.join(u' ');
    trace::event(QStringLiteral("shown"));
    honourScreenshotRequest();
}

void MainWindow::runActivateSteps() {
    // An activation before the WindowShown step has run is ignored.
    if (windowShown_)
        sequence_.run(StartStep::Activate, StartStep::Activate);
}

void MainWindow::runCloseSteps() {
    trace::event(QStringLiteral("closing"));
    // The last step of this range, EndProcess, quits the application.
    sequence_.run(StartStep::JumpListReset, StartStep::EndProcess);
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // showEvent fires on every show, including after the window is restored; the flag keeps the
    // show steps to the first one.
    if (!shownOnce_) {
        shownOnce_ = true;
        runShowSteps();
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The window stays; the close sequence saves everything and then ends the program.
    event->ignore();
    // A second close request, such as the user closing during a closeForUpdate, would otherwise
    // run the save and quit range twice.
    if (closing_)
        return;
    closing_ = true;
    runCloseSteps();
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        runActivateSteps();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    const int w = width();
    // Example: at a width of 560 the title row shows and the cover hides; at 400 the spectrum and
    // caption still show, while at 399 they hide.
    bar_.titleRow->setVisible(w >= 541);
    bar_.cover->setVisible(w >= 620);
    bar_.spectrum->setVisible(w > 399);
    header_.caption->setVisible(w > 399);
    closeSidePanel();
}

void MainWindow::openSidePanel() {
    navigation_->openSidePanel();
}

void MainWindow::closeSidePanel() {
    navigation_->closeSidePanel();
}

void MainWindow::setHeaderTitle(const QString& title) {
    navigation_->setHeaderTitle(title);
}

void MainWindow::writeWindowHandle() {
    // Read by nothing on this platform (the hand-off finds the player by its socket), but
    // kept for tools that look for the running window.
    IniFile ini;
    const QString path = ProgramFolder::file(QStringLiteral("ini.ini"));
    ini.load(path);
    ini.setValue(QStringLiteral("Program"), QStringLiteral("Handle"), QString::number(winId()));
    if (!ini.save(path))
        qCWarning(lcShell) << "cannot write" << path;
}

void MainWindow::resetStartState() {
    setWindowTitle(QStringLiteral("Korvex Player"));
    // A height of zero hides the header button without removing it from its layout.
    side_.headerButton->setFixedHeight(0);
    closeSidePanel();
    // Each notebook is put back on its first page by notebook name and page name.
    switchPage(this, QStringLiteral("NotebookPERS"), QStringLiteral("basic"));
    switchPage(this, QStringLiteral("NotebookRADIO"), QStringLiteral("list"));
    switchPage(this, QStringLiteral("NotebookmainMEnu"), QStringLiteral("main"));
    switchPage(this, QStringLiteral("NotebookMAIN"), QStringLiteral("lib"));
    switchPage(this, QStringLiteral("NotebookRADIOCatalog"), QStringLiteral("radio"));
    switchPage(this, QStringLiteral("NotebookShowVk"), QStringLiteral("music"));
    switchPage(this, QStringLiteral("NotebookVK"), QStringLiteral("fr"));
}

void MainWindow::startLibraryOrPrompt() {
    // Only a folder that is there counts: a list of folders that are all gone (an unplugged
    // drive, a moved collection) starts with the notice, like no list at all.
    if (settings_.existingFindFolders().isEmpty()) {
        // With no folder on disk, library start, the new-music check and the song page are all
        // skipped.
        content_.library->setActivePage(QStringLiteral("nofile"));
        content_.noticeText->setText(itext(207));
        content_.noticeButton->setText(itext(206));
        content_.notice->show();
        if (noticeShown_)
            noticeShown_(LibraryNotice::NoFolders);
        return;
    }
    if (libraryStart_)
        libraryStart_();
    if (settings_.parmetr.flag(Setting::CheckMusicAtStart))
        startSecondaryMode(QStringLiteral("checkmusic"));
    // A start argument that opens its own page keeps the song list from replacing it.
    if (!startArgumentOpensOwnPage(arguments_))
        showAllSongs();
    const QToolButton* music = side_.entries.value(names::musicEntry);
    // The side panel's header button reads text 285, two spaces, then the music entry's caption,
    // or nothing after the spaces when that entry is missing.
    side_.headerButton->setText(itext(285) + QStringLiteral("  ") +
                                (music ? music->text() : QString()));
}

void MainWindow::restoreWindowSize() {
    // "1" means maximised; otherwise a saved rectangle goes to the screen holding its centre, else
    // the window's screen, else the primary one, and placeOnScreen fits it there without going
    // under the minimum size.
    if (settings_.parmetr.value(Setting::Maximized) == u"1") {
        setWindowState(windowState() | Qt::WindowMaximized);
    } else if (settings_.hasWindowRect) {
        const QScreen* onScreen = QGuiApplication::screenAt(settings_.windowRect.center());
        if (!onScreen)
            onScreen = screen() ? screen() : QGuiApplication::primaryScreen();
        const QRect r =
            placeOnScreen(settings_.windowRect, onScreen ? onScreen->availableGeometry() : QRect(),
                          minimumSize());
        move(r.topLeft());
        resize(r.size());
    }
}

void MainWindow::saveAll() {
    ProgramSettings::SaveHooks hooks;
    // The hooks let the settings ask for the window's state at the moment of saving; saveHooks_
    // can change them before the save.
    hooks.windowState = [this] {
        if (isFullScreen())
            return WindowState::FullScreen;
        if (isMinimized())
            return WindowState::Minimized;
        return isMaximized() ? WindowState::Maximized : WindowState::Normal;
    };
    hooks.normalGeometry = [this] { return QRect(pos(), size()); };
    if (saveHooks_)
        saveHooks_(hooks);
    if (!settings_.saveAll(hooks))
        qCWarning(lcShell) << "some settings files could not be written";
    trace::event(QStringLiteral("saved"));
}

void MainWindow::startSecondaryMode(const QString& word) {
    trace::event(QStringLiteral("start mode ") + word);
    // An installed startMode_ takes the place of starting a process.
    if (startMode_) {
        startMode_(word);
        return;
    }
    // Secondary processes are never ended from here: a new-music check must finish writing
    // the library lists, and an update window belongs to the user.
    if (!QProcess::startDetached(ProgramFolder::executable(), {word}))
        qCWarning(lcShell).noquote() << "cannot start the" << word << "mode";
}

void MainWindow::traceClicks() {
    if (!trace::enabled())
        return;
    // Buttons without an object name are skipped, because the trace has no name to record for
    // them.
    for (QAbstractButton* b : findChildren<QAbstractButton*>()) {
        if (b->objectName().isEmpty())
            continue;
        connect(b, &QAbstractButton::clicked, this,
                [name = b->objectName()] { trace::event(QStringLiteral("click ") + name); });
    }
}

void MainWindow::honourScreenshotRequest() {
    const QString path = qEnvironmentVariable("KORVEX_SCREENSHOT");
    if (path.isEmpty())
        return;
    // Once, after the first layout and paint; the run ends afterwards (scripts take pictures).
    // KORVEX_SCREENSHOT_SIZE=WxH sizes the window and KORVEX_SCREENSHOT_CLICKS names controls
    // to press first ("d2,SpeedButton74"), so scripts can picture any page.
    const QStringList size = qEnvironmentVariable("KORVEX_SCREENSHOT_SIZE").split(u'x');
    // Example: "1280x800" resizes the window to 1280 by 800; anything that is not two positive
    // numbers is ignored.
    if (size.size() == 2 && size[0].toInt() > 0 && size[1].toInt() > 0)
        resize(size[0].toInt(), size[1].toInt());
    // Runs 400 ms after the first show, so layout and painting have had a chance to happen.
    QTimer::singleShot(400, this, [this, path] {
        const QStringList clicks =
            qEnvironmentVariable("KORVEX_SCREENSHOT_CLICKS").split(u',', Qt::SkipEmptyParts);
        for (const QString& name : clicks) {
            // A debugging aid for scripts: any named button, as the user would press it.
            if (auto* b = findChild<QAbstractButton*>(name.trimmed()))
                b->click();
            else
                qCInfo(lcShell).noquote()
                    << "no button" << name.trimmed() << "to press for the screenshot";
            // Events are processed after each press, so the page it opens is in place before the
            // next name is looked up.
            QApplication::processEvents();
        }
        if (qEnvironmentVariable("KORVEX_SCREENSHOT_SIDE") == u"1")
            openSidePanel();
        // Pictures that load in the background get a moment to arrive.
        const int settle = qEnvironmentVariableIntValue("KORVEX_SCREENSHOT_WAIT_MS");
        if (settle > 0) {
            QElapsedTimer t;
            t.start();
            // Events keep running in slices of at most 20 ms until the wait has passed.
            while (t.elapsed() < settle)
                QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        QApplication::processEvents();
        const bool ok = grab().save(path);
        qCInfo(lcShell).noquote() << (ok ? "screenshot written to" : "cannot write screenshot")
                                  << path;
        // The run ends with exit code 0 when the file was written and 1 otherwise.
        QCoreApplication::exit(ok ? 0 : 1);
    });
}

// ---- hand-off and start commands ----

void MainWindow::receiveHandoff(const HandoffRecord& record) {
    // The trace records the text of every hand-off except a bring-to-front.
    trace::event(record.kind == HandoffRecord::Kind::ComeToFront
                     ? QStringLiteral("handoff front")
                     : QStringLiteral("handoff text ") + record.text);
    dispatchHandoff(record, *this);
}

void MainWindow::bringToFront() {
    bringWindowToFront(this);
    trace::event(QStringLiteral("front"));
}

PlayerFrame MainWindow::playerFrame() {
    PlayerFrame f;
    f.window = this;
    f.bar = bar_.panel;
    f.previous = bar_.previousButton;
    f.play = bar_.playButton;
    f.pause = bar_.pauseButton;
    f.next = bar_.nextButton;
    f.stop = bar_.stopButton;
    f.cover = bar_.cover;
    f.info = bar_.info;
    f.titleRow = bar_.titleRow;
    f.spectrum = bar_.spectrum;
    f.main = content_.main;
    f.side = side_.menus;
    f.settings = side_.settings;
    // The equalizer notebook is looked up by name inside the settings region.
    f.equalizer = findNotebook(side_.settings, names::NotebookEQ);
    f.sidePanel = side_.panel;
    f.sideQueueEntry = side_.nowPlayingListButton;
    // These two entries are looked up by object name; when a name is missing, the field gets no
    // button.
    f.playbackSettings = side_.entries.value(QStringLiteral("SpeedButton2"));
    f.equalizerSettings = side_.entries.value(QStringLiteral("SpeedButton12"));
    return f;
}

void MainWindow::playPause() {
    trace::event(QStringLiteral("play/pause"));
    // Without installed playback callbacks these commands only trace.
    if (playback_.playPause)
        playback_.playPause();
}

void MainWindow::playNext() {
    trace::event(QStringLiteral("next"));
    if (playback_.next)
        playback_.next();
}

void MainWindow::stopPlayback() {
    trace::event(QStringLiteral("stop"));
    if (playback_.stop)
        playback_.stop();
}

namespace {
// A page command of a part this build or this start has not installed is logged and skipped.
void runPageCommand(const std::function<void()>& command, const char* what) {
    // The trace is written even when the command is missing, so a script can see that it was asked
    // for.
    trace::event(QStringLiteral("show ") + QLatin1String(what));
    if (command)
        command();
    else
        qCInfo(lcShell) << "no" << what << "page in this build; command ignored";
}
} // namespace

void MainWindow::showAllSongs() {
    // The side panel is closed first, so the song page is not left behind it.
    closeSidePanel();
    runPageCommand(pages_.showAllSongs, "songs");
}

void MainWindow::showPlaylists() {
    runPageCommand(pages_.showPlaylists, "playlists");
}

void MainWindow::showRadio() {
    runPageCommand(pages_.showRadio, "radio");
}

void MainWindow::showVk() {
    runPageCommand(pages_.showVk, "vk");
}

void MainWindow::openAlbumLink(const QString& name) {
    trace::event(QStringLiteral("album link ") + name);
    if (pages_.openAlbumLink)
        pages_.openAlbumLink(name);
}

void MainWindow::openArtistLink(const QString& name) {
    trace::event(QStringLiteral("artist link ") + name);
    if (pages_.openArtistLink)
        pages_.openArtistLink(name);
}

void MainWindow::openFileFolder(const QString& path) {
    trace::event(QStringLiteral("open ") + path);
    if (openFileFolder_)
        openFileFolder_(path);
    else
        qCInfo(lcShell).noquote() << "opening files is not part of this build yet:" << path;
}

void MainWindow::newMusicChecked() {
    // The lists are reloaded before the notice, so the page the notice leads to already holds the
    // new files.
    if (reloadNewMusicLists_)
        reloadNewMusicLists_();
    content_.noticeText->setText(itext(205));
    content_.noticeButton->setText(itext(206));
    content_.notice->show();
    if (noticeShown_)
        noticeShown_(LibraryNotice::NewFiles);
}

void MainWindow::newVersionKnown() {
    trace::event(QStringLiteral("new version known"));
    QLabel* link = side_.newVersionLink;
    if (!link)
        return;
    // The caption is HTML-escaped so markup in the translated text shows as typed; the link's
    // click is connected in buildFrame and starts the update check.
    link->setText(QStringLiteral("<a href=\"update\">") + itext(kNewVersionText).toHtmlEscaped() +
                  QStringLiteral("</a>"));
    link->show();
}

void MainWindow::closeForUpdate() {
    // The same path as the close button: the close sequence saves and then ends the program.
    close();
}

void MainWindow::setSideMode(SideMode mode) {
    // The side mode is held by Navigation; the window only forwards to it.
    navigation_->setSideMode(mode);
}

SideMode MainWindow::sideMode() const {
    return navigation_->sideMode();
}

} // namespace korvex
