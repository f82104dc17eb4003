/*
 * Builds the radio side panel's list pages (the own lists, a new list, adding a station, copying
 * one, renaming a list) and ties their buttons to StationLists. Each action calls one StationLists
 * operation, shows a failure through RadioContext::report or warn, and on a change emits
 * listsEdited so the owner can refill the names through showListNames. The copy target and pending
 * station live in StationLists; this class mirrors the target in its combo box and clears it on
 * every way back to the list. The build steps must run before connectPages, which uses the widgets
 * they create.
 */
#include "pages/radio/radio_list_pages.h"

#include "core/lang/interface_texts.h"
#include "pages/radio/radio_context.h"
#include "pages/radio/radio_widgets.h"
#include "radio/station_lists.h"
#include "ui/named_widget.h"
#include "ui/navigator.h"
#include "ui/notebook_pages.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvex {
namespace {

// Interface texts of these pages.
constexpr int kReloadText = 464;      // `Button48`
constexpr int kSaveNameText = 465;    // `Button36`
constexpr int kNoListText = 466;      // rename or delete with no list
constexpr int kImportTitleText = 467; // the import's file dialog
constexpr int kListsHintText = 468;   // `SpeedButton64`

} // namespace

RadioListPages::RadioListPages(RadioContext& radio, QObject* parent)
    : QObject(parent), radio_(radio) {
    // The way back to the radio menu stands above every page of the radio side panel.
    if (QWidget* host = radio_.frame.radioSide->parentWidget()) {
        // The button goes in only when the notebook's parent has a vertical layout; otherwise
        // radioMenuButton_ stays null and setBackCaption and connectPages skip it.
        if (auto* hostCol = qobject_cast<QVBoxLayout*>(host->layout())) {
            radioMenuButton_ = named(new QToolButton(host), "SpeedButton86");
            radioMenuButton_->setAutoRaise(true);
            QFont bold = radioMenuButton_->font();
            bold.setBold(true);
            radioMenuButton_->setFont(bold);
            radioMenuButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
            radioMenuButton_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            radioMenuButton_->setCursor(Qt::PointingHandCursor);
            // Index 0 puts it above the notebook, so it shows over every radio side page.
            hostCol->insertWidget(0, radioMenuButton_);
        }
    }
    buildListPage();
    buildNewListPage();
    buildAddStationPage();
    buildCopyStationPage();
    buildRenamePage();
    connectPages();
}

void RadioListPages::buildListPage() {
    QWidget* p = radio::pageOf(radio_.frame.radioSide, "list");
    QVBoxLayout* col = radio::column(p);
    auto* row = new QHBoxLayout;
    listsMenuButton_ = named(new QToolButton(p), "SpeedButton64");
    listsMenuButton_->setText(QStringLiteral("\u2630"));
    listsMenuButton_->setAutoRaise(true);
    // InstantPopup opens the menu on any click; the button has no action of its own.
    listsMenuButton_->setPopupMode(QToolButton::InstantPopup);
    row->addStretch(1);
    row->addWidget(listsMenuButton_);
    col->addLayout(row);
    listNames_ = named(new QListWidget(p), "listspisokradio");
    listNames_->setSelectionMode(QAbstractItemView::SingleSelection);
    col->addWidget(listNames_, 1);
    reloadButton_ = named(new QPushButton(p), "Button48");
    col->addWidget(reloadButton_);
    listsMenu_ = named(new QMenu(listsMenuButton_), "MenuRadiolist");
    newListAction_ = listsMenu_->addAction(QString());
    newListAction_->setObjectName(QStringLiteral("button6"));
    renameListAction_ = listsMenu_->addAction(QString());
    renameListAction_->setObjectName(QStringLiteral("R1"));
    deleteListAction_ = listsMenu_->addAction(QString());
    deleteListAction_->setObjectName(QStringLiteral("button5"));
    listsMenuButton_->setMenu(listsMenu_);
}

void RadioListPages::buildNewListPage() {
    QWidget* p = radio::pageOf(radio_.frame.radioSide, "op");
    QVBoxLayout* col = radio::column(p);
    newListBack_ = radio::backButton(p, "SpeedButton18");
    col->addWidget(newListBack_);
    col->addWidget(radio::label(p, "Label13"));
    newListName_ = named(new QLineEdit(p), "Edit4");
    col->addWidget(newListName_);
    createListButton_ = named(new QPushButton(p), "Button15");
    col->addWidget(createListButton_);
    col->addSpacing(12);
    importListButton_ = named(new QPushButton(p), "Button17");
    col->addWidget(importListButton_);
    col->addStretch(1);
}

