/*
 * Draws one tile of the video grid and gives its size: the selection fill, then the model's
 * DecorationRole image scaled into the square box, then the DisplayRole text on one line below it,
 * elided in the middle.
 */
#include "pages/library/video_grid_delegate.h"

#include <QImage>
#include <QPainter>

namespace korvex {
namespace {
// The selected tile's background (the colour value 16771022 of the original look).
const QColor kSelected(0xce, 0xe7, 0xff);
} // namespace

QSize VideoGridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // The box plus a border on each side, and below it a text line and two more borders: 158 wide,
    // and 158 + 16 + 8 = 182 high with a 16-pixel font.
    const int side = kBox + 2 * kBorder;
    return {side, side + option.fontMetrics.height() + 2 * kBorder};
}

void VideoGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    painter->save();
    const QRect cell = option.rect;
    if (option.state & QStyle::State_Selected)
        painter->fillRect(cell, kSelected);
    const QRect box(cell.left() + kBorder, cell.top() + kBorder, kBox, kBox);
    const QImage image = index.data(Qt::DecorationRole).value<QImage>();
    if (!image.isNull()) {
        // Fits inside the box with its aspect kept; a 300 × 200 image becomes 150 × 100 and is
        // centred 25 pixels down.
        const QSize shown = image.size().scaled(box.size(), Qt::KeepAspectRatio);
        const QRect target(box.left() + (box.width() - shown.width()) / 2,
                           box.top() + (box.height() - shown.height()) / 2, shown.width(),
                           shown.height());
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(target, image);
    }
    const QRect caption(cell.left() + kBorder, box.bottom() + 1 + kBorder / 2,
                        cell.width() - 2 * kBorder, option.fontMetrics.height());
    painter->setPen(option.palette.color(QPalette::Text));
    painter->setFont(option.font);
    painter->drawText(caption, Qt::AlignHCenter | Qt::AlignVCenter,
                      option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(),
                                                    Qt::ElideMiddle, caption.width()));
    painter->restore();
}

} // namespace korvex
