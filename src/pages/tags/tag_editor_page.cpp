#include "pages/tags/tag_editor_page.h"

#include "core/lang/interface_texts.h"
#include "library/tag_reader.h"
#include "pages/tags/log.h"
#include "pages/tags/tag_thumbnails.h"
#include "ui/named_widget.h"
#include "ui/notebook_pages.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QThread>
#include <QToolButton>
#include <QWheelEvent>
#include <QtConcurrent/QtConcurrentRun>

namespace korvex {
namespace {

// Texts of the page that the language files hold from 490 on.
constexpr int kFileLabelText = 490;
constexpr int kCannotWriteKindText = 491;

const QString kTag = QStringLiteral("tag");
const QString kLyrics = QStringLiteral("ly");
const QString kCoverArt = QStringLiteral("coverart");

// One notch of the wheel moves the field list by four pixels' worth of lines, as the other
// scroll boxes of the side panel do.
class WheelStep : public QObject {
public:
    WheelStep(QScrollArea* area) : QObject(area), area_(area) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::Wheel)
            return false;
        const int notches = static_cast<QWheelEvent*>(e)->angleDelta().y() / 120;
        if (notches == 0)
            return false;
        QScrollBar* bar = area_->verticalScrollBar();
        bar->setValue(bar->value() - notches * 4);
        return true;
    }

private:
    QScrollArea* area_;
};

// Suggested file name for saving a picture: its name with the extension of its MIME type.
QString suggestedPictureName(const TagPicture& p) {
    const QString ext = pictureFileExtension(p.mimeType);
    QString base = p.name.isEmpty() ? QStringLiteral("picture") : p.name;
    const QString suffix = QFileInfo(base).suffix().toLower();
    static const QStringList kPictureSuffixes = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                                 QStringLiteral("gif"), QStringLiteral("bmp")};
    if (kPictureSuffixes.contains(suffix))
        base.chop(suffix.size() + 1);
    // A picture name is not a path: no folder parts reach the dialog.
    base.replace(u'/', u'_');
    return base + ext;
}

} // namespace

TagEditorPage::TagEditorPage(TagEditorFrame frame, QObject* parent)
    : QObject(parent), frame_(std::move(frame)), thumbnails_(new TagThumbnailLoader(this)) {
    QStackedWidget* nb = frame_.tags;
    QWidget* host = nb->parentWidget();
    QWidget* dialogParent = host;
    choosePictureFile = [dialogParent] {
        const QString filter = QStringLiteral(
            "All (*.png *.gif *.jpg *.jpeg *.bmp);;GIF (*.gif);;PNG (*.png);;JPG (*.jpg);;JPEG (*.jpeg)");
        return QFileDialog::getOpenFileName(dialogParent, itext(66), QString(), filter);
    };
    choosePictureTarget = [dialogParent](const QString& suggested) {
        return QFileDialog::getSaveFileName(dialogParent, itext(68), suggested, QStringLiteral("JPEG (*.jpg);;* (*)"));
    };
    confirm = [dialogParent](const QString& question) {
        return QMessageBox::question(dialogParent, QString(), question, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    };
    showError = [dialogParent](const QString& text) {
        QMessageBox box(QMessageBox::Critical, QString(), text, QMessageBox::Cancel, dialogParent);
        box.exec();
    };
    showInformation = [dialogParent](const QString& text) {
        QMessageBox::information(dialogParent, QString(), text);
    };

    buildStrip(host);
    buildTagTab(notebookPage(nb, kTag));
    buildLyricsTab(notebookPage(nb, kLyrics));
    buildPictureTab(notebookPage(nb, kCoverArt));
    Button23 = namedButton(host, "Button23", 69);
    if (auto* l = qobject_cast<QBoxLayout*>(host->layout())) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(8, 4, 8, 8);
        row->addWidget(Button23);
        row->addStretch(1);
        l->addLayout(row);
    }
    connect(Button23, &QPushButton::clicked, this, &TagEditorPage::save);
    connect(thumbnails_, &TagThumbnailLoader::ready, this, [this](int index, const QImage& thumb) {
        if (QListWidgetItem* item = ListView2->item(index); item && !thumb.isNull())
            item->setIcon(QIcon(QPixmap::fromImage(thumb)));
    });
    connect(thumbnails_, &TagThumbnailLoader::finished, this, &TagEditorPage::picturesShown);
    showTab(kTag);
}

