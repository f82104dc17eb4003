/*
 * Builds and runs the tag editor on the side panel: a tab strip above the notebook frame_.tags, a
 * field list, a lyrics box and a picture list, with a save row below. showTagEditor loads a file's
 * tag document into the controls and keeps its loaded fields and pictures. Edits change only the
 * controls and pictures_ until save() packs them into a TagChanges and writes it on a worker
 * thread while the player is held. finishSave reloads the file or reports the error, then emits
 * saveFinished, which takeLyrics uses to wait for or to follow a save. While the saving_ flag is
 * set, loading, adding and deleting are refused.
 */
#include "pages/tags/tag_editor_page.h"

#include "core/lang/interface_texts.h"
#include "library/tag_reader.h"
#include "pages/tags/log.h"
#include "pages/tags/tag_thumbnails.h"
#include "ui/named_widget.h"
#include "ui/navigator.h"
#include "ui/notebook_pages.h"
#include "ui/platform/window_front.h"
#include "ui/ui_names.h"
#include "ui/plain_text.h"

#include <QBoxLayout>
#include <QBuffer>
#include <QImage>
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
// Text number of the message for a file whose kind cannot be written; the path is appended to it.
constexpr int kCannotWriteKindText = 491;

// Page names of the tag notebook; showTab also compares them with the tab asked for.
const QString kTag = QStringLiteral("tag");
const QString kLyrics = QStringLiteral("ly");
const QString kCoverArt = QStringLiteral("coverart");

// One notch of the wheel moves the field list by four pixels' worth of lines, as the other
// scroll boxes of the side panel do.
class WheelStep : public QObject {
public:
    // Parented to the scroll area, so the filter lives as long as the area does.
    WheelStep(QScrollArea* area) : QObject(area), area_(area) {}
    // Installed on the viewport; every event other than the wheel passes on untouched.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::Wheel)
            return false;
        // Wheel deltas come in eighths of a degree, 120 to a notch: a delta of 240 gives two
        // notches and lowers the bar's value by 8, and a delta of -120 raises it by 4.
        const int notches = static_cast<QWheelEvent*>(e)->angleDelta().y() / 120;
        // A turn smaller than one notch truncates to zero and is left to the area's own scrolling.
        if (notches == 0)
            return false;
        QScrollBar* bar = area_->verticalScrollBar();
        bar->setValue(bar->value() - notches * 4);
        // Consumed, so the area does not also scroll by its usual step.
        return true;
    }

private:
    QScrollArea* area_;
};

// Suggested file name for saving a picture: its name with the extension of its MIME type.
QString suggestedPictureName(const TagPicture& p) {
    // The extension follows the picture's MIME type, whatever the stored name ends with.
    const QString ext = pictureFileExtension(p.mimeType);
    // An unnamed picture is offered as "picture" plus the extension.
    QString base = p.name.isEmpty() ? QStringLiteral("picture") : p.name;
    const QString suffix = QFileInfo(base).suffix().toLower();
    static const QStringList kPictureSuffixes = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                                 QStringLiteral("gif"), QStringLiteral("bmp")};
    // A known picture suffix is dropped with its dot, so "front.JPG" becomes "front" plus the
    // type's extension; any other suffix stays, so "scan.tiff" keeps ".tiff" before the new
    // extension.
    if (kPictureSuffixes.contains(suffix))
        base.chop(suffix.size() + 1);
    // A picture name is not a path: no folder parts reach the dialog.
    base.replace(u'/', u'_');
    // Slashes are replaced after the suffix check, so "a/b.png" becomes "a_b" plus the extension.
    return base + ext;
}

} // namespace

