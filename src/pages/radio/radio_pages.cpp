#include "pages/radio/radio_pages.h"
#include "pages/radio/station_model.h"

#include "core/lang/interface_texts.h"
#include "core/lang/text_table.h"
#include "core/settings.h"
#include "online/service_config.h"
#include "playback/player_core.h"
#include "playback/record_rules.h"
#include "playlists/now_playing.h"
#include "radio/directory_take.h"
#include "radio/radio_catalogue.h"
#include "radio/radio_play.h"
#include "radio/recorder/recorder.h"
#include "radio/station_lists.h"
#include "ui/apply_texts.h"
#include "ui/notebook_pages.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

Q_LOGGING_CATEGORY(lcRadioPages, "korvex.pages.radio")

namespace korvex {
namespace {

// Interface texts of these pages.
constexpr int kCatalogueText = 460;   // SpeedButton5
constexpr int kWavText = 461;         // f8: what "Windows ACM" writes here
constexpr int kMp3Text = 462;         // f9
constexpr int kFormatText = 463;      // Label50 after a choice: "%1" is the format
constexpr int kReloadText = 464;      // Button48
constexpr int kSaveNameText = 465;    // Button36
constexpr int kNoListText = 466;      // rename or delete with no list
constexpr int kImportTitleText = 467; // the import's file dialog
constexpr int kListsHintText = 468;   // SpeedButton64
constexpr int kTakeFailedText = 469;  // a directory's playlist that could not be read

// The ink a button's style gives its text (the style sheet's colour once it is polished).
QColor inkOf(QWidget* w) {
    w->ensurePolished();
    return w->palette().color(QPalette::ButtonText);
}

// A menu entry's picture: one glyph, in the entry's ink, as the window's own entries have.
QIcon glyphIcon(QChar glyph, const QColor& ink) {
    QPixmap pm(40, 40);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = p.font();
    f.setPixelSize(28);
    p.setFont(f);
    p.setPen(ink);
    p.drawText(pm.rect(), Qt::AlignCenter, QString(glyph));
    return QIcon(pm);
}

// The record buttons' pictures: a dot to start, a square to stop, in the button's ink.
QIcon recordIcon(bool recording, const QColor& ink) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    if (recording)
        p.drawRect(9, 9, 14, 14);
    else
        p.drawEllipse(QPointF(16, 16), 8, 8);
    return QIcon(pm);
}

QString caption(const QAbstractButton* b) { return b ? b->text() : QString(); }

} // namespace

