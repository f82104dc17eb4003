/*
 * Builds the popup menu menulib, a child of the song list, with its entries in a fixed order. web_
 * holds four entries by index: artist info, Last.fm, YouTube and web search. Every entry acts on
 * the selected rows via SongListPage::selectedRows and rows. Most forward to a hook; the copy runs
 * on a worker guarded by copying_, and the delete runs at once and then drops the rows whose files
 * are gone. updateEntries recomputes each entry's enabled state on selection changes, row changes,
 * popup and setArtistCommands. The dialog function members get default dialogs here and can be
 * replaced afterwards.
 */
#include "pages/library/song_menu.h"

#include "core/lang/interface_texts.h"
#include "pages/library/song_list_page.h"
#include "ui/platform/file_manager.h"
#include "ui/plain_text.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMessageBox>
#include <QTableView>
#include <QtConcurrent/QtConcurrentRun>

namespace korvex {
namespace {
// A message lists at most this many file names; the rest are counted.
constexpr int kNamesShown = 10;
} // namespace

SongMenu::SongMenu(SongListPage& songs, SongMenuHooks hooks, QObject* parent)
    : QObject(parent), songs_(songs), hooks_(std::move(hooks)) {
    // A child of the list, so the menu goes with the window.
    menulib = new QMenu(songs_.view());
    menulib->setObjectName(QStringLiteral("menulib"));
    addToPlaylist_ = addAction("menulibAddToPlaylist", 28);
    selectAll_ = addAction("menulibSelectAll", 346);
    queueNext_ = addAction("menulibQueueNext", 43);
    menulib->addSeparator();
    copyFiles_ = addAction("menulibCopyFiles", 130);
    editTags_ = addAction("menulibEditTags", 123);
    replayGain_ = addAction("menulibReplayGain", 775);
    menulib->addSeparator();
    // The artist information and web entries wait for their online services.
    for (auto [name, text] : {std::pair{"menulibArtistInfo", 124}, std::pair{"menulibLastfm", 246},
                              std::pair{"menulibYouTube", 247}, std::pair{"menulibWebSearch", 150}})
        web_.append(addAction(name, text));
    menulib->addSeparator();
    showInFolder_ = addAction("menulibShowInFolder", 100);
    delete_ = addAction("menulibDelete", 158);

    connect(addToPlaylist_, &QAction::triggered, this, &SongMenu::addToPlaylist);
    connect(selectAll_, &QAction::triggered, this, &SongMenu::selectAll);
    connect(queueNext_, &QAction::triggered, this, &SongMenu::queueNext);
    connect(copyFiles_, &QAction::triggered, this, &SongMenu::copyFiles);
    connect(editTags_, &QAction::triggered, this, &SongMenu::editTags);
    connect(replayGain_, &QAction::triggered, this, &SongMenu::writeReplayGain);
    connect(showInFolder_, &QAction::triggered, this, &SongMenu::showInFolder);
    connect(delete_, &QAction::triggered, this, &SongMenu::deleteFiles);
    // Turns a pointer to a hook member into a slot that passes the first selected row, in list
    // order, to that hook. It does nothing with no selection or an unset hook.
    const auto forFirstRow = [this](std::function<void(const PlaylistRow&)> SongMenuHooks::*hook) {
        return [this, hook] {
            const QList<PlaylistRow> rows = songs_.rows(songs_.selectedRows());
            if (!rows.isEmpty() && hooks_.*hook)
                (hooks_.*hook)(rows.first());
        };
    };
    // Entries 0 and 1 are connected in setArtistCommands instead.
    connect(web_[2], &QAction::triggered, this, forFirstRow(&SongMenuHooks::youTube));
    connect(web_[3], &QAction::triggered, this, forFirstRow(&SongMenuHooks::webSearch));

    // Entries follow the selection, so their shortcuts and the menu agree at any time.
    connect(songs_.view()->selectionModel(), &QItemSelectionModel::selectionChanged, this, &SongMenu::updateEntries);
    connect(&songs_, &SongListPage::rowsChanged, this, &SongMenu::updateEntries);

    QWidget* window = songs_.view()->window();
    // chooseFolder and confirm look up the list's window at each call, whereas showMessage keeps
    // the window found at construction.
    chooseFolder = [this] { return QFileDialog::getExistingDirectory(songs_.view()->window(), itext(29)); };
    confirm = [this](const QString& question) {
        // No is the default button, so pressing Enter does not delete.
        return plainMessage(songs_.view()->window(), QMessageBox::Question, itext(158), question,
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    };
    showMessage = [window](const QString& text) { plainMessage(window, QMessageBox::Warning, QStringLiteral("Korvex"), text); };
    openFolderOf = [](const QString& path) { return showInFileManager(path); };
    // Sets the states for the start, when nothing is selected.
    updateEntries();
}

QAction* SongMenu::addAction(const char* name, int text) {
    QAction* a = menulib->addAction(itext(text));
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

void SongMenu::updateEntries() {
    // At least one selected row.
    const bool any = !songs_.selectedRows().isEmpty();
    addToPlaylist_->setEnabled(any && hooks_.addToPlaylist);
    // Select all needs rows, not a selection.
    selectAll_->setEnabled(songs_.view()->model()->rowCount() > 0);
    queueNext_->setEnabled(any && hooks_.queueNext);
    // Stays off while copying_ is set, so only one copy runs at a time.
    copyFiles_->setEnabled(any && !copying_);
    editTags_->setEnabled(any && hooks_.editTags);
    replayGain_->setEnabled(any && hooks_.writeReplayGain);
    // Artist information and the Last.fm site come from the chart pages, YouTube and the web
    // search from the hub; each entry is on once its page is there.
    web_[0]->setEnabled(any && artistInfo_);
    web_[1]->setEnabled(any && artistSite_);
    web_[2]->setEnabled(any && hooks_.youTube);
    web_[3]->setEnabled(any && hooks_.webSearch);
    showInFolder_->setEnabled(any);
    delete_->setEnabled(any);
}

void SongMenu::setArtistCommands(std::function<void(const QString&)> info,
                                 std::function<void(const QString&)> site) {
    artistInfo_ = std::move(info);
    artistSite_ = std::move(site);
    const auto artistOf = [this](const std::function<void(const QString&)>& command) {
        const QList<int> rows = songs_.selectedRows();
        if (command && !rows.isEmpty())
            command(songs_.rows({rows.front()}).value(0).artist);
    };
    connect(web_[0], &QAction::triggered, this, [this, artistOf] { artistOf(artistInfo_); });
    connect(web_[1], &QAction::triggered, this, [this, artistOf] { artistOf(artistSite_); });
    updateEntries();
}

void SongMenu::popup(const QPoint& globalPos) {
    updateEntries();
    menulib->popup(globalPos);
}

QStringList SongMenu::selectedPaths() const {
    QStringList paths;
    for (const PlaylistRow& r : songs_.rows(songs_.selectedRows()))
        paths.append(r.path);
    // A line listed twice is one file.
    paths.removeDuplicates();
    return paths;
}

QString SongMenu::failureText(int caption, const QStringList& failed) const {
    QStringList names;
    // Names only, no folders. For example: 13 failed files show 10 names and then "… (+3)".
    for (const QString& p : failed.mid(0, kNamesShown))
        names.append(QFileInfo(p).fileName());
    QString text = itext(caption) + QStringLiteral(":\n") + names.join(u'\n');
    if (failed.size() > kNamesShown)
        text += QStringLiteral("\n… (+") + QString::number(failed.size() - kNamesShown) + u')';
    return text;
}

void SongMenu::addToPlaylist() {
    const QList<PlaylistRow> rows = songs_.rows(songs_.selectedRows());
    if (!rows.isEmpty() && hooks_.addToPlaylist)
        hooks_.addToPlaylist(rows);
}

void SongMenu::selectAll() {
    songs_.view()->selectAll();
}

void SongMenu::queueNext() {
    const QList<PlaylistRow> rows = songs_.rows(songs_.selectedRows());
    if (!rows.isEmpty() && hooks_.queueNext)
        hooks_.queueNext(rows);
}

void SongMenu::copyFiles() {
    const QStringList paths = selectedPaths();
    // Checked again here, besides the entry's state, because the slot can also be called directly.
    if (paths.isEmpty() || copying_)
        return;
    const QString folder = chooseFolder ? chooseFolder() : QString();
    // A cancelled folder dialog returns an empty path and nothing is copied.
    if (folder.isEmpty())
        return;
    // Set before the worker starts and cleared in the finished handler, which runs on this
    // object's thread.
    copying_ = true;
    // Large files would hold the window still; the copy runs on a worker and reports here.
    auto* watcher = new QFutureWatcher<FileBatchResult>(this);
    connect(watcher, &QFutureWatcher<FileBatchResult>::finished, this, [this, watcher] {
        const FileBatchResult result = watcher->result();
        // The watcher belongs to this object and is released once its one result is read.
        watcher->deleteLater();
        copying_ = false;
        if (!result.failed.isEmpty() && showMessage)
            showMessage(failureText(130, result.failed));
        Q_EMIT copyFinished(result);
    });
    // The paths and folder are captured by value for the worker.
    watcher->setFuture(QtConcurrent::run([paths, folder] { return copyFilesInto(paths, folder); }));
}

void SongMenu::writeReplayGain() {
    const QStringList paths = selectedPaths();
    if (!paths.isEmpty() && hooks_.writeReplayGain)
        hooks_.writeReplayGain(paths);
}

void SongMenu::editTags() {
    const QStringList paths = selectedPaths();
    if (!paths.isEmpty() && hooks_.editTags)
        hooks_.editTags(paths.first());
}

void SongMenu::showInFolder() {
    const QStringList paths = selectedPaths();
    if (paths.isEmpty())
        return;
    // An unset openFolderOf does nothing; a false result shows the file's name under caption 100.
    if (openFolderOf && !openFolderOf(paths.first()) && showMessage)
        showMessage(failureText(100, {paths.first()}));
}

void SongMenu::deleteFiles() {
    const QStringList paths = selectedPaths();
    // No confirm function means no deletion.
    if (paths.isEmpty() || !confirm || !confirm(itext(189) + u'?'))
        return;
    // releaseFile, which may be unset, is passed along so the playing file can be stopped before
    // it is removed.
    const FileBatchResult result = korvex::deleteFiles(paths, hooks_.releaseFile);
    // Rows are dropped by checking the disk, not by result.done, so any row whose file is gone
    // leaves, including one removed elsewhere.
    songs_.dropRowsWithoutFile();
    if (!result.failed.isEmpty() && showMessage)
        showMessage(failureText(158, result.failed));
    // Emitted only when at least one file was deleted.
    if (!result.done.isEmpty())
        Q_EMIT filesDeleted(result.done);
}

} // namespace korvex
