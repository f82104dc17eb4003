#include "pages/library/folder_page.h"

#include "core/lang/interface_texts.h"
#include "library/library_model.h"
#include "ui/notebook_pages.h"
#include "ui/ui_names.h"

#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace korvex {

FolderPage::FolderPage(LibraryFrame frame, QWidget* page, LibraryModel& model, Navigator& navigator,
                       FolderPageHooks hooks, QObject* parent)
    : QObject(parent), frame_(std::move(frame)), page_(page), model_(model), navigator_(navigator),
      hooks_(std::move(hooks)) {
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(8, 6, 8, 8);
    col->setSpacing(6);

    caption_ = new QLabel(page);
    caption_->setTextFormat(Qt::PlainText); // a folder name
    caption_->setObjectName(QStringLiteral("FolderCaption"));
    caption_->setWordWrap(true);

    // Directories only, loaded as the user opens them; the whole file system is reachable.
    folders_ = new QFileSystemModel(this);
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    folders_->setReadOnly(true);
    folderTree = new QTreeView(page);
    folderTree->setObjectName(QStringLiteral("ShellTreeView1"));
    folderTree->setModel(folders_);
    for (int c = 1; c < folders_->columnCount(); ++c)
        folderTree->hideColumn(c);
    folderTree->setHeaderHidden(true);
    folderTree->setSelectionMode(QAbstractItemView::SingleSelection);
    folderTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    folderTree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    connect(folders_, &QFileSystemModel::directoryLoaded, this, &FolderPage::keepChoiceInView);
    connect(folders_, &QAbstractItemModel::layoutChanged, this, &FolderPage::keepChoiceInView);
    folderTree->viewport()->installEventFilter(this);
    treeViewport_ = folderTree->viewport();
    connect(folderTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { caption_->setText(QDir::toNativeSeparators(selectedFolder())); });

    auto* buttons = new QHBoxLayout;
    scanButton = new QPushButton(itext(103), page);
    scanButton->setObjectName(QStringLiteral("Button24"));
    desktopButton = new QToolButton(page);
    desktopButton->setObjectName(QStringLiteral("SpeedButton688"));
    desktopButton->setText(itext(279));
    closeButton = new QToolButton(page);
    closeButton->setObjectName(QStringLiteral("SpeedButton27"));
    closeButton->setText(itext(284));
    buttons->addWidget(scanButton);
    buttons->addWidget(desktopButton);
    buttons->addStretch(1);
    buttons->addWidget(closeButton);

    col->addWidget(caption_);
    col->addWidget(folderTree, 1);
    col->addLayout(buttons);

    connect(scanButton, &QAbstractButton::clicked, this, &FolderPage::scan);
    connect(closeButton, &QAbstractButton::clicked, this, &FolderPage::close);
    connect(desktopButton, &QAbstractButton::clicked, this, &FolderPage::goToDesktop);
    connect(&model_, &LibraryModel::folderPageBuilt, this, &FolderPage::folderScanBuilt);
    // The library settings page's full scan leaves the folder page first; `pressed` comes
    // before the page's own click handler starts the scan.
    if (hooks_.fullScan)
        connect(hooks_.fullScan, &QAbstractButton::pressed, this, &FolderPage::close);

    // The tree starts reading the disk when the page is first shown, not at the player's start.
    page_->installEventFilter(this);
}

void FolderPage::startBrowsing() {
    if (browsing_)
        return;
    browsing_ = true;
    folders_->setRootPath(QDir::rootPath());
    const QString wanted = wanted_;
    wanted_.clear();
    if (wanted.isEmpty() || !moveTo(wanted))
        moveTo(QDir::homePath());
}

QString FolderPage::selectedFolder() const {
    if (!browsing_)
        return wanted_.isEmpty() ? QDir::homePath() : wanted_; // where the tree opens
    const QModelIndex current = folderTree->currentIndex();
    return current.isValid() ? folders_->filePath(current) : QString();
}

bool FolderPage::selectFolder(const QString& folder) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    if (!browsing_) {
        // The tree reads and watches the disk only once the page is shown: a file handed in
        // at the start must not leave the player watching its folder and every parent.
        wanted_ = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
        return true;
    }
    return moveTo(folder);
}

bool FolderPage::moveTo(const QString& folder) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    const QModelIndex index =
        folders_->index(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    if (!index.isValid())
        return false;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        folderTree->expand(p);
    folderTree->setCurrentIndex(index);
    folderTree->scrollTo(index, QAbstractItemView::PositionAtCenter);
    keepInView_ = folders_->filePath(index);
    keepInViewUntil_ = QDateTime::currentMSecsSinceEpoch() + 3000;
    return true;
}

void FolderPage::keepChoiceInView() {
    if (keepInView_.isEmpty())
        return;
    if (QDateTime::currentMSecsSinceEpoch() > keepInViewUntil_ ||
        folders_->filePath(folderTree->currentIndex()) != keepInView_) {
        keepInView_.clear();
        return;
    }
    // After the model has placed the new rows.
    QTimer::singleShot(0, this, [this] {
        if (!keepInView_.isEmpty())
            folderTree->scrollTo(folderTree->currentIndex(), QAbstractItemView::PositionAtCenter);
    });
}

bool FolderPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == page_ && event->type() == QEvent::Show)
        startBrowsing();
    if (watched == treeViewport_ &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel))
        keepInView_.clear();
    return QObject::eventFilter(watched, event);
}

void FolderPage::scan() {
    const QString folder = selectedFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir() || model_.busy())
        return;
    const bool before = folderScanShown_;
    folderScanShown_ = true;
    if (!model_.scanLibrary(folder)) {
        folderScanShown_ = before;
        return;
    }
    const QString found = itext(104);
    navigator_.setHeaderTitle(found);
    caption_->setText(found);
    if (frame_.notice)
        frame_.notice->hide();
    navigator_.closeSidePanel();
}

void FolderPage::close() {
    if (!folderScanShown())
        return;
    // The browsed folder's files replaced the library's lists; the stored ones come back.
    model_.loadLibraryLists();
    // The library mode first: the all-songs page then reads the stored library.
    folderScanShown_ = false;
    if (hooks_.openAllSongs)
        hooks_.openAllSongs();
}

void FolderPage::folderScanBuilt() {
    // Closed while the scan ran: its result replaced the lists and the song page once more.
    if (folderScanShown())
        return;
    model_.loadLibraryLists();
    if (hooks_.openAllSongs)
        hooks_.openAllSongs();
}

void FolderPage::goToDesktop() {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!selectFolder(desktop))
        selectFolder(QDir::homePath());
}

FolderPage* installFolderPage(QMainWindow* window, const LibraryFrame& frame, LibraryModel& model,
                              Navigator& navigator, FolderPageHooks hooks) {
    QWidget* page = notebookPage(frame.side, names::sidePage::folder);
    if (!page)
        return nullptr;
    return new FolderPage(frame, page, model, navigator, std::move(hooks), window);
}

} // namespace korvex