void RadioListPages::buildAddStationPage() {
    QWidget* p = radio::pageOf(radio_.frame.radioSide, "st");
    QVBoxLayout* col = radio::column(p);
    addStationBack_ = radio::backButton(p, "SpeedButton22");
    col->addWidget(addStationBack_);
    col->addWidget(radio::label(p, "Label14"));
    stationName_ = named(new QLineEdit(p), "Edit5");
    col->addWidget(stationName_);
    col->addWidget(radio::label(p, "Label15"));
    stationAddress_ = named(new QLineEdit(p), "Edit6");
    col->addWidget(stationAddress_);
    col->addWidget(radio::label(p, "Label16"));
    addStationButton_ = named(new QPushButton(p), "Button16");
    col->addWidget(addStationButton_);
    col->addStretch(1);
}

void RadioListPages::buildCopyStationPage() {
    QWidget* p = radio::pageOf(radio_.frame.radioSide, "ad");
    QVBoxLayout* col = radio::column(p);
    copyStationBack_ = radio::backButton(p, "SpeedButton51");
    col->addWidget(copyStationBack_);
    col->addWidget(radio::label(p, "Label17"));
    copyTarget_ = named(new QComboBox(p), "ComboBox1");
    col->addWidget(copyTarget_);
    auto* row = new QHBoxLayout;
    copyButton_ = named(new QPushButton(p), "Button18");
    cancelCopyButton_ = named(new QPushButton(p), "Button19");
    row->addWidget(copyButton_);
    row->addWidget(cancelCopyButton_);
    col->addLayout(row);
    col->addStretch(1);
}

void RadioListPages::buildRenamePage() {
    QWidget* p = radio::pageOf(radio_.frame.radioSide, "edit");
    QVBoxLayout* col = radio::column(p);
    renameBack_ = radio::backButton(p, "SpeedButton62");
    col->addWidget(renameBack_);
    col->addWidget(radio::label(p, "Label91"));
    newName_ = named(new QLineEdit(p), "Edit20");
    col->addWidget(newName_);
    saveNameButton_ = named(new QPushButton(p), "Button36");
    col->addWidget(saveNameButton_);
    col->addStretch(1);
}

void RadioListPages::connectPages() {
    connect(listNames_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { Q_EMIT listClicked(item->text()); });
    // Reload emits the same signal as an edit, so the owner rereads the lists either way.
    connect(reloadButton_, &QPushButton::clicked, this, &RadioListPages::listsEdited);
    connect(newListAction_, &QAction::triggered, this,
            [this] { radio_.showRadioSidePage(QStringLiteral("op")); });
    connect(renameListAction_, &QAction::triggered, this, [this] {
        // The field starts with the selected list's name; with none selected it starts empty and
        // renameList later warns.
        newName_->setText(radio_.stations.selectedList());
        radio_.showRadioSidePage(QStringLiteral("edit"));
    });
    connect(deleteListAction_, &QAction::triggered, this, &RadioListPages::deleteList);
    // All four back buttons share backToList, so each clears the chosen copy target.
    for (QToolButton* back : {newListBack_, addStationBack_, copyStationBack_, renameBack_})
        connect(back, &QToolButton::clicked, this, &RadioListPages::backToList);
    connect(createListButton_, &QPushButton::clicked, this, &RadioListPages::newList);
    connect(importListButton_, &QPushButton::clicked, this, &RadioListPages::importList);
    connect(addStationButton_, &QPushButton::clicked, this, &RadioListPages::addStation);
    connect(copyButton_, &QPushButton::clicked, this, &RadioListPages::copyStation);
    connect(cancelCopyButton_, &QPushButton::clicked, this, &RadioListPages::cancelCopy);
    connect(saveNameButton_, &QPushButton::clicked, this, &RadioListPages::renameList);
    connect(copyTarget_, &QComboBox::activated, this,
            [this](int i) { radio_.stations.chooseCopyTarget(copyTarget_->itemText(i)); });
    // Returns to the side menu's "radio" page and slides the panel in.
    if (radioMenuButton_)
        connect(radioMenuButton_, &QToolButton::clicked, this, [this] {
            selectNotebookPage(radio_.frame.side, QStringLiteral("radio"));
            radio_.navigator.slideIn();
        });
}

void RadioListPages::applyLook() {
    reloadButton_->setText(itext(kReloadText));
    listsMenuButton_->setToolTip(itext(kListsHintText));
    saveNameButton_->setText(itext(kSaveNameText));
}

void RadioListPages::showListNames(const QStringList& names, const QString& selected) {
    listNames_->clear();
    listNames_->addItems(names);
    // A selected name missing from the names leaves the list with no current row.
    const int at = static_cast<int>(names.indexOf(selected));
    if (at >= 0)
        listNames_->setCurrentRow(at);
    // The copy box offers the same names and starts with none chosen, so a copy needs an explicit
    // choice.
    copyTarget_->clear();
    copyTarget_->addItems(names);
    copyTarget_->setCurrentIndex(-1);
}