// Needs frame_.tags to have a parent widget, because the strip and the save row go into that
// parent's layout; installTagEditor checks this.
TagEditorPage::TagEditorPage(TagEditorFrame frame, Navigator& nav, QObject* parent)
    : QObject(parent), frame_(std::move(frame)), nav_(nav),
      thumbnails_(new TagThumbnailLoader(this)) {
    QStackedWidget* nb = frame_.tags;
    QWidget* host = nb->parentWidget();
    QWidget* dialogParent = host;
    // Default dialog hooks, parented to the host. They are public members, so other code can
    // replace them, and each use checks that they are still set.
    choosePictureFile = [dialogParent] {
        const QString filter = QStringLiteral(
            "All (*.png *.gif *.jpg *.jpeg *.bmp);;GIF (*.gif);;PNG (*.png);;JPG (*.jpg);;JPEG (*.jpeg)");
        // An empty result means the dialog was cancelled, and addPicture then adds nothing.
        return QFileDialog::getOpenFileName(dialogParent, itext(66), QString(), filter);
    };
    choosePictureTarget = [dialogParent](const QString& suggested) {
        return QFileDialog::getSaveFileName(dialogParent, itext(68), suggested, QStringLiteral("JPEG (*.jpg);;* (*)"));
    };
    // Any answer other than Yes counts as no.
    confirm = [dialogParent](const QString& question) {
        return plainMessage(dialogParent, QMessageBox::Question, QString(), question, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    };
    showError = [dialogParent](const QString& text) {
        plainMessage(dialogParent, QMessageBox::Critical, QString(), text, QMessageBox::Cancel);
    };
    showInformation = [dialogParent](const QString& text) {
        plainMessage(dialogParent, QMessageBox::Information, QString(), text);
    };

    // The strip must exist before showTab runs at the end, because showTab sets its three buttons.
    buildStrip(host);
    buildTagTab(notebookPage(nb, kTag));
    buildLyricsTab(notebookPage(nb, kLyrics));
    buildPictureTab(notebookPage(nb, kCoverArt));
    // The save row is added only when the host has a box layout; the button is created either way
    // and stays connected to save.
    saveButton_ = namedButton(host, "Button23", 69);
    if (auto* l = qobject_cast<QBoxLayout*>(host->layout())) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(8, 4, 8, 8);
        row->addWidget(saveButton_);
        // The ReplayGain button exists only when a writer for it was handed in. It passes the
        // shown file, and does nothing while no file is shown.
        if (frame_.writeReplayGain) {
            replayGainButton_ = namedButton(host, "ButtonReplayGain", 775);
            row->addWidget(replayGainButton_);
            connect(replayGainButton_, &QPushButton::clicked, this, [this] {
                if (!path().isEmpty())
                    frame_.writeReplayGain(path());
            });
        }
        row->addStretch(1);
        l->addLayout(row);
    }
    connect(saveButton_, &QPushButton::clicked, this, &TagEditorPage::save);
    // Thumbnails arrive by index after refreshPictureList. The item check skips an index the list
    // no longer has, and a null image leaves the item without an icon.
    connect(thumbnails_, &TagThumbnailLoader::ready, this, [this](int index, const QImage& thumb) {
        if (QListWidgetItem* item = pictureList_->item(index); item && !thumb.isNull())
            item->setIcon(QIcon(QPixmap::fromImage(thumb)));
    });
    // Forwarded to picturesShown once the loader has finished with the whole list.
    connect(thumbnails_, &TagThumbnailLoader::finished, this, &TagEditorPage::picturesShown);
    showTab(kTag);
}

TagEditorPage::~TagEditorPage() = default;

void TagEditorPage::buildStrip(QWidget* host) {
    // Inserted at index 0 of the host's layout, so it sits above the notebook; without a box
    // layout it is created but not placed.
    strip_ = named(new QWidget(host), "TagTabs");
    auto* tabs = new QHBoxLayout(strip_);
    tabs->setContentsMargins(8, 8, 8, 4);
    tabs->setSpacing(4);
    // Every tab button shows its page through showTab, which also resizes and relabels all three
    // buttons.
    const auto tab = [this](const char* name, const QString& page) {
        auto* b = named(new QToolButton(strip_), name);
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setFixedHeight(30);
        connect(b, &QToolButton::clicked, this, [this, page] { showTab(page); });
        return b;
    };
    tagTabButton_ = tab("SpeedButton20", kTag);
    lyricsTabButton_ = tab("SpeedButton21", kLyrics);
    pictureTabButton_ = tab("SpeedButton83", kCoverArt);
    for (QToolButton* b : {tagTabButton_, lyricsTabButton_, pictureTabButton_})
        tabs->addWidget(b);
    tabs->addStretch(1);
    if (auto* l = qobject_cast<QBoxLayout*>(host->layout()))
        l->insertWidget(0, strip_);
}

