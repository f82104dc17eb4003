/*
 * Keeps each playlist as a ".zpl" file in one folder and lets callers name playlists without
 * regard to letter case. Most name-based operations first resolve the stored spelling through
 * existingName, which lists the folder through playlistFiles, and only then build a path with
 * pathOf, so every lookup reads the directory. Names are checked with checkPlaylistName before any
 * path is built, because pathOf takes the name as it is. Writes go through writePlaylistFile or
 * replaceFileWithCopy.
 */
#include "playlists/playlist_store.h"

#include "core/program_folder.h"
#include "core/regular_file.h"
#include "core/text_file.h"
#include "playlists/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korvex {

namespace {

const QString kExtension = QStringLiteral(".zpl");

// The extension is matched with a case-insensitive suffix test, not a name filter. A file named
// just ".zpl" is skipped, because chopping the extension would leave an empty playlist name.
// Sorting by name ignoring case sets the order that names() returns.
QFileInfoList playlistFiles(const QString& folder) {
    // Lists made on Windows may carry ".ZPL".
    QFileInfoList result;
    const QFileInfoList all = QDir(folder).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : all)
        if (info.fileName().endsWith(kExtension, Qt::CaseInsensitive) && info.fileName().size() > kExtension.size())
            result.append(info);
    return result;
}

} // namespace

// When readTextFile fails, the default PlaylistFile comes back, with no rows and UTF-16 LE. A
// missing file and an empty file therefore look the same to callers.
PlaylistFile readPlaylistFile(const QString& path) {
    PlaylistFile file;
    TextList list;
    if (readTextFile(path, list)) {
        file.rows = rowsFromLines(list.lines);
        file.encoding = list.encoding;
    }
    return file;
}

bool writePlaylistFile(const QString& path, const QList<PlaylistRow>& rows, TextEncoding encoding) {
    if (encoding == TextEncoding::Legacy)
        encoding = TextEncoding::Utf16LE;
    QString error;
    // The failure is only logged; callers turn the false into StoreResult::Failed.
    if (!writeTextFile(path, linesFromRows(rows), encoding, &error)) {
        qCWarning(lcPlaylists) << "cannot write playlist" << path << error;
        return false;
    }
    return true;
}

bool replaceFileWithCopy(const QString& source, const QString& target) {
    QByteArray bytes;
    // When the source cannot be read within kMaxTextFileBytes, the function returns before the
    // target is touched.
    if (!readRegularFile(source, kMaxTextFileBytes, bytes))
        return false;
    return writeFileAtomic(target, bytes);
}

// An empty folder selects "PlayLists" in the program folder. One trailing "/" is chopped so that
// folder_ + "/" + name gives a single separator: "/x/PlayLists/" and "Rock" become
// "/x/PlayLists/Rock.zpl".
PlaylistStore::PlaylistStore(QString folder)
    : folder_(folder.isEmpty() ? ProgramFolder::file(QStringLiteral("PlayLists")) : std::move(folder)) {
    if (folder_.endsWith(u'/'))
        folder_.chop(1);
}

QStringList PlaylistStore::names() const {
    QStringList names;
    for (const QFileInfo& info : playlistFiles(folder_))
        names.append(info.fileName().chopped(kExtension.size()));
    return names;
}

// Walks names() in sorted order and returns the first match that ignores case. If both "Rock.zpl"
// and "ROCK.zpl" exist on a case-sensitive disk, the one that sorts first wins.
QString PlaylistStore::existingName(const QString& name) const {
    for (const QString& existing : names())
        if (existing.compare(name, Qt::CaseInsensitive) == 0)
            return existing;
    return {};
}

QString PlaylistStore::pathOf(const QString& name) const {
    // The name as written is the usual case: one look, no walk over the folder.
    const QString exact = folder_ + u'/' + name + kExtension;
    if (QFileInfo(exact).isFile())
        return exact;
    for (const QFileInfo& info : playlistFiles(folder_))
        if (info.fileName().chopped(kExtension.size()).compare(name, Qt::CaseInsensitive) == 0)
            return info.filePath();
    // An unknown name still gets a path, which create, write and copyIn use for the new file.
    return folder_ + u'/' + name + kExtension;
}

// Unsafe and TooLong both become UnsafeName. The folder is only searched once the name passes.
StoreResult PlaylistStore::checkNewName(const QString& name) const {
    switch (checkPlaylistName(name)) {
    case PlaylistNameCheck::Empty:
        return StoreResult::EmptyName;
    case PlaylistNameCheck::Unsafe:
    case PlaylistNameCheck::TooLong:
        return StoreResult::UnsafeName;
    case PlaylistNameCheck::Ok:
        break;
    }
    return exists(name) ? StoreResult::NameExists : StoreResult::Ok;
}

