// Draws one tile of the tile grids (the library's groups, the playlists): the picture centred in
// its square, the caption under it in the theme's text colour, the selection as a rounded
// highlight behind both.
#pragma once
#include <QStyledItemDelegate>

namespace korvex {

class TileDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TileDelegate(QSize tileSize, QObject* parent = nullptr);

    // The whole cell: the picture square, borders and two caption lines.
    QSize cellSize(const QFont& font) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QSize tile_;
};

} // namespace korvex
