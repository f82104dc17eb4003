/*
 * Builds the library settings controls into a given page widget and keeps them in step with the
 * settings object and the library model. Each folder button asks the model first; only when the
 * model accepts the change is its folder list copied into settings_.findFolders, the list box
 * rebuilt and foldersChanged emitted. Check boxes write their flags through bindFlag, and loading_
 * mutes those writes while loadOptions fills the boxes. The model's busyChanged and scanProgress
 * signals drive the progress bar and disable the folder buttons during a scan.
 */
#include "pages/library/library_settings_page.h"

#include "core/lang/interface_texts.h"
#include "core/settings.h"
#include "library/library_model.h"
#include "ui/named_widget.h"
#include "ui/wrapping_check_box.h"
#include "ui/plain_text.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvex {
namespace {

// The interface text is shown as plain text with word wrap, so markup characters in it are never
// read as rich text.
QLabel* wrapped(QWidget* parent, const char* name, int text) {
    auto* l = named(new QLabel(itext(text), parent), name);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

LibrarySettingsPage::LibrarySettingsPage(QWidget* page, ProgramSettings& settings,
                                         LibraryModel& model, QObject* parent)
    : QObject(parent), settings_(settings), model_(model) {
    // The dialog is parented to the page. A cancelled dialog returns an empty string, which
    // addFolder ignores.
    chooseFolder_ = [page] {
        return QFileDialog::getExistingDirectory(page, itext(6), QString(),
                                                 QFileDialog::ShowDirsOnly |
                                                     QFileDialog::DontResolveSymlinks);
    };

    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(8);

    foldersHeading = wrapped(page, "Label1", 1);
    QFont heading = foldersHeading->font();
    heading.setPointSizeF(heading.pointSizeF() * 1.25);
    heading.setBold(true);
    foldersHeading->setFont(heading);
    foldersHint = wrapped(page, "Label2", 10);
    folderListBox = named(new QListWidget(page), "ListBox1");
    folderListBox->setMinimumHeight(110);
    folderListBox->setTextElideMode(Qt::ElideMiddle);
    folderListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    folderListBox->setUniformItemSizes(true);
    folderListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    addFolderButton = namedButton(page, "Button1", 2);
    removeFolderButton = namedButton(page, "Button2", 3);
    clearFoldersButton = namedButton(page, "Button3", 4);
    fullScanButton = namedButton(page, "Button4", 5);
    scanProgressBar = named(new QProgressBar(page), "ProgressBarScan");
    scanProgressBar->setTextVisible(false);
    scanProgressBar->setFixedHeight(6);
    scanProgressBar->hide();

    auto* folderButtons = new QHBoxLayout;
    folderButtons->setSpacing(6);
    folderButtons->addWidget(addFolderButton);
    folderButtons->addWidget(removeFolderButton);
    auto* clearRow = new QHBoxLayout;
    clearRow->addWidget(clearFoldersButton);
    clearRow->addStretch(1);

    optionsHeading = wrapped(page, "Label56", 145);
    optionsHeading->setFont(heading);
    collectNewMusicBox = wrappingCheckBox(page, "CheckBox9", 146);
    limitNewMusicBox = wrappingCheckBox(page, "CheckBox10", 148);
    limitLabel = wrapped(page, "Label64", 147);
    limitEdit = named(new QLineEdit(page), "Edit17");
    // Typing accepts 0 to 1000000; writeLimit then raises 0 to 1.
    limitEdit->setValidator(new QIntValidator(0, 1000000, limitEdit));
    limitEdit->setMaximumWidth(80);
    limitUnitLabel = wrapped(page, "Label65", 149);
    auto* limitRow = new QHBoxLayout;
    limitRow->addWidget(limitLabel);
    limitRow->addWidget(limitEdit);
    limitRow->addWidget(limitUnitLabel, 1);
    checkAtStartBox = wrappingCheckBox(page, "CheckBox12", 160);
    hideUpdateBox = wrappingCheckBox(page, "CheckBox11", 159);
    importM3uBox = wrappingCheckBox(page, "CheckBox18", 376);

    col->addWidget(foldersHeading);
    col->addWidget(foldersHint);
    col->addWidget(folderListBox, 1);
    col->addLayout(folderButtons);
    col->addLayout(clearRow);
    col->addSpacing(4);
    col->addWidget(fullScanButton);
    col->addWidget(scanProgressBar);
    loudnessStatus = named(new QLabel(page), "LabelLoudnessStatus");
    loudnessStatus->setProperty("muted", true);
    loudnessStatus->setWordWrap(true);
    loudnessStatus->hide();
    col->addWidget(loudnessStatus);
    col->addSpacing(10);
    col->addWidget(optionsHeading);
    col->addWidget(collectNewMusicBox);
    col->addWidget(limitNewMusicBox);
    col->addLayout(limitRow);
    col->addSpacing(6);
    col->addWidget(checkAtStartBox);
    col->addWidget(hideUpdateBox);
    col->addWidget(importM3uBox);
    col->addStretch(0);

    connect(addFolderButton, &QPushButton::clicked, this, &LibrarySettingsPage::addFolder);
    connect(removeFolderButton, &QPushButton::clicked, this, &LibrarySettingsPage::removeFolder);
    connect(clearFoldersButton, &QPushButton::clicked, this, &LibrarySettingsPage::clearFolders);
    connect(fullScanButton, &QPushButton::clicked, this, &LibrarySettingsPage::startScan);
    // Removing needs a current row and an idle model. The row is -1 when the list has no current
    // item.
    connect(folderListBox, &QListWidget::currentRowChanged, this,
            [this](int row) { removeFolderButton->setEnabled(row >= 0 && !model_.busy()); });
    connect(limitEdit, &QLineEdit::editingFinished, this, &LibrarySettingsPage::writeLimit);
    bindFlag(collectNewMusicBox, Setting::CollectNewMusic);
    bindFlag(limitNewMusicBox, Setting::LimitNewMusic);
    bindFlag(checkAtStartBox, Setting::CheckMusicAtStart);
    bindFlag(hideUpdateBox, Setting::HideLibraryUpdate);
    bindFlag(importM3uBox, Setting::ImportM3uOnScan);
    // Hiding the update is offered only while checking at start is on. loadOptions sets the
    // starting state itself because toggled fires only on a change.
    connect(checkAtStartBox, &QCheckBox::toggled, hideUpdateBox, &QCheckBox::setEnabled);

    // The maximum is at least 1 and done is clamped into range. A total of 0 gives maximum 1; done
    // 5 of total 3 shows 3 of 3.
    connect(&model_, &LibraryModel::scanProgress, this, [this](int done, int total) {
        scanProgressBar->setMaximum(qMax(total, 1));
        scanProgressBar->setValue(qBound(0, done, qMax(total, 1)));
    });
    // When the scan starts, the bar is shown in its busy form (range 0 to 0) until the first
    // progress report sets a maximum.
    connect(&model_, &LibraryModel::busyChanged, this, [this](bool busy) {
        scanProgressBar->setVisible(busy);
        if (busy) {
            // Unknown length until the walk has counted the files.
            scanProgressBar->setRange(0, 0);
        }
        for (QPushButton* b : {addFolderButton, clearFoldersButton, fullScanButton})
            b->setEnabled(!busy);
        removeFolderButton->setEnabled(!busy && folderListBox->currentRow() >= 0);
    });

    refreshFolders();
    loadOptions();
}

QAbstractButton* LibrarySettingsPage::scanButton() const {
    return fullScanButton;
}

// line is the setting's index. Toggles made while loadOptions fills the boxes neither write the
// flag back nor emit flagChanged.
void LibrarySettingsPage::bindFlag(QCheckBox* box, int line) {
    connect(box, &QCheckBox::toggled, this, [this, line](bool on) {
        if (loading_)
            return;
        settings_.parmetr.setFlag(line, on);
        Q_EMIT flagChanged(line);
    });
}

// loading_ stays set for every setChecked here. A stored limit of 0 or below, or a missing one
// (default 1), is shown as 1.
void LibrarySettingsPage::loadOptions() {
    loading_ = true;
    collectNewMusicBox->setChecked(settings_.parmetr.flag(Setting::CollectNewMusic));
    limitNewMusicBox->setChecked(settings_.parmetr.flag(Setting::LimitNewMusic));
    checkAtStartBox->setChecked(settings_.parmetr.flag(Setting::CheckMusicAtStart));
    hideUpdateBox->setChecked(settings_.parmetr.flag(Setting::HideLibraryUpdate));
    hideUpdateBox->setEnabled(checkAtStartBox->isChecked());
    importM3uBox->setChecked(settings_.parmetr.flag(Setting::ImportM3uOnScan));
    const int limit = settings_.parmetr.intValue(Setting::NewMusicLimit, 1);
    limitEdit->setText(QString::number(limit <= 0 ? 1 : limit));
    loading_ = false;
}

// Text that is not a number, or that is 0 or below, becomes 1. For example, " 0 " is trimmed, read
// as 0 and replaced by 1. The result is written back into the edit and stored as a string.
void LibrarySettingsPage::writeLimit() {
    bool ok = false;
    int n = limitEdit->text().trimmed().toInt(&ok);
    if (!ok || n <= 0)
        n = 1; // a playlist kept at no songs at all would lose every new find
    limitEdit->setText(QString::number(n));
    settings_.parmetr.setValue(Setting::NewMusicLimit, QString::number(n));
}

// Each rebuild drops the selection, so removal stays off until a row is chosen. Each tooltip holds
// the full path because the list elides the middle of long ones.
void LibrarySettingsPage::refreshFolders() {
    folderListBox->clear();
    folderListBox->addItems(model_.folders());
    for (int i = 0; i < folderListBox->count(); ++i)
        folderListBox->item(i)->setToolTip(plainTip(folderListBox->item(i)->text()));
    removeFolderButton->setEnabled(false);
}

// After the model accepts the folder, the settings copy is updated before the list is rebuilt. The
// last row is then selected as the new folder.
void LibrarySettingsPage::addFolder() {
    if (!chooseFolder_)
        return;
    const QString folder = chooseFolder_();
    if (folder.isEmpty() || !model_.addFolder(folder))
        return;
    settings_.findFolders = model_.folders();
    refreshFolders();
    folderListBox->setCurrentRow(folderListBox->count() - 1);
    Q_EMIT foldersChanged();
}

// The row index is passed straight to the model because the list box is filled in the order of
// model_.folders().
void LibrarySettingsPage::removeFolder() {
    const int row = folderListBox->currentRow();
    if (row < 0 || !model_.removeFolder(row))
        return;
    settings_.findFolders = model_.folders();
    refreshFolders();
    Q_EMIT foldersChanged();
}

// When the model refuses, the settings and the list stay as they are.
void LibrarySettingsPage::clearFolders() {
    if (!model_.clearFolders())
        return;
    settings_.findFolders.clear();
    refreshFolders();
    Q_EMIT foldersChanged();
}

// No second scan starts while the model is busy. The beforeScan_ hook runs before the model starts
// scanning.
void LibrarySettingsPage::startScan() {
    if (model_.busy())
        return;
    if (beforeScan_)
        beforeScan_();
    model_.scanLibrary();
}

// Empty text hides the status label, and any other text shows it.
void LibrarySettingsPage::showLoudnessStatus(const QString& text) {
    loudnessStatus->setText(text);
    loudnessStatus->setVisible(!text.isEmpty());
}

} // namespace korvex
