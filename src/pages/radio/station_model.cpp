/*
 * Presents the station lists as a two-column table model, with the name in column 0 and the
 * address in column 1, reading straight from the lists on every call. It holds only a reference to
 * the lists, so they must outlive the model. It resets itself whenever the lists signal a change,
 * so views fetch everything again instead of tracking single rows. Header titles are kept in the
 * model and set through setHeaderData.
 */
#include "pages/radio/station_model.h"

#include "radio/station_lists.h"
#include "ui/plain_text.h"

namespace korvex {

StationModel::StationModel(const StationLists& stations, QObject* parent)
    : QAbstractTableModel(parent), stations_(stations) {
    connect(&stations_, &StationLists::stationsChanged, this, [this] {
        // The reset has nothing between begin and end because the lists have already changed; it
        // only tells views to drop every index.
        beginResetModel();
        endResetModel();
    });
}

int StationModel::rowCount(const QModelIndex& parent) const {
    // The table is flat, so any valid parent has no children.
    return parent.isValid() ? 0 : stations_.rowCount();
}

int StationModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant StationModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= stations_.rowCount())
        return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    // Names from a list or the catalogue are shown as text, never interpreted.
    const QStringList& column = index.column() == 0 ? stations_.stationNames() : stations_.stationAddresses();
    // A column list shorter than the row count shows its missing entries as empty text.
    const QString text = index.row() < column.size() ? column.at(index.row()) : QString();
    return role == Qt::ToolTipRole ? plainTip(text) : text;
}

QVariant StationModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 2)
        return titles_[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool StationModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
    // Only horizontal sections 0 and 1 are accepted; for example, section 2 returns false and
    // changes nothing.
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole) || section < 0 || section > 1)
        return false;
    titles_[section] = value.toString();
    Q_EMIT headerDataChanged(orientation, section, section);
    return true;
}

} // namespace korvex
