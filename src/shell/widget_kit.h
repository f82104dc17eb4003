// Small builders for the frame's controls: every control carries its system name as
// objectName, and buttons get drawn icons so the frame needs no image files.
#pragma once
#include <QIcon>
#include <QString>

class QFrame;
class QLabel;
class QToolButton;
class QWidget;

namespace korvex::kit {

enum class Shape { Play, Pause, Next, Previous, Stop, Menu, Back, More, Search, Close };

QIcon shapeIcon(Shape shape, const QColor& colour, int size = 24);
// An icon of one character of the interface font (menu entries).
QIcon glyphIcon(QChar glyph, const QColor& colour, int size = 24);

QFrame* panel(QWidget* parent, const QString& name);
QLabel* label(QWidget* parent, const QString& name, const QString& text = {});
QToolButton* iconButton(QWidget* parent, const QString& name, const QIcon& icon, int size);
// A full-width entry of a side-panel menu: icon and caption.
QToolButton* menuButton(QWidget* parent, const QString& name, QChar glyph);

} // namespace korvex::kit