TagEditorPage::~TagEditorPage() = default;

void TagEditorPage::buildStrip(QWidget* host) {
    strip_ = named(new QWidget(host), "TagTabs");
    auto* tabs = new QHBoxLayout(strip_);
    tabs->setContentsMargins(8, 8, 8, 4);
    tabs->setSpacing(4);
    const auto tab = [this](const char* name, const QString& page) {
        auto* b = named(new QToolButton(strip_), name);
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setFixedHeight(30);
        connect(b, &QToolButton::clicked, this, [this, page] { showTab(page); });
        return b;
    };
    SpeedButton20 = tab("SpeedButton20", kTag);
    SpeedButton21 = tab("SpeedButton21", kLyrics);
    SpeedButton83 = tab("SpeedButton83", kCoverArt);
    for (QToolButton* b : {SpeedButton20, SpeedButton21, SpeedButton83})
        tabs->addWidget(b);
    tabs->addStretch(1);
    if (auto* l = qobject_cast<QBoxLayout*>(host->layout()))
        l->insertWidget(0, strip_);
}

void TagEditorPage::buildTagTab(QWidget* page) {
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    ScrollBox4 = named(new QScrollArea(page), "ScrollBox4");
    ScrollBox4->setWidgetResizable(true);
    ScrollBox4->setFrameShape(QFrame::NoFrame);
    ScrollBox4->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* panel = named(new QWidget, "Panel125");
    panel->setFocusPolicy(Qt::ClickFocus);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(12, 8, 12, 12);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    int row = 0;
    const auto field = [&](const char* labelName, int text, const char* editName, bool editable) {
        auto* label = named(new QLabel(itext(text), panel), labelName);
        auto* edit = named(new QLineEdit(panel), editName);
        edit->setReadOnly(!editable);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0, 1, 2);
        grid->addWidget(edit, row + 1, 0, 1, 2);
        row += 2;
        return edit;
    };
    Edit7 = field("Label193", kFileLabelText, "Edit7", false);
    ETitle = field("Label39", 70, "ETitle", true);
    EArtist = field("Label159", 71, "EArtist", true);
    EAlbum = field("Label42", 72, "EAlbum", true);
    EComposer = field("Label45", 77, "EComposer", true);
    EYear = field("Label44", 74, "EYear", true);
    ETrack = field("Label46", 75, "ETrack", true);
    Edit10 = field("Label38", 73, "Edit10", true);
    EGenre = named(new QComboBox(panel), "EGenre");
    EGenre->setEditable(false);
    EGenre->addItems(genreNames());
    EGenre->setMaxVisibleItems(16);
    grid->addWidget(EGenre, row++, 0, 1, 2);
    connect(EGenre, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            Edit10->setText(EGenre->itemText(index));
    });
    Edit8 = field("Label47", 76, "Edit8", false);
    Edit15 = field("Label19", 78, "Edit15", false);
    Edit11 = field("Label20", 79, "Edit11", false);
    Edit12 = field("Label21", 80, "Edit12", false);
    Edit14 = field("Label23", 81, "Edit14", false);
    Edit9 = field("Label24", 82, "Edit9", false);
    grid->setRowStretch(row, 1);
    ScrollBox4->setWidget(panel);
    ScrollBox4->viewport()->installEventFilter(new WheelStep(ScrollBox4));
    outer->addWidget(ScrollBox4);
}

void TagEditorPage::buildLyricsTab(QWidget* page) {
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(12, 8, 12, 8);
    Memo1 = named(new QPlainTextEdit(page), "Memo1");
    col->addWidget(Memo1, 1);
}