void TagEditorPage::buildTagTab(QWidget* page) {
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    fieldScroll_ = named(new QScrollArea(page), "ScrollBox4");
    fieldScroll_->setWidgetResizable(true);
    fieldScroll_->setFrameShape(QFrame::NoFrame);
    fieldScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* panel = named(new QWidget, "Panel125");
    // Click focus lets a click on the empty panel take focus away from an edit.
    panel->setFocusPolicy(Qt::ClickFocus);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(12, 8, 12, 12);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    int row = 0;
    // Each field takes two grid rows, its label over its edit: rows 0 and 1 for the file, 2 and 3
    // for the title, and so on.
    const auto field = [&](const char* labelName, int text, const char* editName, bool editable) {
        auto* label = named(new QLabel(itext(text), panel), labelName);
        auto* edit = named(new QLineEdit(panel), editName);
        // Read-only fields still show their loaded values; editedFields never reads them back.
        edit->setReadOnly(!editable);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0, 1, 2);
        grid->addWidget(edit, row + 1, 0, 1, 2);
        row += 2;
        return edit;
    };
    // The file path field is read-only, and path() reads the current file from it.
    fileEdit_ = field("Label193", kFileLabelText, "Edit7", false);
    titleEdit_ = field("Label39", 70, "ETitle", true);
    artistEdit_ = field("Label159", 71, "EArtist", true);
    albumEdit_ = field("Label42", 72, "EAlbum", true);
    composerEdit_ = field("Label45", 77, "EComposer", true);
    yearEdit_ = field("Label44", 74, "EYear", true);
    trackEdit_ = field("Label46", 75, "ETrack", true);
    genreEdit_ = field("Label38", 73, "Edit10", true);
    // Not editable: choosing a genre copies its text into the genre edit, and the save reads that
    // edit.
    genreList_ = named(new QComboBox(panel), "EGenre");
    genreList_->setEditable(false);
    genreList_->addItems(genreNames());
    genreList_->setMaxVisibleItems(16);
    grid->addWidget(genreList_, row++, 0, 1, 2);
    // activated fires only on a user choice, so the reset to -1 in fillFields does not clear the
    // edit.
    connect(genreList_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            genreEdit_->setText(genreList_->itemText(index));
    });
    albumArtistEdit_ = field("Label47", 76, "Edit8", false);
    copyrightEdit_ = field("Label19", 78, "Edit15", false);
    purchaseAccountEdit_ = field("Label20", 79, "Edit11", false);
    purchaseCountryEdit_ = field("Label21", 80, "Edit12", false);
    purchaseDateEdit_ = field("Label23", 81, "Edit14", false);
    bitRateEdit_ = field("Label24", 82, "Edit9", false);
    // The stretch row after the last field keeps the fields at the top when the panel is taller
    // than they are.
    grid->setRowStretch(row, 1);
    fieldScroll_->setWidget(panel);
    // The wheel filter goes on the viewport, which receives the wheel events over the scrolled
    // area.
    fieldScroll_->viewport()->installEventFilter(new WheelStep(fieldScroll_));
    outer->addWidget(fieldScroll_);
}

