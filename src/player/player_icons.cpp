/*
 * Paints the player's glyphs as vector shapes on a 24-unit grid and packs each one into an icon at
 * 1× and 2× pixel density, so it stays sharp on high-density screens. Filled shapes use the colour
 * as a brush with no pen, and outlined ones switch to a 2-unit round-capped pen.
 */
#include "player/player_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace korvex {
namespace {

// Draws on a 24 × 24 grid; the painter is scaled to the pixmap.
void draw(QPainter& p, PlayerGlyph g, const QColor& c) {
    // The pen is prepared once but used only by the outlined glyphs.
    QPen pen(c, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // The default is a filled shape with no outline.
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    QPainterPath path;
    switch (g) {
    case PlayerGlyph::Play:
        // A right-pointing triangle from (8,5) through the point (19,12).
        path.moveTo(8, 5);
        path.lineTo(19, 12);
        path.lineTo(8, 19);
        path.closeSubpath();
        p.drawPath(path);
        break;
    case PlayerGlyph::Pause:
        // Two 4-wide bars with a 3-unit gap between them.
        p.drawRoundedRect(QRectF(6.5, 5, 4, 14), 1, 1);
        p.drawRoundedRect(QRectF(13.5, 5, 4, 14), 1, 1);
        break;
    case PlayerGlyph::Stop:
        p.drawRoundedRect(QRectF(6.5, 6.5, 11, 11), 1.5, 1.5);
        break;
    case PlayerGlyph::Previous:
        // A bar on the left, with a triangle pointing toward it.
        p.drawRect(QRectF(5, 6, 2.5, 12));
        path.moveTo(19, 6);
        path.lineTo(9, 12);
        path.lineTo(19, 18);
        path.closeSubpath();
        p.drawPath(path);
        break;
    case PlayerGlyph::Next:
        // Mirrors Previous: the bar sits on the right and the triangle points toward it.
        p.drawRect(QRectF(16.5, 6, 2.5, 12));
        path.moveTo(5, 6);
        path.lineTo(15, 12);
        path.lineTo(5, 18);
        path.closeSubpath();
        p.drawPath(path);
        break;
    case PlayerGlyph::Volume:
    case PlayerGlyph::VolumeMuted:
        // The speaker body is filled, and the pen then draws the sound waves or a cross.
        path.moveTo(4, 9.5);
        path.lineTo(8, 9.5);
        path.lineTo(13, 5);
        path.lineTo(13, 19);
        path.lineTo(8, 14.5);
        path.lineTo(4, 14.5);
        path.closeSubpath();
        p.drawPath(path);
        p.setBrush(Qt::NoBrush);
        p.setPen(pen);
        if (g == PlayerGlyph::Volume) {
            // Qt arc angles are in sixteenths of a degree, so −60° to +60° gives an arc centred on
            // the right side.
            p.drawArc(QRectF(10, 8, 8, 8), -60 * 16, 120 * 16);
            p.drawArc(QRectF(8, 4.5, 14, 15), -55 * 16, 110 * 16);
        } else {
            p.drawLine(QPointF(16, 9.5), QPointF(21, 14.5));
            p.drawLine(QPointF(21, 9.5), QPointF(16, 14.5));
        }
        break;
    case PlayerGlyph::Shuffle:
        p.setBrush(Qt::NoBrush);
        p.setPen(pen);
        // Two zig-zag lines cross in the middle, and each ends in an arrowhead at x = 20.
        p.drawLine(QPointF(4, 7), QPointF(8, 7));
        p.drawLine(QPointF(8, 7), QPointF(15, 17));
        p.drawLine(QPointF(15, 17), QPointF(20, 17));
        p.drawLine(QPointF(4, 17), QPointF(8, 17));
        p.drawLine(QPointF(8, 17), QPointF(15, 7));
        p.drawLine(QPointF(15, 7), QPointF(20, 7));
        p.drawLine(QPointF(17.5, 4.5), QPointF(20, 7));
        p.drawLine(QPointF(17.5, 9.5), QPointF(20, 7));
        p.drawLine(QPointF(17.5, 14.5), QPointF(20, 17));
        p.drawLine(QPointF(17.5, 19.5), QPointF(20, 17));
        break;
    case PlayerGlyph::Repeat:
        p.setBrush(Qt::NoBrush);
        p.setPen(pen);
        // An outlined loop, after which the brush returns for a filled arrowhead on its top edge.
        p.drawRoundedRect(QRectF(4.5, 7, 15, 10), 3.5, 3.5);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        path.moveTo(13, 4);
        path.lineTo(17, 7);
        path.lineTo(13, 10);
        path.closeSubpath();
        p.drawPath(path);
        break;
    case PlayerGlyph::Crossfade:
        p.setBrush(Qt::NoBrush);
        p.setPen(pen);
        p.drawLine(QPointF(4, 7), QPointF(20, 17));
        p.drawLine(QPointF(4, 17), QPointF(20, 7));
        break;
    case PlayerGlyph::List:
        p.setBrush(Qt::NoBrush);
        p.setPen(pen);
        // Three lines, each with a filled dot to its left.
        for (double y : {7.0, 12.0, 17.0})
            p.drawLine(QPointF(8, y), QPointF(20, y));
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        for (double y : {7.0, 12.0, 17.0})
            p.drawEllipse(QPointF(4.5, y), 1.4, 1.4);
        break;
    case PlayerGlyph::Add:
        p.setBrush(Qt::NoBrush);
        p.setPen(pen);
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    case PlayerGlyph::Link:
        p.setBrush(Qt::NoBrush);
        p.setPen(pen);
        p.drawEllipse(QPointF(12, 12), 8, 8);
        p.drawEllipse(QRectF(8.5, 4, 7, 16));
        p.drawLine(QPointF(4, 12), QPointF(20, 12));
        break;
    case PlayerGlyph::Remove:
        p.setBrush(Qt::NoBrush);
        p.setPen(pen);
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    case PlayerGlyph::Clear:
        p.setBrush(Qt::NoBrush);
        p.setPen(pen);
        p.drawLine(QPointF(5, 7), QPointF(19, 7));
        p.drawLine(QPointF(10, 4.5), QPointF(14, 4.5));
        // With no brush, this open path draws just the bin's outline under its lid.
        path.moveTo(7, 7);
        path.lineTo(8, 19.5);
        path.lineTo(16, 19.5);
        path.lineTo(17, 7);
        p.drawPath(path);
        break;
    case PlayerGlyph::Save:
        p.setBrush(Qt::NoBrush);
        p.setPen(pen);
        p.drawRoundedRect(QRectF(5, 5, 14, 14), 2, 2);
        p.drawRect(QRectF(8.5, 5, 7, 4.5));
        p.drawRect(QRectF(8, 13, 8, 6));
        break;
    }
}

} // namespace

QIcon playerIcon(PlayerGlyph glyph, const QColor& colour, int size) {
    QIcon icon;
    // Each glyph is drawn at its size and at double its size.
    for (int scale : {1, 2}) {
        QPixmap pm(size * scale, size * scale);
        pm.fill(Qt::transparent);
        {
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            // Maps the 24-unit grid onto the pixmap: size 16 at 2× gives 32/24 ≈ 1.33.
            p.scale(size * scale / 24.0, size * scale / 24.0);
            draw(p, glyph, colour);
        }
        // The ratio makes the double-size pixmap show at the same logical size.
        pm.setDevicePixelRatio(scale);
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace korvex
