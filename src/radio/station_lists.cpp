/*
 * Keeps the user's station lists as whole files in the program's Radio folder and mirrors one
 * list, or a catalogue category, in the station view. Every change takes its lines from the file
 * or the view, writes the complete list through writeList, and refreshes the view only after that
 * write succeeds. selected_ names the list the commands act on, source_ tells whether the view
 * shows that list or the catalogue, and shown_ holds the raw lines and encoding that stationNames_
 * and addresses_ are split from. Commands that add, rename or remove files end with loadLists,
 * which resets this state and shows the first list.
 */
#include "radio/station_lists.h"
#include "radio/radio_texts.h"

#include "core/program_folder.h"
#include "playlists/m3u_list.h"
#include "radio/list_name.h"
#include "radio/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korvex {

namespace {

// Used both to build paths and to cut names out of the folder listing: chopped(4) turns "Rock.zrl"
// into "Rock".
const QString kExtension = QStringLiteral(".zrl");

// New lists are written without a byte-order mark in the platform's own 8-bit encoding
// (UTF-8 here).
constexpr TextEncoding kNewListEncoding = TextEncoding::Utf8;

// An empty problem text means the name is acceptable; any other text becomes the user's message
// unchanged.
RadioResult refuseName(const QString& name) {
    const QString problem = listNameProblem(name);
    return problem.isEmpty() ? RadioResult::done() : RadioResult::failed(problem);
}

// A name taken from the folder listing: one path segment, whatever its characters.
bool isListFileName(const QString& name) {
    return !name.isEmpty() && !name.contains(u'/') && name != QLatin1String(".") &&
           name != QLatin1String("..");
}

// Every write goes through here: the folders are made first, then the name must be a single
// segment and its file must sit directly in the Radio folder before anything is written.
RadioResult writeList(const QString& name, const QStringList& lines, TextEncoding encoding) {
    QString error;
    if (!StationLists::ensureFolders(&error))
        return RadioResult::failed(error);
    const QString path = StationLists::listPath(name);
    // The second test compares the resolved parent directory with the Radio folder itself, so a
    // name that passes the first test but resolves elsewhere is still refused.
    if (!isListFileName(name) ||
        QFileInfo(path).absolutePath() != QFileInfo(StationLists::radioFolder()).absoluteFilePath())
        return RadioResult::failed(radioRefusal(radioText::kCannotNameList).arg(name));
    if (!writeTextFile(path, lines, encoding, &error))
        return RadioResult::failed(
            radioRefusal(radioText::kListNotSaved).arg(name, error));
    return RadioResult::done();
}

// The lines and encoding of an existing list; a missing file is an empty new list.
bool readList(const QString& name, TextList& list, QString* error) {
    // A missing file is not an error here, so appending to a list that does not exist yet creates
    // it in UTF-8.
    const QString path = StationLists::listPath(name);
    if (!QFileInfo::exists(path)) {
        list = TextList{{}, kNewListEncoding};
        return true;
    }
    return readTextFile(path, list, error);
}

} // namespace

StationLists::StationLists(QObject* parent) : QObject(parent) {}

QString StationLists::radioFolder() {
    return ProgramFolder::file(QStringLiteral("Radio"));
}

QString StationLists::listPath(const QString& name) {
    // QDir::filePath, not ProgramFolder::file: a backslash in an existing file's name is part
    // of the name here, not a separator.
    return QDir(radioFolder()).filePath(name + kExtension);
}

QString StationLists::tempPlaylistPath() {
    return ProgramFolder::file(QStringLiteral("Radio/Temp/temp.m3u"));
}

// Only Radio/Temp is tested and made, because mkpath creates the Radio folder on the way and an
// existing Temp implies an existing Radio.
bool StationLists::ensureFolders(QString* error) {
    const QString temp = ProgramFolder::file(QStringLiteral("Radio/Temp"));
    if (QFileInfo(temp).isDir())
        return true;
    if (QDir().mkpath(temp)) {
        qCInfo(lcRadio) << "created the missing radio folder" << temp;
        return true;
    }
    // The error text is optional; loadLists calls this without one and continues regardless.
    if (error)
        *error = radioRefusal(radioText::kFolderNotMade).arg(QDir::toNativeSeparators(temp));
    return false;
}

// Leaves source_ and selected_ alone and emits nothing; callers decide what to signal.
void StationLists::clearView() {
    shown_ = TextList{};
    stationNames_.clear();
    addresses_.clear();
}

// rowCount follows addresses_, so the two parallel lists split from shown_.lines must stay the
// same length.
void StationLists::showLines(const TextList& list, StationSource source) {
    shown_ = list;
    source_ = source;
    splitRadioLines(shown_.lines, stationNames_, addresses_);
    Q_EMIT stationsChanged();
}

