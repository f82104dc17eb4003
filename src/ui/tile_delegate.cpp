/*
 * Paints the tiles of a grid. A cell is the tile square with kBorder on each side, then room for
 * two caption lines and one more border. paint draws a rounded highlight for selection or hover,
 * then the DecorationRole pixmap scaled to fit the square with its aspect ratio kept and centred.
 * Under it go the DisplayRole caption lines from captionLines. sizeHint returns cellSize, which
 * uses the same layout as paint.
 */
#include "ui/tile_delegate.h"

#include <QPainter>
#include <QPainterPath>

namespace korvex {
namespace {

constexpr int kBorder = 4;
constexpr int kCaptionLines = 2;

// Up to two lines of the caption, the last one elided.
QStringList captionLines(const QString& text, const QFontMetrics& fm, int width) {
    QStringList lines;
    QString rest = text;
    while (!rest.isEmpty() && lines.size() < kCaptionLines) {
        // The last allowed line, or any rest that fits whole, is elided and ends the loop.
        if (lines.size() == kCaptionLines - 1 || fm.horizontalAdvance(rest) <= width) {
            lines.append(fm.elidedText(rest, Qt::ElideRight, width));
            break;
        }
        // Breaks at the last space that fits, else wherever the width ends.
        int cut = static_cast<int>(rest.size());
        // Shrinks the prefix until it fits; it stops at one character, so even a glyph wider than
        // the tile moves the text on.
        while (cut > 1 && fm.horizontalAdvance(rest.left(cut)) > width)
            --cut;
        // left(cut + 1) also looks at the character just past the fitting text. Example: "Hello
        // world" where "Hello wo" fits gives cut 8, a space at 5, the line "Hello" and the rest
        // "world". A space at index 0 is ignored.
        const qsizetype space = rest.left(cut + 1).lastIndexOf(u' ');
        if (space > 0)
            cut = static_cast<int>(space);
        lines.append(rest.left(cut));
        // trimmed drops the space the next line would start with.
        rest = rest.mid(cut).trimmed();
    }
    return lines;
}

} // namespace

TileDelegate::TileDelegate(QSize tileSize, QObject* parent)
    : QStyledItemDelegate(parent), tile_(tileSize) {}

QSize TileDelegate::cellSize(const QFont& font) const {
    const QFontMetrics fm(font);
    // Example: a 100×100 tile and a font 16 high give 108 × (100 + 8 + 32 + 4) = 108 × 144.
    return {tile_.width() + 2 * kBorder,
            tile_.height() + 2 * kBorder + kCaptionLines * fm.height() + kBorder};
}

QSize TileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return cellSize(option.font);
}

void TileDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect cell = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    if (selected) {
        QPainterPath path;
        path.addRoundedRect(QRectF(cell).adjusted(1, 1, -1, -1), 6, 6);
        p->fillPath(path, option.palette.color(QPalette::Highlight));
    } else if (option.state & QStyle::State_MouseOver) {
        QColor hover = option.palette.color(QPalette::Highlight);
        // Hover is the highlight colour at alpha 60 of 255.
        hover.setAlpha(60);
        QPainterPath path;
        path.addRoundedRect(QRectF(cell).adjusted(1, 1, -1, -1), 6, 6);
        p->fillPath(path, hover);
    }

    // The square is centred across the cell and sits kBorder below its top.
    const QRect square(cell.left() + (cell.width() - tile_.width()) / 2, cell.top() + kBorder,
                       tile_.width(), tile_.height());
    const QPixmap pm = index.data(Qt::DecorationRole).value<QPixmap>();
    if (!pm.isNull()) {
        const QSize shown = pm.size().scaled(tile_, Qt::KeepAspectRatio);
        const QRect target(square.left() + (square.width() - shown.width()) / 2,
                           square.top() + (square.height() - shown.height()) / 2, shown.width(),
                           shown.height());
        // Smoothing is on only when the pixmap is actually rescaled.
        p->setRenderHint(QPainter::SmoothPixmapTransform, pm.size() != shown);
        p->drawPixmap(target, pm);
    }

    const QFontMetrics fm(option.font);
    p->setFont(option.font);
    p->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    // Captions start one border below the square and are centred in the width inside the borders.
    int y = square.bottom() + 1 + kBorder;
    const int width = cell.width() - 2 * kBorder;
    for (const QString& line : captionLines(index.data(Qt::DisplayRole).toString(), fm, width)) {
        p->drawText(QRect(cell.left() + kBorder, y, width, fm.height()),
                    Qt::AlignHCenter | Qt::AlignTop, line);
        y += fm.height();
    }
    // Restores the painter's render hints, pen and font for the next cell.
    p->restore();
}

} // namespace korvex
