/*
 * Builds the library's video page inside its notebook page: a list view in icon mode over
 * VideoGridModel and VideoGridDelegate, fed by a VideoThumbLoader, with a context menu whose
 * actions work on the single selected tile. Host behaviour comes through VideoPageHooks; the
 * constructor fills in the dialog-based hooks left empty, while the other hooks stay optional and
 * are tested before each call. `open` reloads the grid from "video.list"; a copy runs on the
 * global thread pool.
 */
#include "pages/library/video_grid_page.h"

#include "core/lang/interface_texts.h"
#include "library/library_files.h"
#include "library/log.h"
#include "pages/library/file_work.h"
#include "pages/library/video_grid_delegate.h"
#include "pages/library/video_grid_files.h"
#include "pages/library/video_grid_model.h"
#include "pages/library/video_thumb_cache.h"
#include "pages/library/video_thumb_loader.h"
#include "playlists/playlist_line.h"
#include "ui/notebook_pages.h"
#include "ui/platform/file_manager.h"
#include "ui/ui_names.h"
#include "ui/plain_text.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QThreadPool>
#include <QVBoxLayout>

namespace korvex {
namespace {

QAction* menuAction(QMenu* menu, const char* name, const QString& text) {
    QAction* a = menu->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

} // namespace

VideoGridPage::VideoGridPage(QMainWindow* window, LibraryFrame frame, QWidget* page,
                             Navigator& navigator, VideoPageHooks hooks, const QString& cacheFolder,
                             QObject* parent)
    : QObject(parent), window_(window), frame_(std::move(frame)), navigator_(navigator),
      hooks_(std::move(hooks)) {
    // After these four defaults, chooseFolder, confirm, report and showInFolder are always set, so
    // the slots below call them without a check.
    if (!hooks_.chooseFolder)
        hooks_.chooseFolder = [this](const QString& caption) {
            return QFileDialog::getExistingDirectory(window_, caption);
        };
    if (!hooks_.confirm)
        hooks_.confirm = [this](const QString& question) {
            return plainMessage(window_, QMessageBox::Question, QString(), question,
                                         QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
        };
    if (!hooks_.report)
        hooks_.report = [this](const QString& message) {
            plainMessage(window_, QMessageBox::Warning, QString(), message);
        };
    if (!hooks_.showInFolder)
        hooks_.showInFolder = [](const QString& path) { showInFileManager(path); };

    // The loader makes pictures at the delegate's box size, into the given cache folder or into
    // the default one when it is empty.
    loader_ = new VideoThumbLoader(
        VideoThumbCache(cacheFolder.isEmpty() ? VideoThumbCache::defaultFolder() : cacheFolder),
        QSize(VideoGridDelegate::kBox, VideoGridDelegate::kBox), this);
    model_ = new VideoGridModel(loader_, this);

    tileView = new QListView(page);
    tileView->setObjectName(QStringLiteral("ImageEnMView2"));
    tileView->setViewMode(QListView::IconMode);
    tileView->setMovement(QListView::Static);
    tileView->setResizeMode(QListView::Adjust);
    // Uniform sizes let the view take one sizeHint for every tile instead of asking per row;
    // Adjust lays the tiles out again when the view is resized.
    tileView->setUniformItemSizes(true);
    tileView->setSpacing(4);
    tileView->setSelectionMode(QAbstractItemView::SingleSelection);
    tileView->setFrameShape(QFrame::NoFrame);
    tileView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    tileView->setContextMenuPolicy(Qt::CustomContextMenu);
    // Colours: the look's list colours.
    tileView->setItemDelegate(new VideoGridDelegate(tileView));
    tileView->setModel(model_);
    // Mouse presses reach the viewport and key presses reach the view itself, so the filter
    // watches both; gridViewport_ is kept so eventFilter can tell them apart.
    tileView->viewport()->installEventFilter(this);
    gridViewport_ = tileView->viewport();
    tileView->installEventFilter(this);
    // A page without a layout gets one with no margins, so the grid fills it.
    if (!page->layout()) {
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
    }
    page->layout()->addWidget(tileView);

    connect(tileView, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid() && hooks_.playVideos)
            hooks_.playVideos(model_->paths(), i.row());
    });
    buildMenu();
    // A right click on a tile selects it first, so the menu's actions work on that tile; on empty
    // space the selection stays as it was.
    connect(tileView, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex i = tileView->indexAt(at);
        if (i.isValid())
            selectRow(i.row());
        videomenulist->popup(tileView->viewport()->mapToGlobal(at));
    });
    // Selection changes, resets and removals all change whether a tile is selected, which decides
    // whether the actions are enabled.
    connect(tileView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &VideoGridPage::updateActions);
    connect(model_, &QAbstractItemModel::modelReset, this, &VideoGridPage::updateActions);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, &VideoGridPage::updateActions);
    updateActions();
}

