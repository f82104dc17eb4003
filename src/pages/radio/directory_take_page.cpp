/*
 * Shows a station taken from a radio directory link on the side page "addradio" and puts it into a
 * chosen own list. take() clears the progress text and hands the link to DirectoryStationTake; its
 * taken signal fills the page and opens the side panel, its failed signal writes the reason into
 * the progress label. The address is kept in takenAddress_ rather than read back from the label,
 * and the chosen target list goes to StationLists through chooseTakeTarget. Adding reports
 * failures and, on a change, plays the station as the only row of the now-playing list.
 */
#include "pages/radio/directory_take_page.h"

#include "core/lang/interface_texts.h"
#include "online/service_config.h"
#include "pages/radio/radio_context.h"
#include "pages/radio/radio_widgets.h"
#include "playback/player_core.h"
#include "playlists/now_playing.h"
#include "radio/directory_take.h"
#include "radio/station_lists.h"
#include "ui/named_widget.h"
#include "ui/navigator.h"
#include "ui/notebook_pages.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvex {
namespace {

constexpr int kTakeFailedText = 469; // a directory's playlist that could not be read

} // namespace

DirectoryTakePage::DirectoryTakePage(RadioContext& radio, QWidget* page, QObject* parent)
    : QObject(parent), radio_(radio), take_(new DirectoryStationTake(ServiceConfig::load(), this)) {
    connect(take_, &DirectoryStationTake::taken, this, &DirectoryTakePage::showTakenStation);
    connect(take_, &DirectoryStationTake::failed, this, [this](const QString& why) {
        // progress_ is null when the page was not built, so a failure then shows nothing here.
        if (progress_)
            progress_->setText(itext(kTakeFailedText) + why);
    });
    // The signal connections above are already made, so taking still works without a page; the
    // widget pointers stay null and showTakenStation checks them.
    if (!page)
        return;

    QVBoxLayout* col = radio::column(page);
    QLabel* nameHeading = radio::label(page, "Label175");
    QLabel* addressHeading = radio::label(page, "Label176");
    QLabel* listHeading = radio::label(page, "Label177");
    stationName_ = named(new QLineEdit(page), "Edit23");
    stationAddress_ = radio::label(page, "Label178");
    stationAddress_->setTextFormat(Qt::PlainText); // an address from the network is text only
    stationAddress_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    targetList_ = named(new QComboBox(page), "ComboBox3");
    addButton_ = named(new QPushButton(page), "Button60");
    progress_ = radio::label(page, "Label179");
    nameHeading->setText(itext(302));
    addressHeading->setText(itext(303));
    listHeading->setText(itext(304));
    addButton_->setText(itext(305));
    // Progress texts carry failure reasons from the network, so they are plain text as well.
    progress_->setTextFormat(Qt::PlainText);
    for (QWidget* w :
         {static_cast<QWidget*>(nameHeading), static_cast<QWidget*>(stationName_),
          static_cast<QWidget*>(addressHeading), static_cast<QWidget*>(stationAddress_),
          static_cast<QWidget*>(listHeading), static_cast<QWidget*>(targetList_),
          static_cast<QWidget*>(addButton_), static_cast<QWidget*>(progress_)})
        col->addWidget(w);
    col->addStretch(1);

    connect(targetList_, &QComboBox::activated, this,
            [this](int i) { radio_.stations.chooseTakeTarget(targetList_->itemText(i)); });
    connect(addButton_, &QPushButton::clicked, this, &DirectoryTakePage::addTakenStation);
}

void DirectoryTakePage::take(const QUrl& link) {
    if (progress_)
        progress_->clear();
    take_->take(link);
}

void DirectoryTakePage::showTakenStation(const RadioStation& station) {
    // The player is told a station follows before the page is shown; without a core this step is
    // skipped.
    if (radio_.player.core)
        radio_.player.core->setContext(OpenContext::asStation(true));
    takenAddress_ = station.address;
    if (stationName_) {
        stationName_->setText(station.name);
        stationAddress_->setText(station.address);
        targetList_->setCurrentIndex(-1);
    }
    radio_.stations.chooseTakeTarget(QString());
    selectNotebookPage(radio_.frame.side, QStringLiteral("addradio"));
    radio_.navigator.setSideHeader(itext(285) + QStringLiteral("  ") +
                                   radio::caption(radio_.frame.entry));
    radio_.navigator.openSidePanel();
}

void DirectoryTakePage::showListNames(const QStringList& names) {
    if (!targetList_)
        return;
    targetList_->clear();
    targetList_->addItems(names);
    targetList_->setCurrentIndex(-1);
}

void DirectoryTakePage::addTakenStation() {
    // The name is trimmed; the address is the one the take gave, not an editable field.
    const RadioResult r =
        radio_.stations.addTakenStation(stationName_->text().trimmed(), takenAddress_);
    // Stops when the result failed, after report has shown its message, or when the lists did not
    // change.
    if (!radio_.report(r) || !r.changed)
        return;
    Q_EMIT stationAdded();
    radio_.navigator.closeSidePanel();
    // The station the user just took is the one they want to hear.
    if (NowPlayingList* list = radio_.player.nowPlaying) {
        // The now-playing list is replaced rather than added to, so row 0 is the taken station.
        list->clear();
        list->append(stationName_->text().trimmed(), QStringLiteral("Radio"), QString(), takenAddress_);
        list->playRow(0);
    }
}

} // namespace korvex
