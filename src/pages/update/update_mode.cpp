/*
 * Runs the program in an update mode. It gathers the settings, both text sets, and the program's
 * folder and file name into the flow's setup, wires the window's buttons to the flow, and runs the
 * event loop until the flow ends it. It also holds the yes/no question asked before an update
 * check that the user requested.
 */
#include "pages/update/update_mode.h"

#include "core/program_folder.h"
#include "core/program_form.h"
#include "pages/update/update_window.h"
#include "ui/plain_text.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>

namespace korvex {

int runUpdateMode(UpdateMode mode) {
    UpdateFlow::Setup setup;
    setup.mode = mode;
    setup.settings = UpdateSettings::load();
    setup.updateTexts.load(currentLanguageFolder(), QStringLiteral("update.lands"));
    setup.mainTexts.load(currentLanguageFolder());
    const QString executable = ProgramFolder::executable();
    setup.programFolder = QFileInfo(executable).path();
    setup.executableName = QFileInfo(executable).fileName();
    setup.packageManaged = ProgramForm::installed();

    UpdateWindow window(setup.updateTexts);
    const auto control = createProgramControl(executable);
    // The setup is moved into the flow here, so it must not be read after this line.
    UpdateFlow flow(std::move(setup), window, *control);
    QObject::connect(&window, &UpdateWindow::installPressed, &flow, &UpdateFlow::install);
    QObject::connect(&window, &UpdateWindow::laterPressed, &flow, &UpdateFlow::dismiss);
    // The window stays hidden until there is something to install; closing it is "later".
    QApplication::setQuitOnLastWindowClosed(false);
    // Queued with a zero delay, so start runs only once exec has started the event loop.
    QTimer::singleShot(0, &flow, &UpdateFlow::start);
    return QApplication::exec();
}

bool askForUpdateCheck(QWidget* parent) {
    // The result is true only for Yes; a box closed any other way counts as No.
    return plainMessage(parent, QMessageBox::Question, QString(), itext(264), QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

} // namespace korvex