void VideoGridPage::buildMenu() {
    videomenulist = new QMenu(tileView);
    videomenulist->setObjectName(QStringLiteral("videomenulist"));
    actPlay_ = menuAction(videomenulist, "videomenulistPlay", itext(24));
    actQueue_ = menuAction(videomenulist, "videomenulistQueue", itext(43));
    actAddToPlaylist_ = menuAction(videomenulist, "videomenulistAddToPlaylist", itext(28));
    videomenulist->addSeparator();
    actCopy_ = menuAction(videomenulist, "videomenulistCopy", itext(130));
    actShow_ = menuAction(videomenulist, "videomenulistShow", itext(100));
    videomenulist->addSeparator();
    actDelete_ = menuAction(videomenulist, "videomenulistDelete", itext(158));
    connect(actPlay_, &QAction::triggered, this, &VideoGridPage::playSelected);
    connect(actQueue_, &QAction::triggered, this, &VideoGridPage::queueSelected);
    connect(actAddToPlaylist_, &QAction::triggered, this, &VideoGridPage::addSelectedToPlaylist);
    connect(actCopy_, &QAction::triggered, this, &VideoGridPage::copySelected);
    connect(actShow_, &QAction::triggered, this, &VideoGridPage::showSelectedInFolder);
    connect(actDelete_, &QAction::triggered, this, &VideoGridPage::deleteSelected);
}

void VideoGridPage::updateActions() {
    // Each action needs a selected tile; those that go through an optional hook also need that
    // hook.
    const bool any = selectedRow() >= 0;
    actPlay_->setEnabled(any && static_cast<bool>(hooks_.playVideos));
    actQueue_->setEnabled(any && static_cast<bool>(hooks_.queueNext));
    // Stays off until the playlists offer their side page.
    actAddToPlaylist_->setEnabled(any && static_cast<bool>(hooks_.addToPlaylist));
    actCopy_->setEnabled(any);
    actShow_->setEnabled(any);
    actDelete_->setEnabled(any);
}

void VideoGridPage::open() {
    // Leaving a folder-page scan first, as the close button of that page does.
    if (hooks_.leaveFolderScan)
        hooks_.leaveFolderScan();
    // The old tiles go before the page is shown; setPaths also resets the loader and drops the
    // in-memory pictures.
    model_->setPaths({});
    selectNotebookPage(frame_.library, names::libraryPage::video);
    selectNotebookPage(frame_.main, names::mainPage::lib);
    navigator_.setHeaderTitle(
        frame_.videos && !frame_.videos->text().isEmpty() ? frame_.videos->text() : itext(18));
    // Reversed and filtered by videoGridPaths: the last line of the list becomes the first tile,
    // and lines of missing files get no tile.
    model_->setPaths(videoGridPaths(readUtf16List(LibraryFile::path(LibraryFile::video()))));
    navigator_.closeSidePanel();
}

QStringList VideoGridPage::paths() const {
    return model_->paths();
}

int VideoGridPage::selectedRow() const {
    // The view allows a single selection, so the first index is the selected tile; -1 when nothing
    // is selected.
    const QModelIndexList rows = tileView->selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void VideoGridPage::selectRow(int row) {
    const QModelIndex i = model_->index(row, 0);
    if (!i.isValid())
        return;
    tileView->setCurrentIndex(i);
    tileView->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect);
    tileView->scrollTo(i);
}