RadioPages::RadioPages(QWidget* window, RadioFrame frame, RadioHooks hooks, ProgramSettings& settings,
                       RadioPlayer player, StationLists* stations, RadioCatalogue* catalogue)
    : QObject(window), window_(window), frame_(std::move(frame)), hooks_(std::move(hooks)),
      settings_(settings), player_(player),
      stations_(stations ? stations : new StationLists(this)),
      catalogue_(catalogue ? catalogue : new RadioCatalogue(ServiceConfig::load(), this)),
      take_(new DirectoryStationTake(ServiceConfig::load(), this)),
      model_(new StationModel(*stations_, this)) {
    setObjectName(QStringLiteral("RadioPages"));
    if (QWidget* p = notebookPage(frame_.catalogView, QStringLiteral("radio")))
        buildStationView(p);
    if (QWidget* p = notebookPage(frame_.side, QStringLiteral("radio")))
        buildRadioMenu(p);
    if (frame_.radioSide)
        buildListPages();
    if (QWidget* p = notebookPage(frame_.side, QStringLiteral("addradio")))
        buildAddRadioPage(p);
    if (QWidget* p = notebookPage(frame_.settings, QStringLiteral("radio")))
        buildRecordSettings(p);
    applyInterfaceTexts(window_);
    applyLook();

    // ---- the station view ----
    if (view_) {
        connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { playStation(i.row()); });
        connect(view_, &QTableView::customContextMenuRequested, this,
                [this](const QPoint& at) { menuradio_->popup(view_->viewport()->mapToGlobal(at)); });
        connect(s9, &QAction::triggered, this, &RadioPages::openAddStation);
        connect(s10, &QAction::triggered, this, &RadioPages::openCopyStation);
        connect(N16, &QAction::triggered, this, &RadioPages::deleteStation);
        connect(SpeedButton31, &QToolButton::clicked, this, &RadioPages::recordByTime);
        const int fontSize = settings_.parmetr.intValue(Setting::ListFontSize, 0);
        if (fontSize > 0) {
            QFont f = view_->font();
            f.setPointSize(fontSize);
            view_->setFont(f);
        }
        view_->setAlternatingRowColors(settings_.parmetr.flag(Setting::StripedRows));
    }
    connect(stations_, &StationLists::stationsChanged, this, &RadioPages::stationsShown);
    connect(stations_, &StationLists::listsChanged, this, &RadioPages::refillListWidgets);

    // ---- the radio menu ----
    if (N310) {
        connect(N310, &QToolButton::clicked, this, &RadioPages::myRadio);
        connect(SpeedButton5, &QToolButton::clicked, this, &RadioPages::showCatalogue);
        connect(N50, &QToolButton::clicked, this, [this] { openDirectory(true); });
        connect(s14, &QToolButton::clicked, this, [this] { openDirectory(false); });
        connect(SpeedButton29, &QToolButton::clicked, this, &RadioPages::recordByTitle);
    }
    if (frame_.entry)
        connect(frame_.entry, &QAbstractButton::clicked, this, &RadioPages::radioMenu);

    // ---- the radio side panel ----
    if (listspisokradio) {
        connect(listspisokradio, &QListWidget::itemClicked, this,
                [this](QListWidgetItem* item) { openList(item->text()); });
        connect(Button48, &QPushButton::clicked, this, &RadioPages::loadLists);
        const auto act = [this](const char* name) { return MenuRadiolist->findChild<QAction*>(QString::fromLatin1(name)); };
        connect(act("button6"), &QAction::triggered, this, [this] { showRadioSidePage(QStringLiteral("op")); });
        connect(act("R1"), &QAction::triggered, this, [this] {
            Edit20->setText(stations_->selectedList());
            showRadioSidePage(QStringLiteral("edit"));
        });
        connect(act("button5"), &QAction::triggered, this, &RadioPages::deleteList);
        for (const char* back : {"SpeedButton18", "SpeedButton22", "SpeedButton51", "SpeedButton62"})
            if (auto* b = frame_.radioSide->findChild<QToolButton*>(QString::fromLatin1(back)))
                connect(b, &QToolButton::clicked, this, &RadioPages::backToList);
        const auto button = [this](const char* name) {
            return frame_.radioSide->findChild<QPushButton*>(QString::fromLatin1(name));
        };
        connect(button("Button15"), &QPushButton::clicked, this, &RadioPages::newList);
        connect(button("Button17"), &QPushButton::clicked, this, &RadioPages::importList);
        connect(button("Button16"), &QPushButton::clicked, this, &RadioPages::addStation);
        connect(button("Button18"), &QPushButton::clicked, this, &RadioPages::copyStation);
        connect(button("Button19"), &QPushButton::clicked, this, [this] {
            ComboBox1->setCurrentIndex(-1);
            stations_->chooseCopyTarget(QString());
            backToList();
            if (hooks_.closeSidePanel)
                hooks_.closeSidePanel();
        });
        connect(button("Button36"), &QPushButton::clicked, this, &RadioPages::renameList);
        connect(ComboBox1, &QComboBox::activated, this,
                [this](int i) { stations_->chooseCopyTarget(ComboBox1->itemText(i)); });
        connect(ListViewmpxradio, &QTreeWidget::itemClicked, this,
                [this](QTreeWidgetItem* item) { openCategory(ListViewmpxradio->indexOfTopLevelItem(item)); });
        if (SpeedButton86)
            connect(SpeedButton86, &QToolButton::clicked, this, [this] {
                selectNotebookPage(frame_.side, QStringLiteral("radio"));
                if (hooks_.slideIn)
                    hooks_.slideIn();
            });
    }
    connect(catalogue_, &RadioCatalogue::indexReady, this, [this] {
        if (!ListViewmpxradio)
            return;
        ListViewmpxradio->clear();
        for (const CatalogueCategory& c : catalogue_->categories()) {
            auto* item = new QTreeWidgetItem(ListViewmpxradio, {c.caption, c.file});
            item->setToolTip(0, c.caption);
        }
    });
    connect(catalogue_, &RadioCatalogue::categoryReady, this,
            [this] { stations_->showCatalogueCategory(catalogue_->categoryLines()); });

    // ---- taking a station from a directory ----
    if (Button60) {
        connect(ComboBox3, &QComboBox::activated, this,
                [this](int i) { stations_->chooseTakeTarget(ComboBox3->itemText(i)); });
        connect(Button60, &QPushButton::clicked, this, &RadioPages::addTakenStation);
    }
    connect(take_, &DirectoryStationTake::taken, this, &RadioPages::showTakenStation);
    connect(take_, &DirectoryStationTake::failed, this, [this](const QString& why) {
        if (Label179)
            Label179->setText(itext(kTakeFailedText) + why);
    });

    // ---- recording ----
    if (Edit16) {
        connect(Edit16, &QLineEdit::textChanged, this,
                [this](const QString& folder) { settings_.parmetr.setValue(Setting::RecordFolder, folder); });
        connect(CheckBox15, &QCheckBox::toggled, this,
                [this](bool on) { settings_.parmetr.setFlag(Setting::CheckBox15, on); });
        connect(window_->findChild<QPushButton*>(QStringLiteral("Button25")), &QPushButton::clicked, this,
                &RadioPages::chooseRecordFolder);
        connect(f8, &QAction::triggered, this, [this] { chooseFormat(Recorder::AcmWav); });
        connect(f9, &QAction::triggered, this, [this] { chooseFormat(Recorder::Mp3); });
    }
    connectRecording();
}

