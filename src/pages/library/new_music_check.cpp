/*
 * Runs a hidden library comparison in a process of its own: it loads the file-type patterns, reads
 * the stored folder, video, all and media lists, and feeds every file under each existing folder
 * to rescanFolderFile with one shared RescanState. The lists gathered there are copied into
 * members. storeAndHandOff writes them back and starts program_ detached with the argument "ok",
 * but only when musicall_ is not empty. runCheckMusicMode builds the window, runs it and always
 * exits with 0.
 */
#include "pages/library/new_music_check.h"

#include "core/program_folder.h"
#include "library/folder_scan.h"
#include "library/library_files.h"
#include "library/log.h"

#include <QFileInfo>
#include <QProcess>

namespace korvex {

NewMusicCheckWindow::NewMusicCheckWindow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("formcheckmusic"));
    // The default target of the hand-off is this executable; setProgram can replace it before run.
    program_ = ProgramFolder::executable();
}

bool NewMusicCheckWindow::run() {
    hide();
    // Without a "fileformat.ini" the built-in lists stand in (no plug-in formats).
    FileTypePatterns patterns = FileTypePatterns::build({});
    patterns.load(LibraryFile::path(LibraryFile::fileFormat()));
    tests_.setPatterns(patterns);
    // Blank lines in the stored folder list are dropped.
    for (const QString& f : readDetectedList(LibraryFile::path(LibraryFile::findFolder())))
        if (!f.isEmpty())
            folders_.append(f);

    RescanState state;
    state.lists.Videolist = readDetectedList(LibraryFile::path(LibraryFile::video()));
    state.lists.listALL = readUtf16List(LibraryFile::path(LibraryFile::wayAll()));
    const QStringList entries = readUtf16List(LibraryFile::path(LibraryFile::media()));
    // With no stored media entries there is nothing to compare against, so no folder is walked and
    // nothing is written or started.
    if (entries.isEmpty())
        return false;
    for (const QString& line : entries) {
        const QString path = entryPath(line);
        // An entry whose file no longer exists is not counted as known.
        if (!path.isEmpty() && QFileInfo(path).isFile())
            state.known.insert(path); // musiclistway
    }
    // Runs once, after every known path is inserted and before any folder file is tested.
    state.rebuildSets();

    // An exception stops the walk but not the run: whatever the state gathered up to that point is
    // still copied out below and stored.
    try {
        for (const QString& folder : std::as_const(folders_)) {
            // A listed folder that no longer exists is skipped without a message.
            if (!QFileInfo(folder).isDir())
                continue;
            for (const QString& file : walkFolder(folder))
                rescanFolderFile(file, tests_, state);
        }
    } catch (const std::exception& e) {
        qCWarning(lcLibrary) << "new-music check stopped:" << e.what();
    } catch (...) {
        qCWarning(lcLibrary) << "new-music check stopped";
    }
    listALL_ = state.lists.listALL;
    Videolist_ = state.lists.Videolist;
    musicall_ = state.lists.musicall;
    return storeAndHandOff();
}

bool NewMusicCheckWindow::storeAndHandOff() {
    if (musicall_.isEmpty())
        return false; // new videos alone are not announced
    // The writes short-circuit in this order, so if the video list fails, the all and musicall
    // lists are not written and nothing is started.
    const bool ok = writeUtf16List(LibraryFile::path(LibraryFile::video()), Videolist_) &&
                    writeUtf16List(LibraryFile::path(LibraryFile::wayAll()), listALL_) &&
                    writeUtf16List(LibraryFile::path(LibraryFile::musicAll()), musicall_);
    if (!ok) {
        // Announcing files the player could not read back would show an empty notice.
        qCWarning(lcLibrary) << "new-music check: the lists could not be written";
        return false;
    }
    // The new player outlives this process, and with it whatever our standard streams were
    // connected to: a write into a closed pipe would kill it.
    QProcess handOff;
    handOff.setProgram(program_);
    handOff.setArguments({QStringLiteral("ok")});
    handOff.setStandardInputFile(QProcess::nullDevice());
    handOff.setStandardOutputFile(QProcess::nullDevice());
    handOff.setStandardErrorFile(QProcess::nullDevice());
    // startDetached does not wait for the player; it fails only when the process could not be
    // started.
    if (!handOff.startDetached()) {
        qCWarning(lcLibrary) << "new-music check: cannot start" << program_;
        return false;
    }
    return true;
}

int runCheckMusicMode() {
    NewMusicCheckWindow form;
    // The result is not used: the exit code is 0 whether or not new music was found.
    form.run();
    return 0;
}

} // namespace korvex
