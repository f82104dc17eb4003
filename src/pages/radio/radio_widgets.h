// The widget makers and pictures the radio pages share, so that their pages look alike.
#pragma once
#include <QColor>
#include <QIcon>
#include <QString>

class QAbstractButton;
class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace korvex::radio {

// A word-wrapping label with that object name.
QLabel* label(QWidget* parent, const char* name);
// An entry of the side panel's menus, looking like the window's own.
QToolButton* menuEntry(QWidget* parent, const char* name);
// A back button at the top of a list page.
QToolButton* backButton(QWidget* parent, const char* name);
// A page's column with the list pages' margins.
QVBoxLayout* column(QWidget* page);
// The notebook's page of that name, added when the window has not made it.
QWidget* pageOf(QStackedWidget* notebook, const char* name);

// The ink a button's style gives its text (the style sheet's colour once it is polished).
QColor inkOf(QWidget* w);
// A menu entry's picture: one glyph, in the entry's ink, as the window's own entries have.
QIcon glyphIcon(QChar glyph, const QColor& ink);
// The record buttons' pictures: a dot to start, a square to stop, in the button's ink.
QIcon recordIcon(bool recording, const QColor& ink);
// A button's caption; empty for a button this window does not have.
QString caption(const QAbstractButton* b);

} // namespace korvex::radio
