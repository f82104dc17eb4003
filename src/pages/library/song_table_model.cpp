/*
 * Supplies a virtual table model over a LibraryColumns value, plus the view setup that song lists
 * share. A cell's text is read from the columns only when the view asks for it. Striping, row
 * colours and the playing path are model state. Their setters announce a BackgroundRole or
 * FontRole change over all rows, so the view repaints without a reset. setColumns swaps the data
 * under a reset, while replaceRows edits rows in place.
 */
#include "pages/library/song_table_model.h"

#include "core/duration_text.h"
#include "ui/plain_text.h"

#include <QFont>
#include <QGuiApplication>
#include <QHeaderView>
#include <QTableView>

namespace korvex {
namespace {
// Starting widths, indexed by SongColumn number. A column added to SongColumn without an entry
// here starts at width 0.
constexpr int kColumnWidths[SongColumn::Count] = {183, 182, 182, 182, 182, 0, 182, 1};
} // namespace

void configureSongTable(QTableView* view) {
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setShowGrid(false);
    view->setWordWrap(false);
    view->setSortingEnabled(false);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setFrameShape(QFrame::NoFrame);
    QHeaderView* vh = view->verticalHeader();
    vh->hide();
    // A fixed row height keeps the view from measuring rows: the list stays virtual.
    vh->setSectionResizeMode(QHeaderView::Fixed);
    vh->setDefaultSectionSize(28);
    QHeaderView* hh = view->horizontalHeader();
    hh->setSectionsClickable(false);
    hh->setHighlightSections(false);
    hh->setSectionsMovable(true);
    // The filler column, last, takes whatever width the others leave: rows and their stripes
    // reach the right edge of a wide window.
    hh->setStretchLastSection(true);
    hh->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A minimum of 0 lets the path column start at 0 and be held at 1 pixel.
    hh->setMinimumSectionSize(0);
    for (int c = 0; c < SongColumn::Count; ++c)
        hh->resizeSection(c, kColumnWidths[c]);
    // Fires for any resize, including a user drag. Shrinking back to 1 enters this slot again with
    // size 1, which the check lets through, so the loop ends.
    QObject::connect(hh, &QHeaderView::sectionResized, hh, [hh](int section, int, int size) {
        // The path column is there for the layout files and tools, never for reading.
        if (section == SongColumn::Path && size > 1)
            hh->resizeSection(section, 1);
    });
}

SongTableModel::SongTableModel(QObject* parent) : QAbstractTableModel(parent) {
    // One empty title per column, so headerData and setHeaderData can index titles_ by any valid
    // section.
    for (int i = 0; i < SongColumn::Count; ++i)
        titles_.append(QString());
}

void SongTableModel::setColumns(LibraryColumns columns) {
    beginResetModel();
    columns_ = std::move(columns);
    endResetModel();
}

void SongTableModel::setStriped(bool on) {
    if (striped_ == on)
        return;
    striped_ = on;
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, SongColumn::Count - 1), {Qt::BackgroundRole});
}

void SongTableModel::setRowColours(const QColor& odd, const QColor& even) {
    odd_ = odd;
    even_ = even;
    // Colours only show while striped, so no repaint is signalled otherwise. The new colours
    // appear once striping is turned on.
    if (striped_ && rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, SongColumn::Count - 1), {Qt::BackgroundRole});
}

void SongTableModel::setPlayingPath(const QString& path) {
    if (path == playingPath_)
        return;
    playingPath_ = path;
    // Every row is announced, because the rows of both the old and the new playing file change
    // weight and they can be anywhere.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, SongColumn::Count - 1), {Qt::FontRole});
}

int SongTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

int SongTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : SongColumn::Count;
}

QVariant SongTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        if (index.column() == SongColumn::Filler)
            return {};
        // Made here, for the rows on screen only. The stored duration ("3:5") shows as "3:05".
        if (index.column() == SongColumn::Duration)
            return DurationText(columns_.text(row, SongField::Duration));
        // The tooltip gets the same field passed through plainTip. The column number is used
        // directly as the SongField of that column.
        if (role == Qt::ToolTipRole)
            return plainTip(columns_.text(row, static_cast<SongField>(index.column())));
        return columns_.text(row, static_cast<SongField>(index.column()));
    case Qt::TextAlignmentRole:
        if (index.column() == SongColumn::Duration)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::FontRole:
        // Paths are compared exactly, so the same file under a differently spelled path is not
        // drawn bold.
        if (!playingPath_.isEmpty() && columns_.view(row, SongField::Path) == playingPath_) {
            QFont bold = QGuiApplication::font();
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::BackgroundRole:
        if (!striped_)
            return {};
        // Rows count from 0, so the first row takes the even colour.
        return (row % 2 == 1) ? odd_ : even_;
    default:
        return {};
    }
}

QVariant SongTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= SongColumn::Count)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return titles_[section];
    if (role == Qt::TextAlignmentRole && section == SongColumn::Duration)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

bool SongTableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
    if (orientation != Qt::Horizontal || section < 0 || section >= SongColumn::Count ||
        (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    titles_[section] = value.toString();
    Q_EMIT headerDataChanged(orientation, section, section);
    return true;
}

int replaceEntryRows(LibraryColumns& c, const QString& path, const LibraryColumns& entry) {
    // Only a single-row entry is used. Any other size changes nothing and returns 0.
    if (entry.size() != 1)
        return 0;
    int changed = 0;
    // A file may appear in several rows, and each of them is replaced.
    for (qsizetype i = 0; i < c.size(); ++i) {
        if (c.view(i, SongField::Path) != path)
            continue;
        c.replaceRow(i, entry);
        ++changed;
    }
    return changed;
}

int SongTableModel::replaceRows(const QString& path, const LibraryColumns& entry) {
    const int changed = replaceEntryRows(columns_, path, entry);
    // The changed rows can be anywhere, so the whole table is announced with no roles named, which
    // refreshes every role.
    if (changed > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, SongColumn::Count - 1));
    return changed;
}

} // namespace korvex
