/*
 * Presents the now-playing list as a four-column table (title, artist, duration, path) with no
 * copy of its data: every call reads the list's string lists directly. The row count follows the
 * paths list alone. The model keeps its own copy of the current index to bold that row; a change
 * of the list resets the whole model, while a change of the current item repaints only the old and
 * the new row.
 */
#include "player/now_playing_model.h"

#include "core/duration_text.h"
#include "playlists/now_playing.h"
#include "ui/plain_text.h"

#include <QFont>
#include <QGuiApplication>
#include <QPalette>

namespace korvex {

NowPlayingModel::NowPlayingModel(NowPlayingList& list, QObject* parent) : QAbstractTableModel(parent), list_(list) {
    // Every change of the lists sets the row count anew.
    connect(&list_, &NowPlayingList::listChanged, this, [this] {
        // `current_` is updated between begin and end, so views re-reading after the reset see the
        // new value.
        beginResetModel();
        current_ = list_.currentIndex();
        endResetModel();
    });
    // Example: current moves from 3 to 5, so rows 3 and 5 are repainted across all four columns. A
    // former -1, or a row beyond the count, fails the range check and is skipped.
    connect(&list_, &NowPlayingList::currentChanged, this, [this](int index) {
        const int old = current_;
        current_ = index;
        for (int r : {old, index})
            if (r >= 0 && r < rowCount())
                Q_EMIT dataChanged(this->index(r, 0), this->index(r, columnCount() - 1));
    });
}

int NowPlayingModel::rowCount(const QModelIndex& parent) const {
    // Rows follow the paths list only; the other lists may be shorter, which data() allows for.
    return parent.isValid() ? 0 : static_cast<int>(list_.NowPaths().size());
}

int NowPlayingModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 4; }

Qt::ItemFlags NowPlayingModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

QVariant NowPlayingModel::data(const QModelIndex& index, int role) const {
    const int row = index.row();
    if (!index.isValid() || row < 0 || row >= rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        // Column order: 0 title, 1 artist, 2 duration, 3 path.
        const QStringList* col[] = {&list_.NowTitles(), &list_.NowArtists(), &list_.NowDurations(), &list_.NowPaths()};
        // Clamping keeps any column index inside the four-entry array.
        const int column = std::clamp(index.column(), 0, 3);
        const QStringList& l = *col[column];
        // A list shorter than the paths list yields an empty cell instead of an out-of-range read.
        const QString text = row < l.size() ? l.at(row) : QString();
        // Duration cells are formatted for both display and tooltip, and skip plainTip.
        if (column == 2)
            return DurationText(text);
        return role == Qt::ToolTipRole ? plainTip(text) : text;
    }
    case Qt::TextAlignmentRole:
        return index.column() == 2 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::FontRole:
        // The playing row is bold in every column.
        if (row == current_) {
            QFont f = QGuiApplication::font();
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::ForegroundRole:
        // Columns after the title are muted, except in the playing row.
        if (index.column() > 0 && row != current_)
            return QGuiApplication::palette().color(QPalette::PlaceholderText);
        return {};
    default:
        return {};
    }
}

} // namespace korvex
