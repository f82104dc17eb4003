// The frame's notebooks seen from the subsystems that fill them, without depending on the
// shell: a notebook is a QStackedWidget named after its control, and each page carries its name
// in the property kNotebookPageProperty.
#pragma once
#include <QString>

class QStackedWidget;
class QWidget;

namespace korvex {

inline constexpr char kNotebookPageProperty[] = "notebookPage";

QStackedWidget* findNotebook(QWidget* root, const QString& name);
QWidget* notebookPage(const QStackedWidget* notebook, const QString& page);
QWidget* notebookPage(QWidget* root, const QString& notebook, const QString& page);
// False (and nothing changes) when the notebook is null or lacks the page.
bool selectNotebookPage(QStackedWidget* notebook, const QString& page);
bool selectNotebookPage(QWidget* root, const QString& notebook, const QString& page);
// Empty for a null notebook.
QString activeNotebookPage(const QStackedWidget* notebook);
QString activeNotebookPage(QWidget* root, const QString& notebook);
// A page the player adds to a notebook of its own.
QWidget* addNotebookPage(QStackedWidget* notebook, const QString& page, QWidget* widget);

} // namespace korvex