RadioPages::~RadioPages() = default;

void RadioPages::applyLook() {
    // Texts of these pages that the load-time table does not give.
    if (SpeedButton5)
        SpeedButton5->setText(itext(kCatalogueText));
    if (Button48)
        Button48->setText(itext(kReloadText));
    if (SpeedButton64)
        SpeedButton64->setToolTip(itext(kListsHintText));
    if (auto* b = frame_.radioSide ? frame_.radioSide->findChild<QPushButton*>(QStringLiteral("Button36")) : nullptr)
        b->setText(itext(kSaveNameText));
    if (f8) {
        f8->setText(itext(kWavText));
        f9->setText(itext(kMp3Text));
    }
    if (N310 && SpeedButton86)
        SpeedButton86->setText(N310->text());
    const std::pair<QToolButton*, char16_t> glyphs[] = {
        {N310, u'\u2630'}, {SpeedButton5, u'\u25A6'}, {N50, u'\u2609'}, {s14, u'\u25CE'}};
    for (auto [b, glyph] : glyphs)
        if (b)
            b->setIcon(glyphIcon(QChar(glyph), inkOf(b)));
    if (CheckBox15 && CheckBox15Text) {
        // A long caption wraps beside the box instead of being cut at the panel's edge.
        CheckBox15Text->setText(CheckBox15->text());
        CheckBox15->setText(QString());
    }
    showRecordState(player_.record ? player_.record->state() : RecordRules::State::Idle);
}

void RadioPages::connectRecording() {
    RecordRules* rules = player_.record;
    if (!rules)
        return;
    rules->kind = f8 && f8->isChecked() ? Recorder::AcmWav : Recorder::Mp3;
    connect(rules, &RecordRules::stateChanged, this, &RadioPages::showRecordState);
    connect(rules, &RecordRules::noTitle, this, [this] {
        if (Label198)
            Label198->show();
    });
    if (player_.recorder) {
        connect(player_.recorder, &Recorder::recorderMessage, this, [](const QString& text) {
            // No owner, as the recorder's own message: the window stays usable behind it.
            auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Error"), text);
            box->setObjectName(QStringLiteral("recorderMessage"));
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->show();
        });
    }
}

// ---- lists ----------------------------------------------------------------------------

void RadioPages::loadLists() {
    stations_->loadLists();
    refillListWidgets();
}

void RadioPages::refillListWidgets() {
    const QStringList& names = stations_->listNames();
    if (listspisokradio) {
        listspisokradio->clear();
        listspisokradio->addItems(names);
        const int at = static_cast<int>(names.indexOf(stations_->selectedList()));
        if (at >= 0)
            listspisokradio->setCurrentRow(at);
    }
    for (QComboBox* picker : {ComboBox1, ComboBox3}) {
        if (!picker)
            continue;
        picker->clear();
        picker->addItems(names);
        picker->setCurrentIndex(-1);
    }
    stations_->chooseCopyTarget(QString());
    stations_->chooseTakeTarget(QString());
}

void RadioPages::openList(const QString& name) {
    catalogue_->cancel();
    if (!report(stations_->openList(name)))
        return;
    if (Panel120)
        Panel120->hide();
    const QString mine = caption(N310);
    if (frame_.setCaption)
        frame_.setCaption(mine);
    if (SpeedButton86)
        SpeedButton86->setText(mine);
    if (s9) {
        s9->setVisible(true);
        s9Separator->setVisible(true);
        N16->setVisible(true);
    }
    if (hooks_.closeSidePanel)
        hooks_.closeSidePanel();
}