// The selection is cleared before the listing, so a list whose file has gone does not stay
// selected.
void StationLists::loadLists() {
    names_.clear();
    clearView();
    selected_.clear();
    source_ = StationSource::OwnList;
    ensureFolders();
    // CaseSensitive matching lists only lower-case ".zrl" files, so "A.ZRL" is not shown; the
    // names are sorted ignoring case.
    const QFileInfoList files = QDir(radioFolder())
                                    .entryInfoList({QStringLiteral("*.zrl")},
                                                   QDir::Files | QDir::CaseSensitive,
                                                   QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& f : files)
        names_.append(f.fileName().chopped(kExtension.size()));
    Q_EMIT listsChanged();
    // With no lists, clearView has already emptied the rows without a signal, so the view is told
    // here.
    if (names_.isEmpty()) {
        Q_EMIT stationsChanged();
        return;
    }
    // Opening the first name also makes it the selected list.
    openList(names_.first());
}

// selected_ is set before the read, so a list that cannot be read stays selected and is shown with
// no rows.
RadioResult StationLists::openList(const QString& name) {
    if (!isListFileName(name))
        return RadioResult::failed(radioRefusal(radioText::kCannotNameList).arg(name));
    TextList list;
    QString error;
    selected_ = name;
    if (!readTextFile(listPath(name), list, &error)) {
        showLines(TextList{}, StationSource::OwnList);
        return RadioResult::failed(
            radioRefusal(radioText::kListNotRead).arg(name, error));
    }
    showLines(list, StationSource::OwnList);
    return RadioResult::done();
}

// selected_ is unchanged, so list commands still act on the last own list while the catalogue is
// shown.
void StationLists::showCatalogueCategory(const QStringList& lines) {
    showLines(TextList{lines, kNewListEncoding}, StationSource::Catalogue);
}

RadioResult StationLists::newList(const QString& name) {
    if (name.isEmpty())
        return RadioResult::nothing();
    if (RadioResult r = refuseName(name); !r.ok)
        return r;
    // An existing list of that name is overwritten with no lines; loadLists afterwards shows the
    // first list by name, which is not necessarily the new one.
    RadioResult r = writeList(name, {}, kNewListEncoding);
    if (r.ok)
        loadLists();
    return r;
}

RadioResult StationLists::importList(const QString& file) {
    const QFileInfo info(file);
    // completeBaseName drops only the last suffix: "My.Stations.m3u" gives the list "My.Stations".
    const QString target = info.completeBaseName();
    if (RadioResult r = refuseName(target); !r.ok)
        return r;
    if (!info.isFile())
        return RadioResult::failed(radioRefusal(radioText::kFileMissing)
                                       .arg(QDir::toNativeSeparators(file)));

    QStringList lines;
    // Only the m3u branch keeps this encoding; the other branches set their own.
    TextEncoding encoding = TextEncoding::Utf16LE;
    const QString suffix = info.suffix();
    // Only these two spellings count, so "Stations.M3u" falls to the last branch as a file that is
    // not converted.
    if (suffix == QLatin1String("m3u") || suffix == QLatin1String("M3U")) {
        M3uList m3u(M3UEnvironment::local({}));
        try {
            m3u.LoadFromFile(file);
        } catch (const M3UError& e) {
            return RadioResult::failed(QString::fromStdString(e.what()));
        }
        // value(i) returns an empty string when one of the two lists is shorter, so every entry
        // still gives a line.
        for (int i = 0; i < m3u.count(); ++i)
            lines.append(radioLine(m3u.Titles().value(i), m3u.Files().value(i)));
    } else if (suffix.compare(QLatin1String("zrl"), Qt::CaseInsensitive) == 0) {
        TextList list;
        QString error;
        if (!readTextFile(file, list, &error))
            return RadioResult::failed(radioRefusal(radioText::kFileNotRead)
                                           .arg(QDir::toNativeSeparators(file), error));
        // Importing a list's own file would only write it back over itself.
        if (QFileInfo(listPath(target)) == info)
            return RadioResult::nothing(); // the list itself: already in place
        lines = list.lines;
        encoding = list.encoding;
    } else {
        // Not a playlist this import converts: the empty list it gives must not replace the
        // stations of an existing list.
        if (QFileInfo::exists(listPath(target)))
            return RadioResult::failed(
                QStringLiteral("%1 is not an .m3u playlist; the list \"%2\" was left as it is.")
                    .arg(info.fileName(), target));
        // Reached only when no list of that name exists, so the empty list can be created.
        encoding = kNewListEncoding;
    }
    RadioResult r = writeList(target, lines, encoding);
    if (r.ok)
        loadLists();
    return r;
}

