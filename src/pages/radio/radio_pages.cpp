/*
 * Builds the radio pages into whichever of the frame's notebook pages exist and shares one
 * RadioContext among them. It routes their signals to the station lists, the catalogue, the
 * navigator and the record rules. Each sub-page is created only when its host page is found, so
 * the handlers check those pointers before use; the directory take page is the exception and is
 * always made. The order is fixed: pages are built, applyInterfaceTexts fills the table captions,
 * the applyLook calls set the texts the table lacks, and only then are signals wired.
 * installRadioPages adds the first loadLists, which fills the list widgets.
 */
#include "pages/radio/radio_pages.h"

#include "core/lang/interface_texts.h"
#include "online/service_config.h"
#include "pages/radio/catalogue_page.h"
#include "pages/radio/directory_take_page.h"
#include "pages/radio/radio_list_pages.h"
#include "pages/radio/radio_menu_page.h"
#include "pages/radio/record_settings_page.h"
#include "pages/radio/station_model.h"
#include "pages/radio/station_view_page.h"
#include "playback/player_core.h"
#include "playback/record_rules.h"
#include "playlists/now_playing.h"
#include "radio/radio_catalogue.h"
#include "radio/radio_play.h"
#include "radio/recorder/recorder.h"
#include "radio/station_lists.h"
#include "ui/apply_texts.h"
#include "ui/navigator.h"
#include "ui/notebook_pages.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QMessageBox>
#include <QTableView>

