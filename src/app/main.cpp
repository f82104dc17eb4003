// The program entry `Korvex`: the first argument chooses the launch mode.
#include "shell/korvex_application.h"
#include "shell/launch.h"

#include "core/lang/interface_texts.h"
#include "core/program_folder.h"
#include "core/program_form.h"

#include <QIcon>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

namespace {
// A toolkit abort is no way to tell a user there is no screen: say it and how to go on.
bool haveDisplay() {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return true;
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}
} // namespace

#if defined(__SANITIZE_ADDRESS__)
// Sanitized builds: Chromium inside Qt WebEngine deletes some of its objects through a base of
// another size, which AddressSanitizer's sized-delete check stops the program for. Only that
// check is relaxed; ASAN_OPTIONS from the environment still applies.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}
#endif

int main(int argc, char** argv) {
    if (!haveDisplay()) {
        std::fprintf(stderr,
                     "Korvex needs a display, and none was found (DISPLAY and WAYLAND_DISPLAY are "
                     "unset).\nRun it on a desktop, or without one under a virtual screen:\n"
                     "  xvfb-run -a -s \"-screen 0 1280x720x24\" %s\n",
                     argv[0]);
        return 2;
    }
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const korvex::LaunchMode mode = korvex::parseLaunchMode(arguments);

    // The embedded browser shares its GL context with the window's (Qt WebEngine asks for it
    // before the application object exists).
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    korvex::KorvexApplication app(argc, argv);
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
    // The desktop entry the windows belong to: the package's, or the one a portable copy
    // writes for its tasks.
    QGuiApplication::setDesktopFileName(korvex::ProgramForm::installed() ? QStringLiteral("net.korvex_player.Korvex")
                                                                          : QStringLiteral("korvex"));
    // An installed copy keeps its files in the user's data folder: made, or brought up to
    // this version's defaults, before anything reads it.
    QString folderError;
    if (!korvex::prepareProgramFolder(&folderError)) {
        std::fprintf(stderr, "Korvex: %s\n", qPrintable(folderError));
        korvex::loadCurrentInterfaceTexts();
        QMessageBox::critical(nullptr, QStringLiteral("Korvex"),
                              korvex::itext(800) + korvex::ProgramFolder::path() + u'\n' + folderError);
        return 1;
    }
    if (mode == korvex::LaunchMode::Normal)
        return korvex::runPlayer(arguments);
    return korvex::runSecondaryMode(mode, arguments);
}
