// The rows of a VK track list for its table view: title, artist, five hidden columns (date,
// track id, owner id, stream address, lyrics id) and the shown duration. Every text comes
// from VK and is handed out as plain text. UI thread only.
#pragma once
#include "online/vk/vk_audio.h"

#include <QAbstractTableModel>

#include <functional>

namespace korvex {

class VkTrackModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Title, Artist, Date, TrackId, OwnerId, Url, LyricsId, Duration, ColumnCount };

    // `rows` gives the list the model shows (the model keeps no copy).
    explicit VkTrackModel(std::function<const QList<VkTrackRow>&()> rows,
                          QObject* parent = nullptr);

    // The list was rebuilt: the view takes its new row count.
    void reset();
    const VkTrackRow* row(int index) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void setHeaderTexts(const QStringList& texts);

private:
    std::function<const QList<VkTrackRow>&()> rows_;
    QStringList headers_;
};

} // namespace korvex