void TagEditorPage::buildLyricsTab(QWidget* page) {
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(12, 8, 12, 8);
    // A link in look and behaviour; a button, so that the texts of a new language reach it.
    findLyricsLink_ = namedButton(page, "Label131", 250);
    findLyricsLink_->setFlat(true);
    findLyricsLink_->setStyleSheet(QStringLiteral(
        "QPushButton { border: none; padding: 2px 0; text-align: left; text-decoration: underline;"
        " color: palette(link); background: transparent; }"));
    // Hidden when no lyrics search was handed in; findLyrics checks the same hook again.
    findLyricsLink_->setVisible(bool(frame_.findLyrics));
    connect(findLyricsLink_, &QPushButton::clicked, this, &TagEditorPage::findLyrics);
    col->addWidget(findLyricsLink_, 0, Qt::AlignLeft);
    lyricsEdit_ = named(new QPlainTextEdit(page), "Memo1");
    // The lyrics box takes all the spare height.
    col->addWidget(lyricsEdit_, 1);
}

void TagEditorPage::buildPictureTab(QWidget* page) {
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(12, 8, 12, 8);
    col->setSpacing(6);
    addPictureButton_ = namedButton(page, "Button20", 66);
    deletePictureButton_ = namedButton(page, "Button21", 67);
    savePictureButton_ = namedButton(page, "Button451", 68);
    findPictureButton_ = namedButton(page, "Button56", 328);
    // The online search needs the album search of the online pages.
    findPictureButton_->setEnabled(bool(frame_.findCover));
    for (QPushButton* b :
         {addPictureButton_, deletePictureButton_, savePictureButton_, findPictureButton_})
        col->addWidget(b);
    // Shown only while it has pictures; refreshPictureList hides it when the list is empty.
    pictureList_ = named(new QListWidget(page), "ListView2");
    pictureList_->setViewMode(QListView::IconMode);
    pictureList_->setIconSize(kTagThumbnailSize);
    // Each cell is the thumbnail plus 16 pixels of width and 40 of height for the wrapped name;
    // refreshPictureList gives each item the same size.
    pictureList_->setGridSize(kTagThumbnailSize + QSize(16, 40));
    pictureList_->setResizeMode(QListView::Adjust);
    pictureList_->setMovement(QListView::Static);
    pictureList_->setWordWrap(true);
    // Several items can be selected, but deletePicture acts on the first one selected and
    // savePicture asks for exactly one.
    pictureList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    pictureList_->hide();
    col->addWidget(pictureList_, 1);
    col->addStretch(0);
    connect(addPictureButton_, &QPushButton::clicked, this, &TagEditorPage::addPicture);
    connect(deletePictureButton_, &QPushButton::clicked, this, &TagEditorPage::deletePicture);
    connect(savePictureButton_, &QPushButton::clicked, this, &TagEditorPage::savePicture);
    connect(findPictureButton_, &QPushButton::clicked, this, &TagEditorPage::findPicture);
}

// Switches the notebook page and restyles the strip. The chosen button is 123 wide and shows its
// text (128, 129 or 301); the others are 45 wide and show a bullet. Every button keeps the full
// text as its tooltip.
void TagEditorPage::showTab(const QString& tab) {
    selectNotebookPage(frame_.tags, tab);
    const std::tuple<QToolButton*, QString, int> tabs[] = {{tagTabButton_, kTag, 128},
                                                           {lyricsTabButton_, kLyrics, 129},
                                                           {pictureTabButton_, kCoverArt, 301}};
    for (const auto& [b, name, text] : tabs) {
        const bool chosen = name == tab;
        b->setChecked(chosen);
        b->setFixedWidth(chosen ? 123 : 45);
        b->setText(chosen ? itext(text) : QString(QChar(0x2022)));
        b->setToolTip(itext(text));
    }
}

// The shown file is whatever the read-only file field holds. An empty field means no file is open,
// which blocks the save, picture and lyrics actions.
QString TagEditorPage::path() const {
    return fileEdit_->text();
}

