/*
 * Shows a list of VkTrackRow as a flat table of ColumnCount columns, reading the list through the
 * rows_ callback on every call rather than holding rows of its own. Because nothing is cached, the
 * owner calls reset() after rebuilding its list so views ask for the row count again. data()
 * serves display text per column, right alignment for Duration, and tooltips built from the same
 * display text. Header captions are whatever setHeaderTexts last received.
 */
#include "pages/vk/vk_track_model.h"
#include "ui/plain_text.h"

namespace korvex {

VkTrackModel::VkTrackModel(std::function<const QList<VkTrackRow>&()> rows, QObject* parent)
    : QAbstractTableModel(parent), rows_(std::move(rows)) {}

// An empty reset pair is enough: views drop their indexes and re-read rowCount through rows_,
// which already sees the new list.
void VkTrackModel::reset() {
    beginResetModel();
    endResetModel();
}

// The pointer points into the owner's list and stays valid only until that list changes; an index
// out of range, including -1 from an invalid QModelIndex, gives nullptr.
const VkTrackRow* VkTrackModel::row(int index) const {
    const QList<VkTrackRow>& rows = rows_();
    return index >= 0 && index < rows.size() ? &rows.at(index) : nullptr;
}

int VkTrackModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_().size());
}

int VkTrackModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant VkTrackModel::data(const QModelIndex& index, int role) const {
    // An invalid or stale index finds no row here, so every role gives an empty value.
    const VkTrackRow* r = row(index.row());
    if (!r)
        return {};
    if (role == Qt::TextAlignmentRole && index.column() == Duration)
        return static_cast<int>(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::ToolTipRole) {
        // VK's titles are outside text: a tip shows them as characters, never as markup.
        const QVariant shown = data(index, Qt::DisplayRole);
        return shown.typeId() == QMetaType::QString ? QVariant(plainTip(shown.toString())) : shown;
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Title:
        return r->title;
    case Artist:
        return r->artist;
    case Date:
        return r->date;
    case TrackId:
        return r->trackId;
    case OwnerId:
        return r->ownerId;
    case Url:
        return r->url;
    case LyricsId:
        return r->lyricsId;
    case Duration:
        return r->shownDuration();
    default:
        return {};
    }
}

QVariant VkTrackModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // A section with no text, such as when fewer texts than columns were given, shows no caption.
    return section >= 0 && section < headers_.size() ? headers_.at(section) : QVariant();
}

void VkTrackModel::setHeaderTexts(const QStringList& texts) {
    headers_ = texts;
    // All ColumnCount columns are announced, however many texts were given.
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

} // namespace korvex
