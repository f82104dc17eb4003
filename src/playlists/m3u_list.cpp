/*
 * Keeps a list's entries as three parallel string lists (path, title, duration) that every edit
 * changes together, so one index names one entry in all three. Loading and single adds go through
 * the M3U parser with the list's environment, which resolves each path and reads its title and
 * duration. Saving writes each entry back as an "#EXTINF:" line followed by a path relative to the
 * list file. temp_ holds raw lines only during a load or save and is emptied afterwards. Edits end
 * in Update, which emits entriesChanged, unless the caller passes update = false to batch several
 * of them.
 */
#include "playlists/m3u_list.h"

#include "core/fields.h"
#include "core/text_file.h"
#include "playlists/log.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <numeric>

namespace korvex {

M3uList::M3uList(M3UEnvironment env, QObject* parent) : QObject(parent), env_(std::move(env)) {}

void M3uList::LoadFromFile(const QString& fileName) {
    if (!QFileInfo(fileName).isFile())
        throw M3UError(QStringLiteral("Error : M3U LoadFromFile - File is not Exists\r") +
                       fileName);
    // Clears without notifying, so the single Update at the end reports the whole load as one
    // change.
    Clear(false);
    TextList list;
    readTextFile(fileName, list);
    temp_ = list.lines;
    loadedEncoding_ = list.encoding;
    loaded_ = true;
    Q_EMIT loadStarting();
    // The absolute path lets relative entries resolve against the list's folder whatever the
    // working directory is.
    const QString m3uPath = QFileInfo(fileName).absoluteFilePath();
    for (const M3UEntry& entry : parseM3uBody(temp_, m3uPath, MaxLengthArtist, env_))
        append(entry);
    temp_.clear();
    // After a load the insertion mark points at the first entry, or is -1 for an empty list.
    lastInsertIndex_ = files_.isEmpty() ? -1 : 0;
    Update();
}

bool M3uList::SaveToFile(const QString& fileName, QString* error) {
    temp_.clear();
    temp_.append(QStringLiteral("#EXTM3U"));
    const QString m3uPath = QFileInfo(fileName).absoluteFilePath();
    for (int i = 0; i < count(); ++i) {
        // A path with a line break would split into two lines on reading, so the entry is left out
        // of the file instead.
        if (HoldsLineBreak(files_[i])) {
            qCWarning(lcPlaylists)
                << "not stored in the M3U list, its path holds a line break:" << files_[i];
            continue;
        }
        temp_.append(QStringLiteral("#EXTINF:") + StripLineBreaks(durations_[i]) + u',' +
                     StripLineBreaks(titles_[i]));
        // A file that is missing now (an unplugged drive) keeps its path: dropping it would
        // lose the entry for good.
        temp_.append(relativeM3uPath(m3uPath, files_[i]));
    }
    // Example: a list never loaded and saved as "x.m3u8" is written as UTF-8, and as "x.m3u" as
    // UTF-16LE; a loaded list in a legacy code page is written back as UTF-16LE.
    TextEncoding encoding = loadedEncoding_;
    if (!loaded_)
        encoding = fileName.endsWith(QLatin1String(".m3u8"), Qt::CaseInsensitive)
                       ? TextEncoding::Utf8
                       : TextEncoding::Utf16LE;
    if (encoding == TextEncoding::Legacy)
        encoding = TextEncoding::Utf16LE;
    const bool ok = writeTextFile(fileName, temp_, encoding, error);
    temp_.clear();
    return ok;
}

// Parses one path as a one-line body with no list file, so only absolute paths or paths relative
// to the working directory resolve; next is not used.
bool M3uList::parseOne(const QString& path, M3UEntry& entry) const {
    int next = -1;
    return parseM3uEntry({path}, 0, QString(), MaxLengthArtist, env_, entry, next);
}

void M3uList::append(const M3UEntry& entry) {
    files_.append(entry.path);
    titles_.append(entry.title);
    durations_.append(entry.duration);
}

void M3uList::insertAt(int index, const M3UEntry& entry) {
    files_.insert(index, entry.path);
    titles_.insert(index, entry.title);
    durations_.insert(index, entry.duration);
}

// The mark moves to the last entry even when the path did not resolve and nothing was appended.
void M3uList::Add(const QString& path, bool update) {
    M3UEntry entry;
    if (parseOne(path, entry))
        append(entry);
    lastInsertIndex_ = count() - 1;
    if (update)
        Update();
}

// Paths resolve without a list file; entriesChanged is emitted directly, whatever Update would do.
void M3uList::AddFiles(const QStringList& lines) {
    Q_EMIT loadStarting();
    for (const M3UEntry& entry : parseM3uBody(lines, QString(), MaxLengthArtist, env_))
        append(entry);
    lastInsertIndex_ = count() - 1;
    Q_EMIT entriesChanged();
}

void M3uList::Insert(int index, const QString& path, bool update) {
    // An index out of range, count() included, appends instead and always notifies, whatever
    // update says.
    if (index < 0 || index >= count()) {
        Add(path, true);
        return;
    }
    M3UEntry entry;
    if (parseOne(path, entry)) {
        insertAt(index, entry);
        lastInsertIndex_ = index;
    } else {
        // -1 marks an insert that added nothing.
        lastInsertIndex_ = -1;
    }
    if (update)
        Update();
}

void M3uList::Delete(int index, bool update) {
    if (index < 0 || index >= count())
        return;
    files_.removeAt(index);
    titles_.removeAt(index);
    durations_.removeAt(index);
    lastInsertIndex_ = index;
    if (update)
        Update();
}

void M3uList::Clear(bool update) {
    files_.clear();
    titles_.clear();
    durations_.clear();
    temp_.clear();
    if (update)
        Update();
}

bool M3uList::Rename(int index, const QString& newPath) {
    // A bad index or an unchanged path moves nothing and returns false.
    if (index < 0 || index >= count() || newPath == files_[index])
        return false;
    if (!QFile::rename(files_[index], newPath))
        return false;
    M3UEntry entry;
    // When the new path does not parse, for example because the environment's media filter rejects
    // it, only the path changes and the old title and duration stay.
    if (parseOne(newPath, entry)) {
        files_[index] = entry.path;
        titles_[index] = entry.title;
        durations_[index] = entry.duration;
    } else {
        files_[index] = newPath;
    }
    lastInsertIndex_ = index;
    Update();
    return true;
}

// Rereads the title and duration of every entry; entries that no longer resolve keep their
// previous values.
void M3uList::rescan() {
    for (int i = 0; i < count(); ++i) {
        M3UEntry entry;
        if (parseOne(files_[i], entry)) {
            titles_[i] = entry.title;
            durations_[i] = entry.duration;
        }
    }
    Update();
}

// Sorts a list of indices instead of the entries, so the three lists can be rebuilt in one pass
// and stay aligned; stable_sort keeps equal keys in their current order. The insertion mark is
// reset because the old indices no longer name the same entries.
template <typename Less> void M3uList::sortBy(Less less) {
    std::vector<int> order(static_cast<size_t>(count()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), less);
    QStringList files, titles, durations;
    for (int i : order) {
        files.append(files_[i]);
        titles.append(titles_[i]);
        durations.append(durations_[i]);
    }
    files_ = files;
    titles_ = titles;
    durations_ = durations;
    lastInsertIndex_ = -1;
    Update();
}

void M3uList::sortByFileName() {
    sortBy([this](int a, int b) { return files_[a] < files_[b]; });
}

void M3uList::sortByTitle() {
    sortBy([this](int a, int b) { return titles_[a] < titles_[b]; });
}

// Durations compare as numbers, so "90" sorts after "5"; text that is not a number counts as 0.
void M3uList::sortByDuration() {
    sortBy(
        [this](int a, int b) { return durations_[a].toLongLong() < durations_[b].toLongLong(); });
}

void M3uList::Update() {
    Q_EMIT entriesChanged();
}

} // namespace korvex