void RadioPages::showRadioSidePage(const QString& page) {
    selectNotebookPage(frame_.side, QStringLiteral("radioop"));
    selectNotebookPage(frame_.radioSide, page);
}

void RadioPages::backToList() {
    if (ComboBox1)
        ComboBox1->setCurrentIndex(-1);
    stations_->chooseCopyTarget(QString());
    selectNotebookPage(frame_.radioSide, QStringLiteral("list"));
}

bool RadioPages::report(const RadioResult& result) {
    if (!result.ok)
        warn(result.message);
    return result.ok;
}

void RadioPages::warn(const QString& text) const {
    if (text.isEmpty())
        return;
    qCWarning(lcRadioPages).noquote() << text;
    if (hooks_.warn) {
        hooks_.warn(text);
        return;
    }
    QMessageBox::warning(window_, QString(), text);
}

void RadioPages::newList() {
    const RadioResult r = stations_->newList(Edit4->text().trimmed());
    if (!report(r) || !r.changed)
        return;
    Edit4->clear();
    loadLists();
    selectNotebookPage(frame_.radioSide, QStringLiteral("list"));
}

void RadioPages::importList() {
    const QString file = QFileDialog::getOpenFileName(
        window_, itext(kImportTitleText), QString(),
        QStringLiteral("Radio list and M3U (*.zrl *.m3u *.M3U);;M3U (*.m3u *.M3U)"));
    if (file.isEmpty())
        return;
    if (!report(stations_->importList(file)))
        return;
    loadLists();
    selectNotebookPage(frame_.radioSide, QStringLiteral("list"));
}

void RadioPages::renameList() {
    const QString name = Edit20->text().trimmed();
    if (name.isEmpty()) {
        if (hooks_.closeSidePanel)
            hooks_.closeSidePanel();
        return;
    }
    if (stations_->selectedList().isEmpty()) {
        warn(itext(kNoListText));
        return;
    }
    if (!report(stations_->renameList(name)))
        return;
    selectNotebookPage(frame_.radioSide, QStringLiteral("list"));
    loadLists();
    if (hooks_.closeSidePanel)
        hooks_.closeSidePanel();
}

void RadioPages::deleteList() {
    if (stations_->selectedList().isEmpty()) {
        warn(itext(kNoListText));
        return;
    }
    const QString question = itext(223) + u'?';
    const bool yes = hooks_.confirm ? hooks_.confirm(question)
                                    : QMessageBox::question(window_, QString(), question) == QMessageBox::Yes;
    if (!yes)
        return;
    if (report(stations_->deleteList()))
        loadLists();
}

// ---- stations -----------------------------------------------------------------------

void RadioPages::openAddStation() {
    if (stations_->source() != StationSource::OwnList)
        return;
    Edit5->clear();
    Edit6->clear();
    showRadioSidePage(QStringLiteral("st"));
    if (hooks_.setSideHeader)
        hooks_.setSideHeader(itext(285) + u' ' + itext(350));
    if (hooks_.setPanel108Height)
        hooks_.setPanel108Height(120);
    if (hooks_.openSidePanel)
        hooks_.openSidePanel();
}

void RadioPages::addStation() {
    report(stations_->addStation(Edit5->text().trimmed(), Edit6->text().trimmed()));
    // The side header's own way back, as after every add.
    if (frame_.sideHeader)
        frame_.sideHeader->click();
}

void RadioPages::deleteStation() {
    const int row = selectedRow();
    if (row < 0 || stations_->source() != StationSource::OwnList)
        return;
    report(stations_->deleteStation(row));
}

void RadioPages::openCopyStation() {
    if (!stations_->setPendingStation(selectedRow()))
        return;
    ComboBox1->setCurrentIndex(-1);
    showRadioSidePage(QStringLiteral("ad"));
    if (hooks_.setSideHeader)
        hooks_.setSideHeader(itext(285) + u' ' + itext(350));
    if (hooks_.setPanel108Height)
        hooks_.setPanel108Height(120);
    if (hooks_.openSidePanel)
        hooks_.openSidePanel();
}

