// The station view's rows, drawn from the station lists' two parallel columns (name,
// address); nothing is copied, so a large list costs nothing to show.
#pragma once
#include <QAbstractTableModel>

namespace korvex {

class StationLists;

class StationModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit StationModel(const StationLists& stations, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override;

private:
    const StationLists& stations_;
    QString titles_[2];
};

} // namespace korvex
