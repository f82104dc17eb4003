// The program entry `Korvex`: the first argument chooses the launch mode.
#include "shell/korvex_application.h"
#include "shell/launch.h"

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

    korvex::KorvexApplication app(argc, argv);
    if (mode == korvex::LaunchMode::Normal)
        return korvex::runPlayer(arguments);
    return korvex::runSecondaryMode(mode, arguments);
}