void TagEditorPage::buildPictureTab(QWidget* page) {
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(12, 8, 12, 8);
    col->setSpacing(6);
    Button20 = namedButton(page, "Button20", 66);
    Button21 = namedButton(page, "Button21", 67);
    Button451 = namedButton(page, "Button451", 68);
    Button56 = namedButton(page, "Button56", 328);
    // The online picture search comes with the album search; until then the button stays.
    Button56->setEnabled(false);
    for (QPushButton* b : {Button20, Button21, Button451, Button56})
        col->addWidget(b);
    ListView2 = named(new QListWidget(page), "ListView2");
    ListView2->setViewMode(QListView::IconMode);
    ListView2->setIconSize(kTagThumbnailSize);
    ListView2->setGridSize(kTagThumbnailSize + QSize(16, 40));
    ListView2->setResizeMode(QListView::Adjust);
    ListView2->setMovement(QListView::Static);
    ListView2->setWordWrap(true);
    ListView2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView2->hide();
    col->addWidget(ListView2, 1);
    col->addStretch(0);
    connect(Button20, &QPushButton::clicked, this, &TagEditorPage::addPicture);
    connect(Button21, &QPushButton::clicked, this, &TagEditorPage::deletePicture);
    connect(Button451, &QPushButton::clicked, this, &TagEditorPage::savePicture);
}

void TagEditorPage::showTab(const QString& tab) {
    selectNotebookPage(frame_.tags, tab);
    const std::tuple<QToolButton*, QString, int> tabs[] = {
        {SpeedButton20, kTag, 128}, {SpeedButton21, kLyrics, 129}, {SpeedButton83, kCoverArt, 301}};
    for (const auto& [b, name, text] : tabs) {
        const bool chosen = name == tab;
        b->setChecked(chosen);
        b->setFixedWidth(chosen ? 123 : 45);
        b->setText(chosen ? itext(text) : QString(QChar(0x2022)));
        b->setToolTip(itext(text));
    }
}

QString TagEditorPage::path() const {
    return Edit7->text();
}

void TagEditorPage::showTagEditor(const QString& path) {
    if (saving_)
        return; // the page shows the file being saved until the save ends
    Edit7->setText(path);
    doc_ = loadTagDocument(path);
    fillFields(doc_);
    pictures_ = doc_.pictures;
    picturesChanged_ = false;
    showTab(kTag);
    refreshPictureList();
    if (frame_.showPage)
        frame_.showPage();
}

void TagEditorPage::fillFields(const TagDocument& doc) {
    // A file whose tags cannot be read shows empty fields; the bit rate comes from the reader.
    const TagFields& f = doc.fields;
    const std::pair<QLineEdit*, const QString*> fields[] = {
        {ETitle, &f.title},     {EArtist, &f.artist},           {EAlbum, &f.album},
        {EComposer, &f.composer}, {EYear, &f.year},             {ETrack, &f.track},
        {Edit10, &f.genre},     {Edit8, &f.albumArtist},        {Edit11, &f.purchaseAccount},
        {Edit15, &f.copyright}, {Edit12, &f.purchaseCountry},   {Edit14, &f.purchaseDate}};
    for (const auto& [edit, value] : fields)
        edit->setText(*value);
    Memo1->clear();
    Memo1->setPlainText(f.lyrics);
    EGenre->setCurrentIndex(-1);
    TagReader reader;
    Edit9->setText(reader.LoadFile(doc.path) ? QString::number(reader.tag.BitRate) + QStringLiteral(" Kbps")
                                             : QString());
}

TagFields TagEditorPage::editedFields() const {
    TagFields f = doc_.fields;
    f.title = ETitle->text();
    f.artist = EArtist->text();
    f.album = EAlbum->text();
    f.composer = EComposer->text();
    f.year = EYear->text();
    f.track = ETrack->text();
    f.genre = Edit10->text();
    f.lyrics = Memo1->toPlainText();
    return f;
}

