#include "pages/library/library_settings_page.h"

#include "core/lang/interface_texts.h"
#include "core/settings.h"
#include "library/library_model.h"
#include "pages/library/wrapping_check_box.h"
#include "ui/named_widget.h"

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

QLabel* wrapped(QWidget* parent, const char* name, int text) {
    auto* l = named(new QLabel(itext(text), parent), name);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

LibrarySettingsPage::LibrarySettingsPage(QWidget* page, ProgramSettings& settings, LibraryModel& model,
                                         QObject* parent)
    : QObject(parent), settings_(settings), model_(model) {
    chooseFolder_ = [page] {
        return QFileDialog::getExistingDirectory(page, itext(6), QString(),
                                                 QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    };

    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(8);

    Label1 = wrapped(page, "Label1", 1);
    QFont heading = Label1->font();
    heading.setPointSizeF(heading.pointSizeF() * 1.25);
    heading.setBold(true);
    Label1->setFont(heading);
    Label2 = wrapped(page, "Label2", 10);
    ListBox1 = named(new QListWidget(page), "ListBox1");
    ListBox1->setMinimumHeight(110);
    ListBox1->setTextElideMode(Qt::ElideMiddle);
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox1->setUniformItemSizes(true);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    Button1 = namedButton(page, "Button1", 2);
    Button2 = namedButton(page, "Button2", 3);
    Button3 = namedButton(page, "Button3", 4);
    Button4 = namedButton(page, "Button4", 5);
    ProgressBarScan = named(new QProgressBar(page), "ProgressBarScan");
    ProgressBarScan->setTextVisible(false);
    ProgressBarScan->setFixedHeight(6);
    ProgressBarScan->hide();

    auto* folderButtons = new QHBoxLayout;
    folderButtons->setSpacing(6);
    folderButtons->addWidget(Button1);
    folderButtons->addWidget(Button2);
    auto* clearRow = new QHBoxLayout;
    clearRow->addWidget(Button3);
    clearRow->addStretch(1);

    Label56 = wrapped(page, "Label56", 145);
    Label56->setFont(heading);
    CheckBox9 = wrappingCheckBox(page, "CheckBox9", 146);
    CheckBox10 = wrappingCheckBox(page, "CheckBox10", 148);
    Label64 = wrapped(page, "Label64", 147);
    Edit17 = named(new QLineEdit(page), "Edit17");
    Edit17->setValidator(new QIntValidator(0, 1000000, Edit17));
    Edit17->setMaximumWidth(80);
    Label65 = wrapped(page, "Label65", 149);
    auto* limitRow = new QHBoxLayout;
    limitRow->addWidget(Label64);
    limitRow->addWidget(Edit17);
    limitRow->addWidget(Label65, 1);
    CheckBox12 = wrappingCheckBox(page, "CheckBox12", 160);
    CheckBox11 = wrappingCheckBox(page, "CheckBox11", 159);
    CheckBox18 = wrappingCheckBox(page, "CheckBox18", 376);

    col->addWidget(Label1);
    col->addWidget(Label2);
    col->addWidget(ListBox1, 1);
    col->addLayout(folderButtons);
    col->addLayout(clearRow);
    col->addSpacing(4);
    col->addWidget(Button4);
    col->addWidget(ProgressBarScan);
    col->addSpacing(10);
    col->addWidget(Label56);
    col->addWidget(CheckBox9);
    col->addWidget(CheckBox10);
    col->addLayout(limitRow);
    col->addSpacing(6);
    col->addWidget(CheckBox12);
    col->addWidget(CheckBox11);
    col->addWidget(CheckBox18);
    col->addStretch(0);

    connect(Button1, &QPushButton::clicked, this, &LibrarySettingsPage::addFolder);
    connect(Button2, &QPushButton::clicked, this, &LibrarySettingsPage::removeFolder);
    connect(Button3, &QPushButton::clicked, this, &LibrarySettingsPage::clearFolders);
    connect(Button4, &QPushButton::clicked, this, &LibrarySettingsPage::startScan);
    connect(ListBox1, &QListWidget::currentRowChanged, this,
            [this](int row) { Button2->setEnabled(row >= 0 && !model_.busy()); });
    connect(Edit17, &QLineEdit::editingFinished, this, &LibrarySettingsPage::writeLimit);
    bindFlag(CheckBox9, Setting::CollectNewMusic);
    bindFlag(CheckBox10, Setting::LimitNewMusic);
    bindFlag(CheckBox12, Setting::CheckMusicAtStart);
    bindFlag(CheckBox11, Setting::HideLibraryUpdate);
    bindFlag(CheckBox18, Setting::ImportM3uOnScan);
    connect(CheckBox12, &QCheckBox::toggled, CheckBox11, &QCheckBox::setEnabled);

    connect(&model_, &LibraryModel::scanProgress, this, [this](int done, int total) {
        ProgressBarScan->setMaximum(qMax(total, 1));
        ProgressBarScan->setValue(qBound(0, done, qMax(total, 1)));
    });
    connect(&model_, &LibraryModel::busyChanged, this, [this](bool busy) {
        ProgressBarScan->setVisible(busy);
        if (busy) {
            // Unknown length until the walk has counted the files.
            ProgressBarScan->setRange(0, 0);
        }
        for (QPushButton* b : {Button1, Button3, Button4})
            b->setEnabled(!busy);
        Button2->setEnabled(!busy && ListBox1->currentRow() >= 0);
    });

    refreshFolders();
    loadOptions();
}

QAbstractButton* LibrarySettingsPage::scanButton() const {
    return Button4;
}

void LibrarySettingsPage::bindFlag(QCheckBox* box, int line) {
    connect(box, &QCheckBox::toggled, this, [this, line](bool on) {
        if (loading_)
            return;
        settings_.parmetr.setFlag(line, on);
        Q_EMIT flagChanged(line);
    });
}

void LibrarySettingsPage::loadOptions() {
    loading_ = true;
    CheckBox9->setChecked(settings_.parmetr.flag(Setting::CollectNewMusic));
    CheckBox10->setChecked(settings_.parmetr.flag(Setting::LimitNewMusic));
    CheckBox12->setChecked(settings_.parmetr.flag(Setting::CheckMusicAtStart));
    CheckBox11->setChecked(settings_.parmetr.flag(Setting::HideLibraryUpdate));
    CheckBox11->setEnabled(CheckBox12->isChecked());
    CheckBox18->setChecked(settings_.parmetr.flag(Setting::ImportM3uOnScan));
    const int limit = settings_.parmetr.intValue(Setting::NewMusicLimit, 1);
    Edit17->setText(QString::number(limit <= 0 ? 1 : limit));
    loading_ = false;
}

void LibrarySettingsPage::writeLimit() {
    bool ok = false;
    int n = Edit17->text().trimmed().toInt(&ok);
    if (!ok || n <= 0)
        n = 1; // a playlist kept at no songs at all would lose every new find
    Edit17->setText(QString::number(n));
    settings_.parmetr.setValue(Setting::NewMusicLimit, QString::number(n));
}

void LibrarySettingsPage::refreshFolders() {
    ListBox1->clear();
    ListBox1->addItems(model_.folders());
    for (int i = 0; i < ListBox1->count(); ++i)
        ListBox1->item(i)->setToolTip(ListBox1->item(i)->text());
    Button2->setEnabled(false);
}

void LibrarySettingsPage::addFolder() {
    if (!chooseFolder_)
        return;
    const QString folder = chooseFolder_();
    if (folder.isEmpty() || !model_.addFolder(folder))
        return;
    settings_.findFolders = model_.folders();
    refreshFolders();
    ListBox1->setCurrentRow(ListBox1->count() - 1);
    Q_EMIT foldersChanged();
}

void LibrarySettingsPage::removeFolder() {
    const int row = ListBox1->currentRow();
    if (row < 0 || !model_.removeFolder(row))
        return;
    settings_.findFolders = model_.folders();
    refreshFolders();
    Q_EMIT foldersChanged();
}

void LibrarySettingsPage::clearFolders() {
    if (!model_.clearFolders())
        return;
    settings_.findFolders.clear();
    refreshFolders();
    Q_EMIT foldersChanged();
}

void LibrarySettingsPage::startScan() {
    if (model_.busy())
        return;
    if (beforeScan_)
        beforeScan_();
    model_.ScanLibrary();
}

} // namespace korvex
