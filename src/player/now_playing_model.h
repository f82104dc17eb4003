// The item model of ListViewnowplay: a virtual view over the now-playing list's display
// columns (title, artist, duration, path). Rows are read on demand, so long lists cost
// nothing until shown.
#pragma once
#include <QAbstractTableModel>

namespace korvex {

class NowPlayingList;

class NowPlayingModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit NowPlayingModel(NowPlayingList& list, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    NowPlayingList& list_;
    int current_ = -1;
};

} // namespace korvex