void TagEditorPage::showTagEditor(const QString& path) {
    if (saving_)
        return; // the page shows the file being saved until the save ends
    fileEdit_->setText(path);
    // The loaded document is kept in doc_; editedFields and the save's loadedFields both start
    // from its fields.
    doc_ = loadTagDocument(path);
    fillFields(doc_);
    pictures_ = doc_.pictures;
    // A fresh load matches the file again; only adding, taking and deleting pictures set the flag.
    picturesChanged_ = false;
    showTab(kTag);
    refreshPictureList();
    // Brings the settings side to its info page and opens the side panel, so the editor is in view
    // after each load, including the reload after a save.
    selectNotebookPage(frame_.settings, names::settingsPage::info.toString());
    nav_.showSettingsSide();
    nav_.openSidePanel();
}

void TagEditorPage::fillFields(const TagDocument& doc) {
    // A file whose tags cannot be read shows empty fields; the bit rate comes from the reader.
    const TagFields& f = doc.fields;
    const std::pair<QLineEdit*, const QString*> fields[] = {
        {titleEdit_, &f.title},
        {artistEdit_, &f.artist},
        {albumEdit_, &f.album},
        {composerEdit_, &f.composer},
        {yearEdit_, &f.year},
        {trackEdit_, &f.track},
        {genreEdit_, &f.genre},
        {albumArtistEdit_, &f.albumArtist},
        {purchaseAccountEdit_, &f.purchaseAccount},
        {copyrightEdit_, &f.copyright},
        {purchaseCountryEdit_, &f.purchaseCountry},
        {purchaseDateEdit_, &f.purchaseDate}};
    for (const auto& [edit, value] : fields)
        edit->setText(*value);
    lyricsEdit_->clear();
    lyricsEdit_->setPlainText(f.lyrics);
    // No entry stays selected in the genre list; the edit alone holds the genre.
    genreList_->setCurrentIndex(-1);
    TagReader reader;
    // A second reader fetches the bit rate; 320 shows as "320 Kbps", and the field is left empty
    // when the file cannot be loaded.
    bitRateEdit_->setText(reader.LoadFile(doc.path)
                              ? QString::number(reader.tag.BitRate) + QStringLiteral(" Kbps")
                              : QString());
}

TagFields TagEditorPage::editedFields() const {
    TagFields f = doc_.fields;
    f.title = titleEdit_->text();
    f.artist = artistEdit_->text();
    f.album = albumEdit_->text();
    f.composer = composerEdit_->text();
    f.year = yearEdit_->text();
    f.track = trackEdit_->text();
    f.genre = genreEdit_->text();
    f.lyrics = lyricsEdit_->toPlainText();
    return f;
}