void TagEditorPage::refreshPictureList() {
    ListView2->clear();
    for (const TagPicture& p : std::as_const(pictures_)) {
        auto* item = new QListWidgetItem(p.name, ListView2);
        item->setSizeHint(kTagThumbnailSize + QSize(16, 40));
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    ListView2->setVisible(ListView2->count() > 0);
    thumbnails_->load(pictures_);
}

void TagEditorPage::setBusy(bool busy) {
    for (QWidget* w : std::initializer_list<QWidget*>{Button23, Button20, Button21, ScrollBox4, Memo1})
        w->setEnabled(!busy);
}

void TagEditorPage::save() {
    const QString file = path();
    if (file.isEmpty() || saving_)
        return;
    if (frame_.beforeSave)
        frame_.beforeSave();
    TagChanges changes;
    changes.fields = editedFields();
    changes.loadedFields = doc_.fields;
    changes.picturesChanged = picturesChanged_;
    changes.pictures = pictures_;
    saving_ = true;
    setBusy(true);
    PlaybackHold hold = PlaybackHold::release(frame_.player, file);
    auto* watcher = new QFutureWatcher<TagSaveResult>(this);
    connect(watcher, &QFutureWatcher<TagSaveResult>::finished, this, [this, watcher, hold]() mutable {
        watcher->deleteLater();
        finishSave(watcher->result(), hold);
    });
    watcher->setFuture(QtConcurrent::run([file, changes] { return saveTagDocument(file, changes); }));
}

void TagEditorPage::finishSave(const TagSaveResult& result, PlaybackHold hold) {
    const QString file = path();
    saving_ = false;
    setBusy(false);
    hold.resume();
    if (result.ok()) {
        if (frame_.tagsSaved)
            frame_.tagsSaved(file);
        showTagEditor(file);
    } else {
        qCWarning(lcTagPages).noquote() << "tags not saved:" << file << result.detail;
        const QString text = result.status == TagSaveStatus::Unsupported
                                 ? itext(kCannotWriteKindText) + file
                                 : itext(420) + file + QStringLiteral("\n") + result.detail;
        if (showError)
            showError(text);
    }
    Q_EMIT saveFinished(result.ok());
}

void TagEditorPage::addPicture() {
    if (path().isEmpty() || saving_ || !choosePictureFile)
        return;
    const QString picture = choosePictureFile();
    if (picture.isEmpty())
        return;
    TagPicture p;
    if (pictureFromFile(picture, p)) {
        pictures_.append(p);
        picturesChanged_ = true;
    } else if (showError) {
        showError(itext(412) + path());
    }
    refreshPictureList();
    showTab(kCoverArt);
}

void TagEditorPage::deletePicture() {
    const QList<QListWidgetItem*> selected = ListView2->selectedItems();
    if (saving_ || selected.isEmpty())
        return;
    const int index = ListView2->row(selected.front());
    if (index < 0 || index >= pictures_.size())
        return;
    if (!confirm || !confirm(itext(243)))
        return;
    pictures_.removeAt(index);
    picturesChanged_ = true;
    refreshPictureList();
    save();
}

void TagEditorPage::savePicture() {
    const QList<QListWidgetItem*> selected = ListView2->selectedItems();
    if (selected.size() != 1) {
        if (showInformation)
            showInformation(itext(84));
        return;
    }
    const int index = ListView2->row(selected.front());
    if (index < 0 || index >= pictures_.size() || !choosePictureTarget)
        return;
    const TagPicture& p = pictures_[index];
    const QString target = choosePictureTarget(suggestedPictureName(p));
    if (target.isEmpty())
        return;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(p.data) != p.data.size() || !out.commit()) {
        if (showError)
            showError(itext(420) + target);
    }
}

TagEditorPage* installTagEditor(QObject* owner, TagEditorFrame frame) {
    if (!frame.tags || !frame.tags->parentWidget())
        return nullptr;
    return new TagEditorPage(std::move(frame), owner);
}

} // namespace korvex
