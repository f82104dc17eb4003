/*
 * Backs the open playlist's table with song-table columns built from playlist rows, maps each
 * shown row back to its playlist index, and mutes rows whose local file is missing. setRows stores
 * the mapping, marks every row's existence unknown and starts checkExistence, whose worker thread
 * answers later through a watcher; a serial number drops answers for fills since replaced. Drag
 * and drop carries sorted playlist indexes in a private MIME type to the moveRows callback, while
 * dropped local files go to dropFiles; drops are accepted only when the matching callback is set.
 */
#include "pages/playlists/playlist_table_model.h"

#include <QDataStream>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <QIODevice>
#include <QMimeData>
#include <QUrl>

namespace korvex {

// Copies the fields in the order appendRow takes them; an empty list gives empty columns.
LibraryColumns columnsOfRows(const QList<PlaylistRow>& rows) {
    LibraryColumns c;
    c.reserve(rows.size());
    for (const PlaylistRow& r : rows)
        c.appendRow({r.title, r.artist, r.album, r.genre, r.year, r.path, r.duration});
    return c;
}

PlaylistTableModel::PlaylistTableModel(QObject* parent) : SongTableModel(parent) {}

void PlaylistTableModel::setRows(const QList<PlaylistRow>& rows, QList<int> sourceRows) {
    sourceRows_ = std::move(sourceRows);
    // Every row starts at -1 (unknown), which missing() treats as present, so no row is muted
    // before the worker answers; the size is also what an answer must match.
    exists_.assign(static_cast<size_t>(rows.size()), -1);
    setColumns(columnsOfRows(rows));
    checkExistence();
}

// Runs on the UI thread; the worker only stats the copied paths and touches nothing else.
void PlaylistTableModel::checkExistence() {
    // Incrementing before the watcher exists makes any earlier watcher still running see a
    // different serial and drop its result. Example: two quick setRows calls give serials 4 and 5;
    // the answer tagged 4 returns early and only the answer tagged 5 is applied.
    const quint64 serial = ++fillSerial_;
    // The paths are copied into a list captured by value, so the worker reads no model state while
    // the UI thread may refill the model.
    QStringList paths;
    paths.reserve(rowCount());
    for (int r = 0; r < rowCount(); ++r)
        paths.append(columns().path(r));
    auto* watcher = new QFutureWatcher<std::vector<signed char>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, serial] {
        watcher->deleteLater();
        if (serial != fillSerial_)
            return; // rows replaced meanwhile: their own check answers
        std::vector<signed char> known = watcher->result();
        // A second guard: a result that does not cover exactly the current rows is never applied.
        if (known.size() != exists_.size())
            return;
        exists_ = std::move(known);
        checkedSerial_ = serial;
        // Only the foreground changes, so only that role is signalled; with no rows the index
        // range would be invalid, hence the check.
        if (rowCount() > 0)
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, SongColumn::Count - 1), {Qt::ForegroundRole});
        Q_EMIT existenceChecked();
    });
    watcher->setFuture(QtConcurrent::run([paths] {
        std::vector<signed char> known;
        known.reserve(static_cast<size_t>(paths.size()));
        for (const QString& p : paths)
            known.push_back(p.contains(QLatin1String("http")) || QFileInfo::exists(p) ? 1 : 0);
        return known;
    }));
}

void PlaylistTableModel::setMissingColour(const QColor& colour) {
    if (colour == missingColour_)
        return;
    missingColour_ = colour;
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, SongColumn::Count - 1), {Qt::ForegroundRole});
}

int PlaylistTableModel::sourceRow(int shownRow) const {
    if (shownRow < 0 || shownRow >= rowCount())
        return -1;
    // An empty mapping means shown rows are playlist rows one to one; otherwise a row past the
    // mapping's end gives -1.
    return sourceRows_.isEmpty() ? shownRow : sourceRows_.value(shownRow, -1);
}

QList<int> PlaylistTableModel::sourceRows(const QList<int>& shownRows) const {
    // Rows with no playlist index are left out, so the result can be shorter than the input.
    QList<int> out;
    for (int r : shownRows)
        if (const int s = sourceRow(r); s >= 0)
            out.append(s);
    return out;
}

bool PlaylistTableModel::missing(int shownRow) const {
    // Out of range, including before the first setRows, counts as not missing.
    if (shownRow < 0 || static_cast<size_t>(shownRow) >= exists_.size())
        return false;
    return exists_[static_cast<size_t>(shownRow)] == 0;
}

QVariant PlaylistTableModel::data(const QModelIndex& index, int role) const {
    // An invalid missingColour_, the default, turns the muting off entirely.
    if (role == Qt::ForegroundRole && index.isValid() && missingColour_.isValid() && missing(index.row()))
        return missingColour_;
    return SongTableModel::data(index, role);
}

Qt::ItemFlags PlaylistTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = SongTableModel::flags(index);
    // Dragging is offered only while reordering is on; dropping is allowed on every index, the
    // invalid root included, which is where drops below the last row arrive.
    if (index.isValid() && reorder_)
        f |= Qt::ItemIsDragEnabled;
    // Drops land between rows, or on a row (before it), or below the last one.
    return f | Qt::ItemIsDropEnabled;
}

Qt::DropActions PlaylistTableModel::supportedDropActions() const {
    return Qt::MoveAction | Qt::CopyAction;
}

Qt::DropActions PlaylistTableModel::supportedDragActions() const {
    return Qt::MoveAction;
}

QStringList PlaylistTableModel::mimeTypes() const {
    return {rowsMimeType(), QStringLiteral("text/uri-list")};
}

QMimeData* PlaylistTableModel::mimeData(const QModelIndexList& indexes) const {
    QList<int> rows;
    // Indexes from several columns of one row map to the same playlist index, so duplicates are
    // skipped; sorting hands moveRows ascending indexes.
    for (const QModelIndex& i : indexes)
        if (const int s = sourceRow(i.row()); s >= 0 && !rows.contains(s))
            rows.append(s);
    std::sort(rows.begin(), rows.end());
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << rows;
    // The caller takes ownership of the returned MIME data, as the model interface requires.
    auto* mime = new QMimeData;
    mime->setData(rowsMimeType(), bytes);
    return mime;
}

namespace {
QStringList localFiles(const QMimeData* data) {
    QStringList paths;
    // Only local-file URLs count; remote URLs in a uri-list are ignored.
    if (data && data->hasUrls())
        for (const QUrl& u : data->urls())
            if (u.isLocalFile())
                paths.append(u.toLocalFile());
    return paths;
}
} // namespace

bool PlaylistTableModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex&) const {
    if (!data)
        return false;
    // Row drags are accepted only while reordering is on and moveRows is set; anything else needs
    // dropFiles and at least one local file.
    if (data->hasFormat(rowsMimeType()))
        return reorder_ && moveRows;
    return dropFiles && !localFiles(data).isEmpty();
}

bool PlaylistTableModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                      const QModelIndex& parent) {
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    if (data->hasFormat(rowsMimeType())) {
        QList<int> rows;
        QDataStream in(data->data(rowsMimeType()));
        in >> rows;
        // A drop on a row puts the rows before it; between rows, before the one below.
        const int shown = row >= 0 ? row : parent.isValid() ? parent.row() : -1;
        const int before = shown >= 0 && shown < rowCount() ? sourceRow(shown) : -1;
        moveRows(rows, before);
        // The move is done here; the view must not remove the dragged rows afterwards.
        return false;
    }
    dropFiles(localFiles(data));
    return true;
}

} // namespace korvex