void RadioListPages::setBackCaption(const QString& text) {
    if (radioMenuButton_)
        radioMenuButton_->setText(text);
}

void RadioListPages::backToList() {
    // Leaving any sub-page forgets the copy target both in the box and in StationLists.
    copyTarget_->setCurrentIndex(-1);
    radio_.stations.chooseCopyTarget(QString());
    selectNotebookPage(radio_.frame.radioSide, QStringLiteral("list"));
}

void RadioListPages::newList() {
    const RadioResult r = radio_.stations.newList(newListName_->text().trimmed());
    // On failure the message is shown; when nothing changed the typed name stays in the field and
    // the page stays open.
    if (!radio_.report(r) || !r.changed)
        return;
    newListName_->clear();
    Q_EMIT listsEdited();
    selectNotebookPage(radio_.frame.radioSide, QStringLiteral("list"));
}

void RadioListPages::importList() {
    // A cancelled dialog gives an empty name and nothing happens.
    const QString file = QFileDialog::getOpenFileName(
        radio_.window, itext(kImportTitleText), QString(),
        QStringLiteral("Radio list and M3U (*.zrl *.m3u *.M3U);;M3U (*.m3u *.M3U)"));
    if (file.isEmpty())
        return;
    if (!radio_.report(radio_.stations.importList(file)))
        return;
    Q_EMIT listsEdited();
    selectNotebookPage(radio_.frame.radioSide, QStringLiteral("list"));
}

void RadioListPages::renameList() {
    const QString name = newName_->text().trimmed();
    // An empty name counts as giving up: the panel closes with no rename and no warning.
    if (name.isEmpty()) {
        radio_.navigator.closeSidePanel();
        return;
    }
    // Renaming needs a selected list; without one this warns instead of calling StationLists.
    if (radio_.stations.selectedList().isEmpty()) {
        radio_.warn(itext(kNoListText));
        return;
    }
    if (!radio_.report(radio_.stations.renameList(name)))
        return;
    // On success the list page returns, the owner refreshes and the panel closes; on failure the
    // page stays for another try.
    selectNotebookPage(radio_.frame.radioSide, QStringLiteral("list"));
    Q_EMIT listsEdited();
    radio_.navigator.closeSidePanel();
}

void RadioListPages::deleteList() {
    if (radio_.stations.selectedList().isEmpty()) {
        radio_.warn(itext(kNoListText));
        return;
    }
    // Declining the question returns without calling StationLists.
    if (!radio_.confirm(itext(223) + u'?'))
        return;
    // listsEdited is emitted only when the deletion succeeded.
    if (radio_.report(radio_.stations.deleteList()))
        Q_EMIT listsEdited();
}

// Shared by the add and copy pages: the header, a panel height of 120 and opening the panel always
// come together.
void RadioListPages::openSidePage(const QString& page) {
    radio_.showRadioSidePage(page);
    radio_.navigator.setSideHeader(itext(285) + u' ' + itext(350));
    radio_.navigator.setSidePanelHeight(120);
    radio_.navigator.openSidePanel();
}

void RadioListPages::openAddStation() {
    // Adding is offered only while an own list is shown; with any other source this does nothing.
    if (radio_.stations.source() != StationSource::OwnList)
        return;
    stationName_->clear();
    stationAddress_->clear();
    openSidePage(QStringLiteral("st"));
}

void RadioListPages::addStation() {
    // The result is reported, but the header's back step runs whether or not the add succeeded.
    radio_.report(radio_.stations.addStation(stationName_->text().trimmed(),
                                             stationAddress_->text().trimmed()));
    // The side header's own way back, as after every add.
    radio_.navigator.sideHeaderBack();
}

void RadioListPages::openCopyStation(int row) {
    // The page opens only when StationLists accepts the row as the station to copy.
    if (!radio_.stations.setPendingStation(row))
        return;
    copyTarget_->setCurrentIndex(-1);
    openSidePage(QStringLiteral("ad"));
}

void RadioListPages::copyStation() {
    // Read before copying, so it can be compared with the shown list once the copy is done.
    const QString target = radio_.stations.copyTarget();
    const RadioResult r = radio_.stations.copyPendingToTarget();
    if (!radio_.report(r))
        return;
    // The view follows when the station went into the list it shows.
    if (r.changed && radio_.stations.source() == StationSource::OwnList &&
        target == radio_.stations.selectedList())
        radio_.stations.openList(target);
    // backToList also clears the target, so the next copy starts with none chosen.
    backToList();
    radio_.navigator.closeSidePanel();
}

void RadioListPages::cancelCopy() {
    // Clears the target as backToList does; the panel then closes without copying.
    copyTarget_->setCurrentIndex(-1);
    radio_.stations.chooseCopyTarget(QString());
    backToList();
    radio_.navigator.closeSidePanel();
}

} // namespace korvex
