// The UI thread's longest stall in the cases that used to freeze the window, on the real main
// window started as the program starts it (window, subsystems, start sequence), while a 5 ms
// timer on the UI thread records how late it fires. One case per run:
//
//   ui_stall_scenarios stalled-station   a station that accepts the connection, then sends nothing
//   ui_stall_scenarios refused           an address where nothing listens (connection refused)
//   ui_stall_scenarios unanswered        an address whose connection is never answered (a full
//                                        listen queue on 127.0.0.1 drops the handshake)
//   ui_stall_scenarios library-start [FILES] [FOLDER]
//                                        the start with a library of FILES small audio files
//                                        (default 5 000) and their ".m3u" lists in FOLDER
//                                        (made when missing; bench/player/ui_stall_scenarios.sh
//                                        empties the page cache first, so the folder is cold)
//   ui_stall_scenarios crossfade         the crossfade into the next file
//
// Prints the longest gap between two ticks and how much of it the UI thread itself spent on
// the CPU, against the 50 ms budget. A benchmark, not a test: nothing here passes or fails.
#include "core/program_folder.h"
#include "engine/audio/encode/encoder.h"
#include "engine/audio_library.h"
#include "stall_support.h"
#include "player/player_controllers.h"
#include "playback/player_core.h"
#include "playlists/hand_in.h"
#include "playlists/now_playing.h"
#include "shell/main_window.h"
#include "shell/subsystems.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <thread>
#include <vector>

using namespace korvex;
using korvex::bench::copyShippedData;
using korvex::bench::threadCpuMs;

namespace {

constexpr int kTickMs = 5;
constexpr double kBudgetMs = 50.0;

bool writeTone(const QString& path, double hz, double seconds) {
    return bench::writeToneWav(path, seconds, [hz](double t) { return 0.3 * std::sin(2.0 * M_PI * hz * t); });
}

// A gap is the wall time between two ticks; its busy part is the CPU the UI thread spent in
// it. A long gap with little busy time is the thread waiting (a blocking call) or the
// scheduler; a long busy gap is work done on the UI thread.
struct Watchdog {
    QElapsedTimer clock;
    qint64 last = 0;
    double lastCpu = 0;
    double worstGap = 0, worstGapBusy = 0, worstBusy = 0;
    qint64 worstAtMs = 0;
    std::size_t ticks = 0;
    int overBudget = 0;       // gaps longer than the budget
    double overBudgetMs = 0;  // their total wall time

    void tick() {
        const qint64 now = clock.nsecsElapsed();
        const double cpu = threadCpuMs();
        if (last) {
            const double gap = static_cast<double>(now - last) / 1e6;
            const double busy = cpu - lastCpu;
            if (gap > worstGap) {
                worstGap = gap;
                worstGapBusy = busy;
                worstAtMs = last / 1000000;
            }
            worstBusy = std::max(worstBusy, busy);
            if (gap > kBudgetMs) {
                ++overBudget;
                overBudgetMs += gap;
            }
            ++ticks;
        }
        last = now;
        lastCpu = cpu;
    }
};

int listeningSocket(int backlog, int* port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, backlog) != 0) {
        ::close(fd);
        return -1;
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    *port = ntohs(addr.sin_port);
    return fd;
}

// Opens connections to `port` that nobody accepts, until the listen queue is full.
std::vector<int> fillListenQueue(int port) {
    std::vector<int> held;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    for (int i = 0; i < 4; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        held.push_back(fd);
    }
    return held;
}

// A station that takes the connection and the request, then never says a word.
class SilentStation {
public:
    SilentStation() {
        listen_ = listeningSocket(8, &port_);
        thread_ = std::thread([this] {
            while (!stop_) {
                const int c = ::accept(listen_, nullptr, nullptr);
                if (c < 0)
                    break;
                clients_.push_back(c);
            }
        });
    }
    ~SilentStation() {
        stop_ = true;
        ::shutdown(listen_, SHUT_RDWR);
        thread_.join();
        for (int c : clients_)
            ::close(c);
        ::close(listen_);
    }
    int port() const { return port_; }

private:
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::vector<int> clients_;
    std::thread thread_;
};

