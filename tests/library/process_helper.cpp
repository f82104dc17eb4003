// Stand-in for the player's executable in the two-process tests: "checkmusic" runs the
// new-music check mode; "ok" plays the second instance and passes the code to the test's
// local server, the way the single-instance hand-off reaches the running player.
#include "pages/library/new_music_check.h"

#include <QApplication>
#include <QLocalSocket>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("checkmusic"))
        return korvex::runCheckMusicMode();
    QLocalSocket socket;
    socket.connectToServer(qEnvironmentVariable("KORVEX_TEST_HANDOFF"));
    if (!socket.waitForConnected(5000))
        return 2;
    socket.write(mode.toUtf8());
    socket.waitForBytesWritten(5000);
    socket.disconnectFromServer();
    return 0;
}
