// The frame's notebooks seen from the player: named pages of a QStackedWidget (the page's
// "notebookPage" property holds its name), found and selected by name.
#pragma once
#include <QString>

class QStackedWidget;
class QWidget;

namespace korvex {

QStackedWidget* findNotebook(QWidget* root, const QString& name);
QWidget* notebookPage(QStackedWidget* notebook, const QString& page);
QWidget* notebookPage(QWidget* root, const QString& notebook, const QString& page);
// False (and nothing changes) when the notebook lacks the page.
bool selectNotebookPage(QWidget* root, const QString& notebook, const QString& page);
QString activeNotebookPage(QWidget* root, const QString& notebook);
// A page the player adds to a notebook of its own.
QWidget* addNotebookPage(QStackedWidget* notebook, const QString& page, QWidget* widget);

} // namespace korvex