// The library folder: FILES tenth-of-a-second tones in folders of 100, and one ".m3u" per folder
// listing its files (the start's playlist import reads the tags of every entry).
bool makeLibrary(const QString& folder, int files) {
    if (QFileInfo(folder + QStringLiteral("/.complete")).exists())
        return true;
    QDir().mkpath(folder);
    const QString seed = folder + QStringLiteral("/.seed.wav");
    if (!writeTone(seed, 440.0, 0.1))
        return false;
    for (int d = 0; d * 100 < files; ++d) {
        const QString sub = folder + QStringLiteral("/album%1").arg(d, 3, 10, QLatin1Char('0'));
        QDir().mkpath(sub);
        QByteArray m3u = "#EXTM3U\r\n";
        for (int i = d * 100; i < std::min(files, (d + 1) * 100); ++i) {
            const QString name = QStringLiteral("track%1.wav").arg(i, 5, 10, QLatin1Char('0'));
            if (!QFile::copy(seed, sub + u'/' + name))
                return false;
            m3u += name.toUtf8() + "\r\n";
        }
        QFile list(sub + QStringLiteral("/Album %1.m3u").arg(d, 3, 10, QLatin1Char('0')));
        if (!list.open(QIODevice::WriteOnly) || list.write(m3u) != m3u.size())
            return false;
    }
    QFile::remove(seed);
    QFile done(folder + QStringLiteral("/.complete"));
    return done.open(QIODevice::WriteOnly);
}