void RadioPages::copyStation() {
    const QString target = stations_->copyTarget();
    const RadioResult r = stations_->copyPendingToTarget();
    if (!report(r))
        return;
    // The view follows when the station went into the list it shows.
    if (r.changed && stations_->source() == StationSource::OwnList && target == stations_->selectedList())
        stations_->openList(target);
    backToList();
    if (hooks_.closeSidePanel)
        hooks_.closeSidePanel();
}

void RadioPages::playStation(int row) {
    if (!player_.nowPlaying || row < 0 || row >= stations_->rowCount())
        return;
    const auto start = [&] { playStationRow(*stations_, row, *player_.nowPlaying); };
    if (player_.core)
        player_.core->openThroughList(OpenContext::asStation(true), start);
    else
        start();
}

int RadioPages::selectedRow() const {
    if (!view_ || !view_->selectionModel())
        return -1;
    const QModelIndexList rows = view_->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void RadioPages::selectRow(int row) {
    if (!view_)
        return;
    if (row < 0 || row >= model_->rowCount()) {
        view_->clearSelection();
        return;
    }
    const QModelIndex index = model_->index(row, 0);
    view_->setFocus();
    view_->setCurrentIndex(index);
    view_->selectRow(row);
    view_->scrollTo(index);
}

QStringList RadioPages::stationNames() const { return stations_->stationNames(); }

// ---- sections -----------------------------------------------------------------------

void RadioPages::myRadio() {
    const QString mine = caption(N310);
    if (hooks_.setSideHeader)
        hooks_.setSideHeader(itext(285) + QStringLiteral("  ") + mine);
    if (frame_.playerBar)
        frame_.playerBar->show();
    if (frame_.header) {
        frame_.header->show();
        frame_.header->setFixedHeight(51);
    }
    selectNotebookPage(frame_.main, QStringLiteral("lib"));
    showRadioSidePage(QStringLiteral("list"));
    if (hooks_.slideIn)
        hooks_.slideIn();
    if (SpeedButton86)
        SpeedButton86->setText(mine);
}

void RadioPages::showCatalogue() {
    const QString cat = caption(SpeedButton5);
    if (hooks_.setSideHeader)
        hooks_.setSideHeader(itext(285) + QStringLiteral("  ") + cat);
    if (frame_.playerBar)
        frame_.playerBar->show();
    if (frame_.header) {
        frame_.header->show();
        frame_.header->setFixedHeight(51);
    }
    showRadioSidePage(QStringLiteral("mpx"));
    selectNotebookPage(frame_.main, QStringLiteral("lib"));
    if (hooks_.slideIn)
        hooks_.slideIn();
    if (ListViewmpxradio)
        ListViewmpxradio->clear();
    catalogue_->fetchIndex();
    if (SpeedButton86)
        SpeedButton86->setText(cat);
}

void RadioPages::openCategory(int row) {
    const QList<CatalogueCategory>& cats = catalogue_->categories();
    if (row < 0 || row >= cats.size())
        return;
    catalogue_->openCategory(cats.at(row).file);
    if (Panel120)
        Panel120->show();
    if (s9) {
        // Catalogue stations cannot be added or deleted in place; copying them stays.
        s9->setVisible(false);
        s9Separator->setVisible(false);
        N16->setVisible(false);
    }
    if (frame_.setCaption)
        frame_.setCaption(caption(SpeedButton5));
    if (hooks_.closeSidePanel)
        hooks_.closeSidePanel();
}

void RadioPages::radioMenu() {
    if (frame_.playerBar)
        frame_.playerBar->show();
    if (view_) {
        const int fontSize = settings_.parmetr.intValue(Setting::ListFontSize, 0);
        if (fontSize > 0) {
            QFont f = view_->font();
            f.setPointSize(fontSize);
            view_->setFont(f);
        }
    }
    if (hooks_.resetNavigation)
        hooks_.resetNavigation();
    if (hooks_.closeSidePanel)
        hooks_.closeSidePanel();
    selectNotebookPage(frame_.library, QStringLiteral("radio"));
    selectNotebookPage(frame_.main, QStringLiteral("lib"));
    myRadio();
    if (frame_.setCaption)
        frame_.setCaption(caption(N310));
    if (hooks_.setSideHeader)
        hooks_.setSideHeader(itext(285) + u' ' + itext(350));
}

void RadioPages::openDirectory(bool shoutcast) {
    const ServiceConfig config = ServiceConfig::load();
    const QUrl home = config.webAddress(QStringLiteral("Radio"), shoutcast ? QStringLiteral("ShoutcastHome")
                                                                           : QStringLiteral("InternetRadioHome"));
    if (hooks_.closeSidePanel)
        hooks_.closeSidePanel();
    if (Panel120)
        Panel120->hide();
    if (hooks_.openDirectory) {
        hooks_.openDirectory(home, caption(shoutcast ? N50 : s14));
        return;
    }
    if (!QDesktopServices::openUrl(home))
        qCWarning(lcRadioPages).noquote() << "no browser took" << home.toString();
}

void RadioPages::takeFromDirectory(const QUrl& link) {
    if (Label179)
        Label179->clear();
    take_->take(link);
}

void RadioPages::showTakenStation(const RadioStation& station) {
    if (player_.core)
        player_.core->setContext(OpenContext::asStation(true));
    takenAddress_ = station.address;
    Edit23->setText(station.name);
    Label178->setText(station.address);
    ComboBox3->setCurrentIndex(-1);
    stations_->chooseTakeTarget(QString());
    selectNotebookPage(frame_.side, QStringLiteral("addradio"));
    if (hooks_.setSideHeader)
        hooks_.setSideHeader(itext(285) + QStringLiteral("  ") + caption(frame_.entry));
    if (hooks_.openSidePanel)
        hooks_.openSidePanel();
}

void RadioPages::addTakenStation() {
    const RadioResult r = stations_->addTakenStation(Edit23->text().trimmed(), takenAddress_);
    if (!report(r) || !r.changed)
        return;
    loadLists();
    if (hooks_.closeSidePanel)
        hooks_.closeSidePanel();
}

// ---- recording -----------------------------------------------------------------------

void RadioPages::showRecordState(RecordRules::State state) {
    const bool recording = state == RecordRules::State::Recording;
    for (QToolButton* b : {SpeedButton29, SpeedButton31}) {
        if (!b)
            continue;
        b->setIcon(recordIcon(recording, inkOf(b)));
        b->setText(itext(recording ? 113 : 112));
        b->setProperty("recording", recording);
    }
}

void RadioPages::recordByTitle() {
    if (!player_.record || !player_.core)
        return;
    const PlayerSnapshot& s = player_.core->snapshot();
    // Nothing plays: the button does nothing.
    if (s.state != PlayState::Playing)
        return;
    const bool wasIdle = player_.record->state() == RecordRules::State::Idle;
    player_.record->toggleTitleRecording(s.title, true);
    if (!wasIdle || player_.record->state() == RecordRules::State::Recording)
        Label198->hide();
}

QString RadioPages::playingStationName() const {
    // The station's own name from the list it was started from; the stream's title, or a
    // plain word, when there is none.
    if (player_.nowPlaying) {
        const int i = player_.nowPlaying->currentIndex();
        const QStringList& titles = player_.nowPlaying->NowTitles();
        if (i >= 0 && i < titles.size() && !titles.at(i).trimmed().isEmpty())
            return titles.at(i).trimmed();
    }
    return QStringLiteral("Radio");
}

void RadioPages::recordByTime() {
    if (player_.record)
        player_.record->toggleTimestampRecording(playingStationName());
}

void RadioPages::chooseFormat(int kind) {
    f8->setChecked(kind == Recorder::AcmWav);
    f9->setChecked(kind != Recorder::AcmWav);
    if (player_.record)
        player_.record->kind = kind;
    Label50->setText(itext(kFormatText).arg(kind == Recorder::AcmWav ? itext(kWavText) : itext(kMp3Text)));
}

void RadioPages::chooseRecordFolder() {
    const QString prompt = window_->findChild<QLabel*>(QStringLiteral("Label49"))
                               ? window_->findChild<QLabel*>(QStringLiteral("Label49"))->text()
                               : QString();
    const QString dir = QFileDialog::getExistingDirectory(window_, prompt, Edit16->text());
    if (!dir.isEmpty())
        Edit16->setText(dir);
}

bool RadioPages::eventFilter(QObject* watched, QEvent* event) {
    if (watched == CheckBox15Text && event->type() == QEvent::MouseButtonRelease) {
        CheckBox15->toggle();
        return true;
    }
    if (watched == Label50 && event->type() == QEvent::MouseButtonRelease) {
        menuradiosavepar->popup(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

RadioPages* installRadioPages(QWidget* window, const RadioFrame& frame, RadioHooks hooks,
                              ProgramSettings& settings, RadioPlayer player) {
    auto* pages = new RadioPages(window, frame, std::move(hooks), settings, player);
    pages->loadLists();
    return pages;
}

} // namespace korvex
