// How a tile of the video grid is drawn: the picture centred in a 150 × 150 box inside a
// 4-pixel border, the file name below it, a light blue background when selected.
#pragma once
#include <QStyledItemDelegate>

namespace korvex {

class VideoGridDelegate : public QStyledItemDelegate {
public:
    static constexpr int kBox = 150;
    static constexpr int kBorder = 4;

    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace korvex
