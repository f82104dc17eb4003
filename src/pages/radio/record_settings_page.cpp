/*
 * Builds the recording settings: a single tab button over a stacked notebook holding one page,
 * "radio", with the folder field, a browse button, a clickable format label and a check box whose
 * caption sits in a separate wrapping label. The folder and the check box load their values from
 * settings at construction and write every change straight back. The format lives only in two
 * checkable menu actions, and chooseFormat also passes a new choice to the player's recorder when
 * one exists. An event filter turns a mouse release on either of two labels into an action:
 * toggling the box or opening the format menu. applyLook moves the check box's caption into its
 * label, so it must run after the box has been given its caption.
 */
#include "pages/radio/record_settings_page.h"

#include "core/lang/interface_texts.h"
#include "core/settings.h"
#include "pages/radio/radio_context.h"
#include "pages/radio/radio_widgets.h"
#include "playback/record_rules.h"
#include "radio/recorder/recorder.h"
#include "ui/named_widget.h"
#include "ui/notebook_pages.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvex {
namespace {

constexpr int kWavText = 461;    // `f8`: what "Windows ACM" writes here
constexpr int kMp3Text = 462;    // `f9`
constexpr int kFormatText = 463; // `Label50` after a choice: "%1" is the format

} // namespace

RecordSettingsPage::RecordSettingsPage(RadioContext& radio, QWidget* p, QObject* parent)
    : QObject(parent), radio_(radio) {
    auto* outer = new QVBoxLayout(p);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* tab = named(new QToolButton(p), "SpeedButton94");
    tab->setCheckable(true);
    tab->setChecked(true);
    tab->setAutoRaise(true);
    tab->setFixedWidth(123);
    outer->addWidget(tab);
    auto* nb = named(new QStackedWidget(p), "NotebookRadioPAR");
    outer->addWidget(nb, 1);
    QWidget* page = addNotebookPage(nb, QStringLiteral("radio"), new QWidget);
    // A checkable button unchecks itself on a second click, so the handler checks it again and the
    // lone tab stays checked.
    QObject::connect(tab, &QToolButton::clicked, nb, [nb, tab] {
        selectNotebookPage(nb, QStringLiteral("radio"));
        tab->setChecked(true);
    });

    QVBoxLayout* col = radio::column(page);
    col->addWidget(radio::label(page, "Label48"));
    folderPrompt_ = radio::label(page, "Label49");
    col->addWidget(folderPrompt_);
    auto* row = new QHBoxLayout;
    folder_ = named(new QLineEdit(page), "Edit16");
    browseButton_ = named(new QPushButton(page), "Button25");
    row->addWidget(folder_, 1);
    row->addWidget(browseButton_);
    col->addLayout(row);
    formatLabel_ = radio::label(page, "Label50");
    formatLabel_->setCursor(Qt::PointingHandCursor);
    formatLabel_->installEventFilter(this);
    col->addWidget(formatLabel_);
    auto* checkRow = new QHBoxLayout;
    keptCheck_ = named(new QCheckBox(page), "CheckBox15");
    keptCheckText_ = radio::label(page, "Label245");
    // The buddy link hands the caption's shortcut to the box; mouse clicks on the caption are
    // handled in eventFilter.
    keptCheckText_->setBuddy(keptCheck_);
    keptCheckText_->installEventFilter(this);
    checkRow->addWidget(keptCheck_, 0, Qt::AlignTop);
    checkRow->addWidget(keptCheckText_, 1);
    col->addLayout(checkRow);
    col->addStretch(1);

    // The menu is parented to the label, so it is deleted together with the label.
    formatMenu_ = named(new QMenu(formatLabel_), "menuradiosavepar");
    wavAction_ = formatMenu_->addAction(QString());
    wavAction_->setObjectName(QStringLiteral("f8"));
    mp3Action_ = formatMenu_->addAction(QString());
    mp3Action_->setObjectName(QStringLiteral("f9"));
    // These actions are not in an action group, so chooseFormat sets both checks itself to keep
    // exactly one of them checked.
    for (QAction* a : {wavAction_, mp3Action_})
        a->setCheckable(true);
    mp3Action_->setChecked(true); // MP3 at every start; the choice is not stored

    // The stored values are loaded before the connections below exist, so loading them does not
    // write them back.
    folder_->setText(radio_.settings.parmetr.value(Setting::RecordFolder));
    keptCheck_->setChecked(radio_.settings.parmetr.flag(Setting::RecordingKeptOption));

    // Every keystroke is stored at once; there is no separate save step.
    connect(folder_, &QLineEdit::textChanged, this, [this](const QString& folder) {
        radio_.settings.parmetr.setValue(Setting::RecordFolder, folder);
    });
    connect(keptCheck_, &QCheckBox::toggled, this,
            [this](bool on) { radio_.settings.parmetr.setFlag(Setting::RecordingKeptOption, on); });
    connect(browseButton_, &QPushButton::clicked, this, &RecordSettingsPage::chooseRecordFolder);
    connect(wavAction_, &QAction::triggered, this, [this] { chooseFormat(Recorder::AcmWav); });
    connect(mp3Action_, &QAction::triggered, this, [this] { chooseFormat(Recorder::Mp3); });
}

void RecordSettingsPage::applyLook() {
    wavAction_->setText(itext(kWavText));
    mp3Action_->setText(itext(kMp3Text));
    // A long caption wraps beside the box instead of being cut at the panel's edge.
    keptCheckText_->setText(keptCheck_->text());
    keptCheck_->setText(QString());
}

int RecordSettingsPage::chosenKind() const {
    // MP3 is reported whenever WAV is unchecked, including the case where neither action is
    // checked.
    return wavAction_->isChecked() ? Recorder::AcmWav : Recorder::Mp3;
}

void RecordSettingsPage::chooseFormat(int kind) {
    wavAction_->setChecked(kind == Recorder::AcmWav);
    // Any kind other than AcmWav checks MP3. For example, Recorder::Mp3 gives wav false and mp3
    // true.
    mp3Action_->setChecked(kind != Recorder::AcmWav);
    // Before a recorder exists, only the menu and the label change, and chosenKind carries the
    // choice until it is used.
    if (radio_.player.record)
        radio_.player.record->kind = kind;
    // The label keeps its earlier text until the first format choice is made.
    formatLabel_->setText(
        itext(kFormatText).arg(kind == Recorder::AcmWav ? itext(kWavText) : itext(kMp3Text)));
}

void RecordSettingsPage::chooseRecordFolder() {
    const QString dir =
        QFileDialog::getExistingDirectory(radio_.window, folderPrompt_->text(), folder_->text());
    // Cancelling the dialog returns an empty string, which leaves the folder unchanged. A real
    // pick flows through textChanged into the settings.
    if (!dir.isEmpty())
        folder_->setText(dir);
}

bool RecordSettingsPage::eventFilter(QObject* watched, QEvent* event) {
    // Returning true stops the label from handling the release itself, so one click toggles the
    // box exactly once.
    if (watched == keptCheckText_ && event->type() == QEvent::MouseButtonRelease) {
        keptCheck_->toggle();
        return true;
    }
    if (watched == formatLabel_ && event->type() == QEvent::MouseButtonRelease) {
        // The menu opens at the pointer's screen position.
        formatMenu_->popup(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace korvex
