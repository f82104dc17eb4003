// Finding the frame's named notebook pages without depending on the shell: a notebook is a
// QStackedWidget named after its control, and each page carries its name in a property.
#pragma once
#include <QString>

class QWidget;

namespace korvex {

// The page `page` of the notebook named `notebook` under `root`; null when either is missing.
QWidget* namedPage(QWidget* root, const QString& notebook, const QString& page);
// Shows that page; false (nothing changes) when it does not exist.
bool showNamedPage(QWidget* root, const QString& notebook, const QString& page);
// The name of the page the notebook shows; empty when there is no such notebook.
QString shownPageName(QWidget* root, const QString& notebook);

} // namespace korvex