QString VideoGridPage::selectedPath() const {
    const int row = selectedRow();
    // value() gives an empty string for a row past the end, and every caller treats that as no
    // selection.
    return row >= 0 ? model_->paths().value(row) : QString();
}

void VideoGridPage::playSelected() {
    const int row = selectedRow();
    if (row >= 0 && hooks_.playVideos)
        hooks_.playVideos(model_->paths(), row);
}

void VideoGridPage::queueSelected() {
    const QString path = selectedPath();
    if (!path.isEmpty() && hooks_.queueNext)
        hooks_.queueNext({path});
}

void VideoGridPage::addSelectedToPlaylist() {
    const QString path = selectedPath();
    if (!path.isEmpty() && hooks_.addToPlaylist)
        hooks_.addToPlaylist({path});
}

void VideoGridPage::copySelected() {
    const QString path = selectedPath();
    if (path.isEmpty())
        return;
    const QString folder = hooks_.chooseFolder(itext(29));
    if (folder.isEmpty())
        return;
    // The copy runs on the global pool and its result is posted to the application object's
    // thread; the QPointer turns null if the page is destroyed in the meantime, and the result is
    // then dropped.
    QPointer<VideoGridPage> self(this);
    QThreadPool::globalInstance()->start([self, path, folder] {
        const QString target = copyFileInto(path, folder);
        QMetaObject::invokeMethod(qApp, [self, path, folder, target] {
            if (!self)
                return;
            // An empty target means the copy failed: the user is told, and copyFinished still goes
            // out with the empty target.
            if (target.isEmpty())
                self->hooks_.report(itext(130) + QStringLiteral(": ") + pathFileName(path) +
                                    QStringLiteral(" \u2192 ") + folder);
            Q_EMIT self->copyFinished(path, target);
        });
    });
}

void VideoGridPage::showSelectedInFolder() {
    const QString path = selectedPath();
    if (!path.isEmpty())
        hooks_.showInFolder(path);
}

void VideoGridPage::deleteSelected() {
    const int row = selectedRow();
    // Nothing happens without a selection or when the user declines.
    if (row < 0 || !hooks_.confirm(itext(189) + u'?'))
        return;
    const QString path = model_->paths().value(row);
    if (hooks_.releaseIfPlaying)
        hooks_.releaseIfPlaying(path);
    // A file that cannot be deleted stays in the grid and in the list.
    if (!deleteFileForce(path))
        return;
    model_->removeTile(row);
    // video.list is rewritten only when the folder page is not open; a failed rewrite is only
    // logged, and the tile stays removed.
    const bool folderPage = hooks_.folderPageOpen && hooks_.folderPageOpen();
    if (!folderPage && !removeFromVideoList(path))
        qCWarning(lcLibrary) << "video.list could not be rewritten after a delete";
}

bool VideoGridPage::eventFilter(QObject* watched, QEvent* event) {
    // A press on the tiles closes the side panel; the event is not consumed, so selection still
    // happens.
    if (watched == gridViewport_ && event->type() == QEvent::MouseButtonPress)
        navigator_.closeSidePanel();
    // Enter on a tile plays it, as a double click does.
    if (watched == tileView && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter is consumed only when a tile is selected; otherwise it goes on to the view.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && selectedRow() >= 0) {
            playSelected();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

VideoGridPage* installVideoGridPage(QMainWindow* window, const LibraryFrame& frame,
                                    Navigator& navigator, VideoPageHooks hooks) {
    // No video page in the library notebook means no grid, and the call returns nullptr.
    QWidget* page = notebookPage(frame.library, names::libraryPage::video);
    if (!page)
        return nullptr;
    // Parented to the window; the empty cache folder selects the default one.
    auto* grid = new VideoGridPage(window, frame, page, navigator, std::move(hooks), {}, window);
    // Both frame.videos and frame.musicVideos open the grid; a missing button is skipped.
    for (QAbstractButton* b : {frame.videos, frame.musicVideos})
        if (b)
            QObject::connect(b, &QAbstractButton::clicked, grid, &VideoGridPage::open);
    return grid;
}

} // namespace korvex