StoreResult PlaylistStore::create(const QString& name) {
    const StoreResult check = checkNewName(name);
    if (check != StoreResult::Ok)
        return check;
    // The result of mkpath is not checked; if the folder cannot be made, the write below fails and
    // Failed is returned.
    QDir().mkpath(folder_);
    return writePlaylistFile(pathOf(name), {}) ? StoreResult::Ok : StoreResult::Failed;
}

StoreResult PlaylistStore::rename(const QString& oldName, const QString& newName) {
    const QString current = existingName(oldName);
    if (current.isEmpty())
        return StoreResult::NotFound;
    StoreResult check = checkNewName(newName);
    // Renaming "rock" to "Rock" makes checkNewName answer NameExists, because the match is the
    // list itself. A change of case alone is therefore let through.
    const bool caseOnly = current.compare(newName, Qt::CaseInsensitive) == 0;
    if (check == StoreResult::NameExists && caseOnly)
        check = StoreResult::Ok;
    if (check != StoreResult::Ok)
        return check;
    if (current == newName)
        return StoreResult::Ok;
    const QString from = pathOf(current);
    // The target is built directly, not through pathOf. For a change of case only, pathOf(newName)
    // would find the old file and return its path.
    const QString to = folder_ + u'/' + newName + kExtension;
    if (caseOnly) {
        // Case-insensitive file systems refuse a direct move onto the same file.
        const QString step = folder_ + QStringLiteral("/.renaming-") + newName + kExtension;
        if (!QFile::rename(from, step))
            return StoreResult::Failed;
        if (!QFile::rename(step, to)) {
            QFile::rename(step, from);
            return StoreResult::Failed;
        }
        return StoreResult::Ok;
    }
    // Here newName matches no existing list, since checkNewName refused existing names.
    // QFile::rename also does not overwrite an existing target.
    return QFile::rename(from, to) ? StoreResult::Ok : StoreResult::Failed;
}

StoreResult PlaylistStore::remove(const QString& name) {
    const QString current = existingName(name);
    if (current.isEmpty())
        return StoreResult::NotFound;
    return QFile::remove(pathOf(current)) ? StoreResult::Ok : StoreResult::Failed;
}

// Each file keeps its own file name, including the case of its extension. The target folder is not
// created here. A failed copy is reported by playlist name, without the extension.
int PlaylistStore::exportAll(const QString& folder, QStringList* failed) const {
    int copied = 0;
    for (const QFileInfo& info : playlistFiles(folder_)) {
        if (replaceFileWithCopy(info.filePath(), QDir(folder).filePath(info.fileName())))
            ++copied;
        else if (failed)
            failed->append(info.fileName().chopped(kExtension.size()));
    }
    return copied;
}

// An unknown name gives an empty PlaylistFile.
PlaylistFile PlaylistStore::read(const QString& name) const {
    const QString current = existingName(name);
    if (current.isEmpty())
        return {};
    return readPlaylistFile(pathOf(current));
}

StoreResult PlaylistStore::write(const QString& name, const QList<PlaylistRow>& rows) {
    if (checkPlaylistName(name) != PlaylistNameCheck::Ok)
        return StoreResult::UnsafeName;
    QDir().mkpath(folder_);
    const QString current = existingName(name);
    // The old file is read only to learn its encoding, so a list read as UTF-8 is written back as
    // UTF-8. A file that cannot be read falls back to UTF-16 LE.
    TextEncoding encoding = TextEncoding::Utf16LE;
    if (!current.isEmpty()) {
        TextList old;
        if (readTextFile(pathOf(current), old))
            encoding = old.encoding;
    }
    // Using the stored spelling makes writing "rock" replace "Rock.zpl" instead of adding a second
    // file on a case-sensitive disk.
    const QString path = current.isEmpty() ? pathOf(name) : pathOf(current);
    return writePlaylistFile(path, rows, encoding) ? StoreResult::Ok : StoreResult::Failed;
}

StoreResult PlaylistStore::copyIn(const QString& sourceFile, const QString& name) {
    if (checkPlaylistName(name) != PlaylistNameCheck::Ok)
        return StoreResult::UnsafeName;
    if (!QFileInfo(sourceFile).isFile())
        return StoreResult::NotFound;
    QDir().mkpath(folder_);
    const QString current = existingName(name);
    const QString path = current.isEmpty() ? pathOf(name) : pathOf(current);
    // The source bytes are copied as they are, without being parsed or re-encoded.
    return replaceFileWithCopy(sourceFile, path) ? StoreResult::Ok : StoreResult::Failed;
}

} // namespace korvex