RadioResult StationLists::renameList(const QString& newName) {
    if (newName.isEmpty())
        return RadioResult::nothing();
    if (selected_.isEmpty())
        return RadioResult::failed(radioRefusal(radioText::kNoListToRename));
    if (RadioResult r = refuseName(newName); !r.ok)
        return r;

    TextList list;
    if (source_ == StationSource::OwnList) {
        // The stations as the view shows them, one "name|address" line per row.
        list.encoding = shown_.encoding;
        for (int i = 0; i < rowCount(); ++i)
            list.lines.append(radioLine(stationNames_[i], addresses_[i]));
    } else {
        // The view shows the catalogue: take the list from its file rather than write the
        // catalogue's stations over it.
        QString error;
        // readList treats a missing file as an empty list, so the rename still succeeds and writes
        // an empty list under the new name.
        if (!readList(selected_, list, &error))
            return RadioResult::failed(
                radioRefusal(radioText::kListNotRead).arg(selected_, error));
    }
    // Written before the old file goes, so a failed write loses nothing.
    RadioResult r = writeList(newName, list.lines, list.encoding);
    if (!r.ok)
        return r;
    const QString oldPath = listPath(selected_);
    // When both names resolve to the same file, removing the old path would delete what was just
    // written. A failed removal is only logged and the rename still reports success.
    if (newName != selected_ && QFileInfo(oldPath) != QFileInfo(listPath(newName)) &&
        QFileInfo::exists(oldPath) && !QFile::remove(oldPath))
        qCWarning(lcRadio) << "renamed list kept its old file" << oldPath;
    // The view returns to the first list, not to the renamed one.
    loadLists();
    return r;
}

RadioResult StationLists::deleteList() {
    if (selected_.isEmpty())
        return RadioResult::failed(radioRefusal(radioText::kNoListToDelete));
    // A file that is already gone counts as deleted.
    QFile file(listPath(selected_));
    if (file.exists() && !file.remove())
        return RadioResult::failed(radioRefusal(radioText::kListNotDeleted)
                                       .arg(selected_, file.errorString()));
    loadLists();
    return RadioResult::done();
}

RadioResult StationLists::addStation(const QString& name, const QString& address) {
    // With name empty and an address given, the address becomes the shown name as well.
    const QString shownName = name.isEmpty() ? address : name;
    if (shownName.isEmpty() || address.isEmpty())
        return RadioResult::nothing();
    if (source_ != StationSource::OwnList || selected_.isEmpty())
        return RadioResult::failed(radioRefusal(radioText::kOpenOwnListFirst));
    // A copy, so the view changes only after the file was written.
    TextList updated = shown_;
    updated.lines.append(radioLine(shownName, address));
    RadioResult r = writeList(selected_, updated.lines, updated.encoding);
    if (r.ok)
        showLines(updated, StationSource::OwnList);
    return r;
}

RadioResult StationLists::deleteStation(int row) {
    // The row is checked against the raw lines of the own list, which is only accepted when the
    // own list is shown.
    if (source_ != StationSource::OwnList || selected_.isEmpty() || row < 0 ||
        row >= shown_.lines.size())
        return RadioResult::nothing();
    TextList updated = shown_;
    updated.lines.removeAt(row);
    RadioResult r = writeList(selected_, updated.lines, updated.encoding);
    if (r.ok)
        openList(selected_);
    return r;
}

bool StationLists::setPendingStation(int row) {
    if (row < 0 || row >= rowCount())
        return false;
    // Replaces any earlier pending station with this one row; it works for catalogue rows as well
    // as own-list rows.
    pending_ = {radioLine(stationNames_[row], addresses_[row])};
    return true;
}

RadioResult StationLists::appendToList(const QString& list, const QStringList& lines) {
    if (RadioResult r = refuseName(list); !r.ok)
        return r;
    // Read now rather than when the list was chosen: the file may have changed since.
    TextList target;
    QString error;
    if (!readList(list, target, &error))
        return RadioResult::failed(
            radioRefusal(radioText::kListNotRead).arg(list, error));
    target.lines.append(lines);
    RadioResult r = writeList(list, target.lines, target.encoding);
    // The view is refreshed only when it shows the own list that received the lines.
    if (r.ok && source_ == StationSource::OwnList && list == selected_)
        showLines(target, StationSource::OwnList);
    return r;
}

RadioResult StationLists::copyPendingToTarget() {
    if (copyTarget_.isEmpty())
        return RadioResult::failed(radioRefusal(radioText::kChooseCopyTarget));
    if (pending_.isEmpty())
        return RadioResult::nothing();
    RadioResult r = appendToList(copyTarget_, pending_);
    // Pending stations and target are cleared only on success, so a failed copy can be retried
    // unchanged.
    if (r.ok) {
        pending_.clear();
        copyTarget_.clear();
    }
    return r;
}

RadioResult StationLists::addTakenStation(const QString& name, const QString& address) {
    if (takeTarget_.isEmpty() || name.isEmpty())
        return RadioResult::nothing();
    RadioResult r = appendToList(takeTarget_, {radioLine(name, address)});
    // loadLists adds a list that the append has just created to the names, and the view returns to
    // the first list; takeTarget_ stays chosen for the next station.
    if (r.ok)
        loadLists();
    return r;
}

} // namespace korvex
