/*
 * Turns drawn shapes and font glyphs into icons and builds the frame's panels, labels and buttons,
 * each named through objectName. Icons are painted into a transparent pixmap at twice the
 * requested size and wrapped in a QIcon. The button builders use those icons: menuButton hands
 * followPalette a callback that redraws its glyph in the palette's button-text colour, while
 * iconButton takes a finished icon from the caller.
 */
#include "shell/widget_kit.h"
#include "ui/looks/palette_follow.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace korvex::kit {

QIcon shapeIcon(Shape shape, const QColor& colour, int size) {
    QPixmap pm(size * 2, size * 2); // drawn at twice the size for sharp scaling
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Every shape is laid out on a 24-unit grid; scaling maps it onto the pixmap, so size 24 gives
    // a 48×48 pixmap and a scale of 2.
    p.scale(pm.width() / 24.0, pm.height() / 24.0);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    QPainterPath path;
    // Filled shapes only add outlines to the path, which is filled with the colour brush once
    // after the switch.
    switch (shape) {
    case Shape::Play:
        path.moveTo(8, 5); path.lineTo(19, 12); path.lineTo(8, 19); path.closeSubpath();
        break;
    case Shape::Pause:
        path.addRoundedRect(QRectF(7, 5, 3.5, 14), 1, 1);
        path.addRoundedRect(QRectF(13.5, 5, 3.5, 14), 1, 1);
        break;
    case Shape::Next:
        path.moveTo(6, 6); path.lineTo(15, 12); path.lineTo(6, 18); path.closeSubpath();
        path.addRoundedRect(QRectF(15.5, 6, 2.5, 12), 1, 1);
        break;
    case Shape::Previous:
        path.moveTo(18, 6); path.lineTo(9, 12); path.lineTo(18, 18); path.closeSubpath();
        path.addRoundedRect(QRectF(6, 6, 2.5, 12), 1, 1);
        break;
    case Shape::Stop:
        path.addRoundedRect(QRectF(7, 7, 10, 10), 1.5, 1.5);
        break;
    case Shape::Menu:
        for (int y : {6, 11, 16})
            path.addRoundedRect(QRectF(4, y, 16, 2), 1, 1);
        break;
    case Shape::More:
        for (int y : {5, 11, 17})
            path.addEllipse(QRectF(10.5, y, 3, 3));
        break;
    case Shape::Back:
    case Shape::Search:
    // These outline shapes are stroked right away with a round-capped pen, and the brush is
    // cleared.
    case Shape::Close: {
        QPen pen(colour, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        if (shape == Shape::Back) {
            p.drawLine(QPointF(5, 12), QPointF(19, 12));
            p.drawPolyline(QPolygonF({QPointF(11, 6), QPointF(5, 12), QPointF(11, 18)}));
        } else if (shape == Shape::Search) {
            p.drawEllipse(QRectF(5, 5, 10, 10));
            p.drawLine(QPointF(14, 14), QPointF(19, 19));
        } else {
            p.drawLine(QPointF(7, 7), QPointF(17, 17));
            p.drawLine(QPointF(17, 7), QPointF(7, 17));
        }
        break;
    }
    }
    // For the stroked shapes the path is still empty and the brush is off, so this draws nothing
    // more.
    p.drawPath(path);
    p.end();
    return QIcon(pm);
}

QIcon glyphIcon(QChar glyph, const QColor& colour, int size) {
    QPixmap pm(size * 2, size * 2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f = p.font();
    // The font takes three quarters of the pixmap's height, so size 24 gives a 48 px pixmap and a
    // 36 px glyph, centred.
    f.setPixelSize(size * 2 * 3 / 4);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(pm.rect(), Qt::AlignCenter, QString(glyph));
    p.end();
    return QIcon(pm);
}

QFrame* panel(QWidget* parent, const QString& name) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    return f;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QToolButton* iconButton(QWidget* parent, const QString& name, const QIcon& icon, int size) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(icon);
    // The icon takes two thirds of the square button, with integer division: size 36 gives a 24×24
    // icon, and size 20 gives 13×13.
    b->setIconSize(QSize(size * 2 / 3, size * 2 / 3));
    b->setFixedSize(size, size);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    // Clicks leave the keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QToolButton* menuButton(QWidget* parent, const QString& name, QChar glyph) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setProperty("sideMenu", true);
    b->setProperty("glyph", QString(glyph)); // what the icon draws, for the look's checks
    followPalette(b, [b, glyph](const QPalette& p) { b->setIcon(glyphIcon(glyph, p.color(QPalette::ButtonText))); });
    b->setIconSize(QSize(20, 20));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height is fixed at 40, and the expanding width lets the entry fill the menu's width.
    b->setFixedHeight(40);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace korvex::kit