void TagEditorPage::refreshPictureList() {
    // Rebuilt from the whole of pictures_, so list rows and picture indexes always match;
    // deletePicture and savePicture rely on that.
    pictureList_->clear();
    for (const TagPicture& p : std::as_const(pictures_)) {
        auto* item = new QListWidgetItem(p.name, pictureList_);
        item->setSizeHint(kTagThumbnailSize + QSize(16, 40));
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    pictureList_->setVisible(pictureList_->count() > 0);
    // The loader makes the thumbnails, and they reach the items through the ready connection set
    // up in the constructor.
    thumbnails_->load(pictures_);
}

void TagEditorPage::setBusy(bool busy) {
    // Locks the controls that a save reads and the picture list changes; exporting a picture and
    // the tab strip stay usable.
    for (QWidget* w : std::initializer_list<QWidget*>{
             saveButton_, addPictureButton_, deletePictureButton_, fieldScroll_, lyricsEdit_})
        w->setEnabled(!busy);
}

void TagEditorPage::save() {
    const QString file = path();
    // A second click while saving_ is set is ignored.
    if (file.isEmpty() || saving_)
        return;
    // The hook runs before the controls are read.
    if (frame_.beforeSave)
        frame_.beforeSave();
    TagChanges changes;
    changes.fields = editedFields();
    changes.loadedFields = doc_.fields;
    // The pictures go along with their flag, which is false when they were not touched since the
    // file was loaded.
    changes.picturesChanged = picturesChanged_;
    changes.pictures = pictures_;
    saving_ = true;
    setBusy(true);
    // Stops the player when it is playing a file of the same name, before the worker starts
    // writing; the hold is carried into finishSave to be resumed there.
    PlaybackHold hold = PlaybackHold::release(frame_.player, file);
    auto* watcher = new QFutureWatcher<TagSaveResult>(this);
    // The watcher deletes itself after handing over its result, and finishSave runs on the UI
    // thread.
    connect(watcher, &QFutureWatcher<TagSaveResult>::finished, this, [this, watcher, hold]() mutable {
        watcher->deleteLater();
        finishSave(watcher->result(), hold);
    });
    // The worker gets copies of the path and the changes, so the page can change while it writes.
    watcher->setFuture(QtConcurrent::run([file, changes] { return saveTagDocument(file, changes); }));
}

void TagEditorPage::finishSave(const TagSaveResult& result, PlaybackHold hold) {
    // path() still names the saved file, because showTagEditor refuses to load another one while
    // saving_ is set.
    const QString file = path();
    // saving_ must be cleared before the showTagEditor call below, which would otherwise return at
    // once.
    saving_ = false;
    setBusy(false);
    // The player resumes whether or not the save worked.
    hold.resume();
    if (result.ok()) {
        if (frame_.tagsSaved)
            frame_.tagsSaved(file);
        // Reloading shows what the file now holds and resets the picture flag.
        showTagEditor(file);
    } else {
        qCWarning(lcTagPages).noquote() << "tags not saved:" << file << result.detail;
        // An unsupported kind gets text 491 followed by the path. Any other failure gets text 420,
        // the path, and the writer's detail on a new line.
        const QString text = result.status == TagSaveStatus::Unsupported
                                 ? itext(kCannotWriteKindText) + file
                                 : itext(420) + file + QStringLiteral("\n") + result.detail;
        if (showError)
            showError(text);
    }
    // Emitted after either outcome; takeLyrics waits for it.
    Q_EMIT saveFinished(result.ok());
}

void TagEditorPage::addPicture() {
    // Pictures can be added only to a shown file and not during a save.
    if (path().isEmpty() || saving_ || !choosePictureFile)
        return;
    const QString picture = choosePictureFile();
    if (picture.isEmpty())
        return;
    TagPicture p;
    // The picture only joins the list and reaches the file with the next save. A picture file that
    // cannot be read gives message 412 with the tag file's path.
    if (pictureFromFile(picture, p)) {
        pictures_.append(p);
        picturesChanged_ = true;
    } else if (showError) {
        showError(itext(412) + path());
    }
    // The list is refreshed and the picture tab shown in both cases.
    refreshPictureList();
    showTab(kCoverArt);
}

void TagEditorPage::findPicture() {
    if (path().isEmpty() || saving_ || !frame_.findCover)
        return;
    const QString artist = artistEdit_->text().trimmed();
    const QString album = albumEdit_->text().trimmed();
    // The search needs both an artist and an album; when either is empty, only message 333 is
    // shown.
    if (artist.isEmpty() || album.isEmpty()) {
        if (showInformation)
            showInformation(itext(333));
        return;
    }
    frame_.findCover(artist, album);
}

void TagEditorPage::takeCover(const QImage& cover) {
    if (path().isEmpty() || cover.isNull())
        return;
    // The picture is stored as a JPEG named as the editor has always named a found cover.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // Converted to RGB32 first, which drops any alpha channel, then written as a JPEG of quality
    // 92 into memory; a failed encode shows message 412.
    if (!cover.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", 92)) {
        if (showError)
            showError(itext(412) + path());
        return;
    }
    // describePicture fills the entry from the bytes, and the name, cover type 3, size and data
    // are then set here.
    TagPicture p = describePicture(jpeg);
    p.name = QStringLiteral("albumwebtemp.jpg");
    p.description = p.name;
    p.coverType = 3;
    p.width = cover.width();
    p.height = cover.height();
    p.data = jpeg;
    pictures_.append(p);
    // As with addPicture, only the list changes; the next save writes it.
    picturesChanged_ = true;
    refreshPictureList();
    showTab(kCoverArt);
    // Shows the settings side on its info page but does not open the side panel, as showTagEditor
    // does.
    selectNotebookPage(frame_.settings, names::settingsPage::info.toString());
    nav_.showSettingsSide();
}

void TagEditorPage::deletePicture() {
    const QList<QListWidgetItem*> selected = pictureList_->selectedItems();
    if (saving_ || selected.isEmpty())
        return;
    // With several items selected, only the first row is removed.
    const int index = pictureList_->row(selected.front());
    if (index < 0 || index >= pictures_.size())
        return;
    // Without a confirm hook, nothing is deleted.
    if (!confirm || !confirm(itext(243)))
        return;
    pictures_.removeAt(index);
    picturesChanged_ = true;
    refreshPictureList();
    // Deleting writes the file at once, unlike adding, which waits for the save button.
    save();
}

void TagEditorPage::savePicture() {
    const QList<QListWidgetItem*> selected = pictureList_->selectedItems();
    // Exactly one picture must be selected; otherwise message 84 is shown.
    if (selected.size() != 1) {
        if (showInformation)
            showInformation(itext(84));
        return;
    }
    const int index = pictureList_->row(selected.front());
    if (index < 0 || index >= pictures_.size() || !choosePictureTarget)
        return;
    const TagPicture& p = pictures_[index];
    // The dialog is offered the name from suggestedPictureName; cancelling it gives an empty
    // target.
    const QString target = choosePictureTarget(suggestedPictureName(p));
    if (target.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file as it was.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(p.data) != p.data.size() || !out.commit()) {
        if (showError)
            showError(itext(420) + target);
    }
}

void TagEditorPage::findLyrics() {
    if (path().isEmpty() || !frame_.findLyrics)
        return;
    // The query is the trimmed artist, a space and the trimmed title, as in "Artist Song"; when
    // both are empty it is a single space.
    frame_.findLyrics(artistEdit_->text().trimmed() + u' ' + titleEdit_->text().trimmed());
}

// Puts the lyrics into the editor and saves them at once.
void TagEditorPage::takeLyrics(const QString& lyrics) {
    if (path().isEmpty())
        return;
    if (saving_) {
        // The file is being written: the lyrics follow once that save has ended.
        auto* once = new QObject(this);
        // The helper object carries the connection, and deleting it after the first emission
        // disconnects, so the lyrics are taken only once.
        connect(this, &TagEditorPage::saveFinished, once, [this, once, lyrics] {
            once->deleteLater();
            takeLyrics(lyrics);
        });
        return;
    }
    // The lyrics replace whatever the box held and reach the file through the save below.
    lyricsEdit_->setPlainText(lyrics);
    showTab(kLyrics);
    selectNotebookPage(frame_.settings, names::settingsPage::info.toString());
    nav_.showSettingsSide();
    nav_.openSidePanel();
    save();
    // After a save the editor shows the file again on its tag tab; lyrics just taken stay in view.
    auto* once = new QObject(this);
    // The same one-shot helper shows the lyrics tab again after this save's saveFinished, whatever
    // the outcome.
    connect(this, &TagEditorPage::saveFinished, once, [this, once] {
        once->deleteLater();
        showTab(kLyrics);
    });
    bringWindowToFront(lyricsEdit_->window());
}

// Returns nullptr when there is no tag notebook or it has no parent widget, because the page
// places its strip and save row in that parent.
TagEditorPage* installTagEditor(QObject* owner, TagEditorFrame frame, Navigator& nav) {
    if (!frame.tags || !frame.tags->parentWidget())
        return nullptr;
    return new TagEditorPage(std::move(frame), nav, owner);
}

} // namespace korvex
