/*
 * Runs the language window in its own event loop; confirming a language quits that loop, and its
 * exit code is returned.
 */
#include "shell/lang/language_mode.h"

#include "shell/lang/language_window.h"

#include <QApplication>

namespace korvex {

int runLanguageMode() {
    LanguageWindow window;
    QObject::connect(&window, &LanguageWindow::languageConfirmed, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    window.show();
    return QApplication::exec();
}

} // namespace korvex