void usage() {
    std::fprintf(stderr, "usage: ui_stall_scenarios stalled-station|refused|unanswered|crossfade|"
                         "library-start [FILES] [FOLDER]\n");
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("KORVEX_AUDIO_OUTPUT"))
        qputenv("KORVEX_AUDIO_OUTPUT", "null");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        usage();
        return 2;
    }
    const QString scenario = args[0];

    QTemporaryDir home;
    copyShippedData(home.path());
    ProgramFolder::setPath(home.path());

    // What each case needs before the window starts.
    std::unique_ptr<SilentStation> silent;
    int deadListen = -1;
    std::vector<int> heldConnections;
    QString url;
    QStringList files;
    int libraryFiles = 5000;
    if (scenario == u"stalled-station") {
        silent = std::make_unique<SilentStation>();
        url = QStringLiteral("http://127.0.0.1:%1/stream").arg(silent->port());
    } else if (scenario == u"refused") {
        int port = 0;
        const int fd = listeningSocket(1, &port);
        ::close(fd); // the port is free again: a connection is refused
        url = QStringLiteral("http://127.0.0.1:%1/stream").arg(port);
    } else if (scenario == u"unanswered") {
        int port = 0;
        deadListen = listeningSocket(0, &port);
        heldConnections = fillListenQueue(port);
        url = QStringLiteral("http://127.0.0.1:%1/stream").arg(port);
    } else if (scenario == u"crossfade") {
        for (int i = 0; i < 2; ++i) {
            files.append(home.filePath(QStringLiteral("tone%1.wav").arg(i)));
            writeTone(files.last(), 330.0 * (i + 1), 30.0);
        }
    } else if (scenario == u"library-start") {
        if (args.size() > 1)
            libraryFiles = std::max(1, args[1].toInt());
        const QString folder = args.size() > 2 ? QFileInfo(args[2]).absoluteFilePath()
                                               : home.filePath(QStringLiteral("library"));
        if (!makeLibrary(folder, libraryFiles)) {
            std::fprintf(stderr, "ui_stall_scenarios: cannot make the library in %s\n", qPrintable(folder));
            return 1;
        }
        QFile list(home.filePath(QStringLiteral("zunosys/findfolder.ini")));
        if (!list.open(QIODevice::WriteOnly) || list.write(folder.toUtf8() + "\r\n") < 0)
            return 1;
        list.close();
    } else {
        usage();
        return 2;
    }

    Watchdog dog;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(kTickMs);
    QObject::connect(&tick, &QTimer::timeout, [&] { dog.tick(); });
    dog.clock.start();
    tick.start();

    auto window = std::make_unique<MainWindow>(QStringList{});
    window->setModeStarter([](const QString&) {});
    auto subsystems = std::make_unique<Subsystems>(*window);
    // The start steps run inside show(), all on the UI thread: their whole time is one stall
    // (the window is not drawn yet), reported apart; the watchdog measures from there on.
    QElapsedTimer startClock;
    startClock.start();
    window->resize(1100, 700);
    window->show();
    const double showMs = static_cast<double>(startClock.nsecsElapsed()) / 1e6;
    dog.last = 0;
    PlayerControllers* player = subsystems->player();
    if (!player) {
        std::fprintf(stderr, "ui_stall_scenarios: the player was not installed\n");
        return 1;
    }
    const auto click = [&](const char* name) {
        if (auto* b = window->findChild<QAbstractButton*>(QString::fromLatin1(name)))
            b->click();
    };

    int runMs = 0;
    if (!url.isEmpty()) {
        // The station is opened the way a click in a station list opens it.
        QTimer::singleShot(300, [&] {
            player->nowPlaying().replaceAndPlay(
                {streamRow(QStringLiteral("Bench station"), url, QStringLiteral("radio"))}, 0);
        });
        runMs = 40000;
    } else if (scenario == u"crossfade") {
        for (const QString& f : files)
            AddToList(player->services(), f, AddTarget::Order, player->nowPlaying(), player->openPlaylist());
        QTimer::singleShot(300, [&] {
            if (auto* box = window->findChild<QAbstractButton*>(QStringLiteral("CheckBox1")))
                if (!box->isChecked())
                    box->click();
            player->nowPlaying().setCurrentIndex(-1);
            click("SpeedButton8");
        });
        QTimer::singleShot(4000, [&] { click("SpeedButton10"); });
        runMs = 10000;
    } else {
        runMs = 30000; // the start's imports and scans, and the rest of the first half minute
    }
    QTimer::singleShot(runMs, &app, [] { QCoreApplication::quit(); });
    app.exec();
    tick.stop();
    const QString endState = player->core ? player->core->snapshot().playStateText() + QStringLiteral(" ") +
                                                QFileInfo(player->core->snapshot().currentItem).fileName()
                                          : QString();
    click("SpeedButton11");

    std::printf("ui_stall_scenarios %s: %zu ticks of %d ms over %d ms, output %s, %s\n", qPrintable(scenario),
                dog.ticks, kTickMs, runMs, qgetenv("KORVEX_AUDIO_OUTPUT").constData(),
                qPrintable(QGuiApplication::platformName()));
    if (scenario == u"library-start")
        std::printf("  library of %d files; %lld playlists imported from it by the end\n", libraryFiles,
                    static_cast<long long>(QDir(home.filePath(QStringLiteral("PlayLists")))
                                               .entryList({QStringLiteral("Album *.zpl")}, QDir::Files)
                                               .size()));
    std::printf("  start steps inside show(): %.0f ms; play state at the end: %s\n", showMs,
                qPrintable(endState.isEmpty() ? QStringLiteral("-") : endState));
    std::printf("  longest UI-thread stall %8.1f ms wall (at %lld ms), %.1f ms of it busy; longest busy %.1f ms "
                "(budget %.0f ms: %s)\n",
                dog.worstGap, static_cast<long long>(dog.worstAtMs), dog.worstGapBusy, dog.worstBusy, kBudgetMs,
                dog.worstGap <= kBudgetMs ? "within" : "OVER");
    std::printf("  stalls over the budget: %d, %.0f ms in all\n", dog.overBudget, dog.overBudgetMs);
    subsystems.reset();
    window.reset();
    AudioLibrary::stop();
    for (int fd : heldConnections)
        ::close(fd);
    if (deadListen >= 0)
        ::close(deadListen);
    return 0;
}