namespace korvex {

RadioPages::RadioPages(QWidget* window, RadioFrame frame, RadioHooks hooks, Navigator& navigator,
                       ProgramSettings& settings, RadioPlayer player, StationLists* stations,
                       RadioCatalogue* catalogue)
    : QObject(window) {
    setObjectName(QStringLiteral("RadioPages"));
    // Lists or a catalogue passed in are only referenced. When one is null, a fresh one is created
    // with this object as its parent, so the context always binds to a living object.
    StationLists& lists = stations ? *stations : *new StationLists(this);
    RadioCatalogue& cat = catalogue ? *catalogue : *new RadioCatalogue(ServiceConfig::load(), this);
    // All sub-pages hold this context by reference, so it must not move. The unique_ptr keeps it
    // at one heap address for this object's lifetime.
    radio_.reset(new RadioContext{window, std::move(frame), std::move(hooks), navigator, settings,
                                  player, lists, cat});
    model_ = new StationModel(lists, this);

    const RadioFrame& f = radio_->frame;
    if (QWidget* p = notebookPage(f.catalogView, QStringLiteral("radio")))
        stationView_ = new StationViewPage(*radio_, model_, p, this);
    if (QWidget* p = notebookPage(f.side, QStringLiteral("radio")))
        menu_ = new RadioMenuPage(p, this);
    // The list pages and the categories need the radio side notebook itself, not one named page of
    // another notebook.
    if (f.radioSide) {
        lists_ = new RadioListPages(*radio_, this);
        categories_ = new CataloguePage(*radio_, this);
    }
    // The take page is built unconditionally and gets whatever notebookPage returns for
    // "addradio".
    take_ = new DirectoryTakePage(*radio_, notebookPage(f.side, QStringLiteral("addradio")), this);
    if (QWidget* p = notebookPage(f.settings, QStringLiteral("radio")))
        recordSettings_ = new RecordSettingsPage(*radio_, p, this);

    // The table captions come first so that the look methods that follow can override them with
    // texts the table does not give.
    applyInterfaceTexts(window);
    // Texts of these pages that the load-time table does not give.
    if (menu_) {
        menu_->applyLook();
        // The back button on the list pages starts out captioned with the my-radio entry's text.
        setBackCaption(menu_->myRadioCaption());
    }
    if (lists_)
        lists_->applyLook();
    if (recordSettings_)
        recordSettings_->applyLook();
    // Without record rules, the pages start in the idle look.
    showRecordState(radio_->player.record ? radio_->player.record->state() : RecordRules::State::Idle);
    if (stationView_)
        stationView_->applyListOptions();

    wirePages();
    connectRecording();
}

RadioPages::~RadioPages() = default;

void RadioPages::wirePages() {
    if (stationView_) {
        connect(stationView_, &StationViewPage::playRequested, this, &RadioPages::playStation);
        connect(stationView_, &StationViewPage::recordRequested, this, &RadioPages::recordByTime);
        if (lists_) {
            // Add and copy requests from the station view go straight to the list pages, which
            // open their own side pages. Without list pages, these requests are not connected.
            connect(stationView_, &StationViewPage::addRequested, lists_,
                    &RadioListPages::openAddStation);
            connect(stationView_, &StationViewPage::copyRequested, lists_,
                    &RadioListPages::openCopyStation);
        }
    }
    connect(&radio_->stations, &StationLists::stationsChanged, this, &RadioPages::stationsShown);
    // Each listsChanged from the station lists refills both the list of lists and the take page's
    // picker.
    connect(&radio_->stations, &StationLists::listsChanged, this, &RadioPages::refillListWidgets);

    if (menu_) {
        connect(menu_, &RadioMenuPage::myRadioClicked, this, &RadioPages::myRadio);
        connect(menu_, &RadioMenuPage::catalogueClicked, this, &RadioPages::showCatalogue);
        connect(menu_, &RadioMenuPage::directoryClicked, this, &RadioPages::openDirectory);
        connect(menu_, &RadioMenuPage::recordClicked, this, &RadioPages::recordByTitle);
    }
    if (radio_->frame.entry)
        connect(radio_->frame.entry, &QAbstractButton::clicked, this, &RadioPages::radioMenu);

    if (lists_) {
        connect(lists_, &RadioListPages::listClicked, this, &RadioPages::openList);
        connect(lists_, &RadioListPages::listsEdited, this, &RadioPages::loadLists);
    }
    if (categories_)
        connect(categories_, &CataloguePage::categoryClicked, this, &RadioPages::openCategory);
    // Once the catalogue reports a category ready, its lines are handed to the station lists to
    // show.
    connect(&radio_->catalogue, &RadioCatalogue::categoryReady, this,
            [this] { radio_->stations.showCatalogueCategory(radio_->catalogue.categoryLines()); });
    connect(take_, &DirectoryTakePage::stationAdded, this, &RadioPages::loadLists);
}

void RadioPages::connectRecording() {
    RecordRules* rules = radio_->player.record;
    if (!rules)
        return;
    // The record format is read once here from the settings page, with MP3 when that page is
    // absent.
    rules->kind = recordSettings_ ? recordSettings_->chosenKind() : Recorder::Mp3;
    connect(rules, &RecordRules::stateChanged, this, &RadioPages::showRecordState);
    connect(rules, &RecordRules::noTitle, this, [this] {
        if (menu_)
            menu_->showNoTitleHint(true);
    });
    if (radio_->player.recorder) {
        connect(radio_->player.recorder, &Recorder::recorderMessage, this, [](const QString& text) {
            // No owner, as the recorder's own message: the window stays usable behind it.
            auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Error"), text);
            box->setObjectName(QStringLiteral("recorderMessage"));
            box->setTextFormat(Qt::PlainText); // the message names the station's title
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->show();
        });
    }
}

QTableView* RadioPages::stationView() const {
    return stationView_ ? stationView_->view() : nullptr;
}
QMenu* RadioPages::stationMenu() const {
    return stationView_ ? stationView_->menu() : nullptr;
}

QString RadioPages::myRadioCaption() const {
    return menu_ ? menu_->myRadioCaption() : QString();
}

void RadioPages::setBackCaption(const QString& text) {
    if (lists_)
        lists_->setBackCaption(text);
}

// ---- lists ----------------------------------------------------------------------------

void RadioPages::loadLists() {
    // Reloads from storage and then refills the widgets directly.
    radio_->stations.loadLists();
    refillListWidgets();
}

void RadioPages::refillListWidgets() {
    const QStringList& names = radio_->stations.listNames();
    if (lists_)
        lists_->showListNames(names, radio_->stations.selectedList());
    take_->showListNames(names);
    // The copy and take targets are reset to none after each refill, so a choice made before the
    // refill does not carry over.
    radio_->stations.chooseCopyTarget(QString());
    radio_->stations.chooseTakeTarget(QString());
}

void RadioPages::openList(const QString& name) {
    // Any catalogue request is cancelled first, so a category that arrives later does not replace
    // the list about to be shown.
    radio_->catalogue.cancel();
    // When report gives false for the open, the method stops here, and the view, header and side
    // panel stay as they were.
    if (!radio_->report(radio_->stations.openList(name)))
        return;
    if (stationView_)
        stationView_->showOwnList();
    const QString mine = myRadioCaption();
    radio_->navigator.setHeaderTitle(mine);
    setBackCaption(mine);
    radio_->navigator.closeSidePanel();
}

// ---- stations -----------------------------------------------------------------------

void RadioPages::playStation(int row) {
    const RadioPlayer& player = radio_->player;
    // Rows outside the shown stations are ignored. For example, row 5 with 5 stations returns
    // here, as does row -1.
    if (!player.nowPlaying || row < 0 || row >= radio_->stations.rowCount())
        return;
    const auto start = [&] { playStationRow(radio_->stations, row, *player.nowPlaying); };
    // With a player core, the start goes through openThroughList as a station open; without one,
    // the row is played directly.
    if (player.core)
        player.core->openThroughList(OpenContext::asStation(true), start);
    else
        start();
}

int RadioPages::selectedRow() const {
    return stationView_ ? stationView_->selectedRow() : -1;
}

void RadioPages::selectRow(int row) {
    if (stationView_)
        stationView_->selectRow(row);
}

QStringList RadioPages::stationNames() const {
    return radio_->stations.stationNames();
}

// ---- sections -----------------------------------------------------------------------

// The side header names the section; the player bar and the header (51 high) are shown.
void RadioPages::showSection(const QString& caption) {
    // The side header reads text 285, two spaces, then the section caption.
    radio_->navigator.setSideHeader(itext(285) + QStringLiteral("  ") + caption);
    if (radio_->frame.playerBar)
        radio_->frame.playerBar->show();
    if (QWidget* header = radio_->frame.header) {
        header->show();
        header->setFixedHeight(51);
    }
}

void RadioPages::myRadio() {
    const QString mine = myRadioCaption();
    showSection(mine);
    selectNotebookPage(radio_->frame.main, QStringLiteral("lib"));
    radio_->showRadioSidePage(QStringLiteral("list"));
    radio_->navigator.slideIn();
    setBackCaption(mine);
}

void RadioPages::showCatalogue() {
    // The categories are cleared before the index fetch, so the previous ones are not shown while
    // the new index loads.
    const QString cat = menu_ ? menu_->catalogueCaption() : QString();
    showSection(cat);
    radio_->showRadioSidePage(QStringLiteral("mpx"));
    selectNotebookPage(radio_->frame.main, QStringLiteral("lib"));
    radio_->navigator.slideIn();
    if (categories_)
        categories_->clear();
    radio_->catalogue.fetchIndex();
    setBackCaption(cat);
}

void RadioPages::openCategory(int row) {
    const QList<CatalogueCategory>& cats = radio_->catalogue.categories();
    // The row indexes the catalogue's current categories, and out-of-range rows such as -1 are
    // ignored.
    if (row < 0 || row >= cats.size())
        return;
    radio_->catalogue.openCategory(cats.at(row).file);
    if (stationView_)
        stationView_->showCatalogueCategory();
    radio_->navigator.setHeaderTitle(menu_ ? menu_->catalogueCaption() : QString());
    radio_->navigator.closeSidePanel();
}

void RadioPages::radioMenu() {
    if (radio_->frame.playerBar)
        radio_->frame.playerBar->show();
    if (stationView_)
        stationView_->applyFontSize();
    radio_->navigator.resetBack();
    radio_->navigator.closeSidePanel();
    selectNotebookPage(radio_->frame.library, QStringLiteral("radio"));
    selectNotebookPage(radio_->frame.main, QStringLiteral("lib"));
    // myRadio runs after the back history is reset and the panel is closed. Its side header is
    // then replaced by text 285, a space and text 350.
    myRadio();
    radio_->navigator.setHeaderTitle(myRadioCaption());
    radio_->navigator.setSideHeader(itext(285) + u' ' + itext(350));
}

void RadioPages::openDirectory(bool shoutcast) {
    // The home address is read fresh from the service config on each click.
    const ServiceConfig config = ServiceConfig::load();
    const QUrl home =
        config.webAddress(QStringLiteral("Radio"), shoutcast ? QStringLiteral("ShoutcastHome")
                                                             : QStringLiteral("InternetRadioHome"));
    radio_->navigator.closeSidePanel();
    if (stationView_)
        stationView_->hideCatalogueHeading();
    // When the hook is set, it takes the directory, and the desktop browser is not tried.
    if (radio_->hooks.openDirectory) {
        radio_->hooks.openDirectory(home, menu_ ? menu_->directoryCaption(shoutcast) : QString());
        return;
    }
    if (!QDesktopServices::openUrl(home))
        qCWarning(lcRadioPages).noquote() << "no browser took" << home.toString();
}

void RadioPages::takeFromDirectory(const QUrl& link) {
    take_->take(link);
}

void RadioPages::showTakenStation(const RadioStation& station) {
    take_->showTakenStation(station);
}

// ---- recording -----------------------------------------------------------------------

void RadioPages::showRecordState(RecordRules::State state) {
    const bool recording = state == RecordRules::State::Recording;
    if (menu_)
        menu_->showRecordState(recording);
    if (stationView_)
        stationView_->showRecordState(recording);
}

void RadioPages::recordByTitle() {
    RecordRules* rules = radio_->player.record;
    PlayerCore* core = radio_->player.core;
    if (!rules || !core)
        return;
    const PlayerSnapshot& s = core->snapshot();
    // Nothing plays: the button does nothing.
    if (s.state != PlayState::Playing)
        return;
    // The hint is hidden when recording was already on, so this click stops it, or when recording
    // has just started. When the rules stay idle, the hint is left as it was.
    const bool wasIdle = rules->state() == RecordRules::State::Idle;
    rules->toggleTitleRecording(s.title, true);
    if ((!wasIdle || rules->state() == RecordRules::State::Recording) && menu_)
        menu_->showNoTitleHint(false);
}

QString RadioPages::playingStationName() const {
    // The station's own name from the list it was started from; the stream's title, or a
    // plain word, when there is none.
    if (const NowPlayingList* nowPlaying = radio_->player.nowPlaying) {
        const int i = nowPlaying->currentIndex();
        const QStringList& titles = nowPlaying->NowTitles();
        if (i >= 0 && i < titles.size() && !titles.at(i).trimmed().isEmpty())
            return titles.at(i).trimmed();
    }
    return QStringLiteral("Radio");
}

void RadioPages::recordByTime() {
    // Timestamp recording is named after the station, whereas the menu's record entry uses the
    // stream title.
    if (radio_->player.record)
        radio_->player.record->toggleTimestampRecording(playingStationName());
}

RadioPages* installRadioPages(QWidget* window, const RadioFrame& frame, RadioHooks hooks,
                              Navigator& navigator, ProgramSettings& settings, RadioPlayer player) {
    auto* pages = new RadioPages(window, frame, std::move(hooks), navigator, settings, player);
    // The lists are loaded after construction, so their change signals reach pages that are
    // already wired.
    pages->loadLists();
    return pages;
}

} // namespace korvex
