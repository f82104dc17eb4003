// Event-loop watchdog: the real main window with the player installed plays a file, goes to
// the next one and seeks by dragging the seek bar, while a 5 ms timer on the UI thread
// records how late it fires. Prints the longest gap of each step and overall, against the
// 50 ms budget. Usage: ui_stall [--repeat N] [audio files...] (no files: generated tones).
// The audio output is the null output in real time unless KORVEX_AUDIO_OUTPUT says otherwise.
#include "core/program_folder.h"
#include "engine/audio/encode/encoder.h"
#include "engine/audio_library.h"
#include "stall_support.h"
#include "engine/stream_player.h"
#include "player/player_controllers.h"
#include "player/play_control.h"
#include "playlists/hand_in.h"
#include "shell/main_window.h"
#include "visual/picture_bar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>
#include <vector>

using namespace korvex;
using korvex::bench::copyShippedData;
using korvex::bench::threadCpuMs;

namespace {

constexpr int kTickMs = 5;
constexpr double kBudgetMs = 50.0;

// A tone with a slow sweep, so the spectrum has something to draw.
void writeTone(const QString& path, double hz, double seconds) {
    bench::writeToneWav(path, seconds, [hz](double t) {
        return 12000.0 / 32767.0 * std::sin(2.0 * M_PI * hz * t * (1.0 + t / 20.0));
    });
}

// Press, move in steps and release on a seek bar, as a hand would.
void dragSeekBar(PictureBar* bar, double fromFraction, double toFraction) {
    const int y = bar->height() / 2;
    const auto at = [bar](double f) { return static_cast<int>(f * (bar->width() - 1)); };
    const auto send = [bar](QEvent::Type type, int x, int y, Qt::MouseButtons buttons) {
        const QPointF local(x, y);
        QMouseEvent e(type, local, bar->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &e);
    };
    send(QEvent::MouseButtonPress, at(fromFraction), y, Qt::LeftButton);
    for (int i = 1; i <= 10; ++i)
        send(QEvent::MouseMove, at(fromFraction + (toFraction - fromFraction) * i / 10.0), y, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, at(toFraction), y, Qt::NoButton);
}

// A gap is wall time between two ticks; its busy part is the CPU the UI thread itself spent
// in it. On a loaded machine a long gap with little busy time is the scheduler, not us.
struct Watchdog {
    struct Worst {
        double gap = 0, busyInGap = 0, busy = 0;
    };
    QElapsedTimer clock;
    qint64 last = 0;
    double lastCpu = 0;
    QString phase = QStringLiteral("start");
    std::map<QString, Worst> worst;
    std::vector<double> gaps;

    void tick() {
        const qint64 now = clock.nsecsElapsed();
        const double cpu = threadCpuMs();
        if (last) {
            const double gap = static_cast<double>(now - last) / 1e6;
            const double busy = cpu - lastCpu;
            gaps.push_back(gap);
            Worst& w = worst[phase];
            if (gap > w.gap) {
                w.gap = gap;
                w.busyInGap = busy;
            }
            w.busy = std::max(w.busy, busy);
        }
        last = now;
        lastCpu = cpu;
    }
};

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("KORVEX_AUDIO_OUTPUT"))
        qputenv("KORVEX_AUDIO_OUTPUT", "null");
    QApplication app(argc, argv);

    int repeat = 3;
    QStringList files;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"--repeat" && i + 1 < args.size())
            repeat = std::max(1, args[++i].toInt());
        else
            files.append(QFileInfo(args[i]).absoluteFilePath());
    }

    QTemporaryDir folder;
    copyShippedData(folder.path());
    ProgramFolder::setPath(folder.path());
    if (files.isEmpty())
        for (int i = 0; i < 3; ++i) {
            const QString path = folder.filePath(QStringLiteral("tone%1.wav").arg(i));
            writeTone(path, 330.0 * (i + 1), 30.0);
            files.append(path);
        }

    auto window = std::make_unique<MainWindow>(QStringList{});
    PlayerControllers* player = nullptr;
    window->setModeStarter([](const QString&) {});
    window->sequence().attach(StartStep::Player, [&] { player = installPlayer(window->playerFrame(), window->settings()); });
    window->sequence().attach(StartStep::StatusTimer, [&] { player->startStatusTimer(); });
    window->sequence().attach(StartStep::CrossfadeReady, [&] { player->setCrossfadeReady(); });
    window->resize(1100, 700);
    window->show();
    if (!player) {
        std::fprintf(stderr, "ui_stall: the player was not installed\n");
        return 1;
    }
    for (const QString& f : files)
        AddToList(player->services(), f, AddTarget::Order, player->nowPlaying(), player->openPlaylist());

    const auto click = [&](const char* name) {
        if (auto* b = window->findChild<QAbstractButton*>(QString::fromLatin1(name)))
            b->click();
    };
    auto* bar = window->findChild<PictureBar*>(QStringLiteral("progressbar1"));

    Watchdog dog;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(kTickMs);
    QObject::connect(&tick, &QTimer::timeout, [&] { dog.tick(); });

    // One round: play from the first entry, next, seek forward, seek back, let it play.
    // Every action is queued so that its whole cost lands between two watchdog ticks.
    struct Step {
        int atMs;
        const char* phase;
        std::function<void()> run;
    };
    std::vector<Step> steps;
    int t = 300;
    for (int r = 0; r < repeat; ++r) {
        steps.push_back({t, "play", [&] {
                             click("SpeedButton11");
                             player->nowPlaying().setCurrentIndex(-1);
                             click("SpeedButton8");
                         }});
        steps.push_back({t += 1500, "next", [&] { click("SpeedButton10"); }});
        steps.push_back({t += 1500, "seek", [&] {
                             if (bar)
                                 dragSeekBar(bar, 0.1, 0.7);
                         }});
        steps.push_back({t += 1000, "seek", [&] {
                             if (bar)
                                 dragSeekBar(bar, 0.7, 0.2);
                         }});
        steps.push_back({t += 1000, "playing", [] {}});
        t += 1500;
    }
    for (const Step& s : steps)
        QTimer::singleShot(s.atMs, Qt::PreciseTimer, &app, [&dog, &s] {
            dog.phase = QString::fromLatin1(s.phase);
            s.run();
        });
    QTimer::singleShot(t, &app, [&] { QCoreApplication::quit(); });

    dog.clock.start();
    tick.start();
    app.exec();
    tick.stop();
    click("SpeedButton11");

    std::vector<double> sorted = dog.gaps;
    std::sort(sorted.begin(), sorted.end());
    const double p99 = sorted.empty() ? 0.0 : sorted[static_cast<size_t>(0.99 * static_cast<double>(sorted.size() - 1))];
    double overall = 0.0, overallBusy = 0.0;
    std::printf("ui_stall: %d rounds, %zu ticks of %d ms, output %s, %s\n", repeat, dog.gaps.size(), kTickMs,
                qgetenv("KORVEX_AUDIO_OUTPUT").constData(), qPrintable(QGuiApplication::platformName()));
    std::printf("  %-10s %14s %18s %16s\n", "during", "longest gap", "its UI-thread CPU", "longest busy");
    for (const auto& [phase, w] : dog.worst) {
        std::printf("  %-10s %11.1f ms %15.1f ms %13.1f ms\n", qPrintable(phase), w.gap, w.busyInGap, w.busy);
        overall = std::max(overall, w.gap);
        overallBusy = std::max(overallBusy, w.busy);
    }
    std::printf("  99th percentile gap      %7.1f ms\n", p99);
    std::printf("  longest UI-thread stall  %7.1f ms wall, %.1f ms busy (budget %.0f ms: %s)\n", overall, overallBusy,
                kBudgetMs, overall <= kBudgetMs ? "within" : overallBusy <= kBudgetMs ? "busy within, wall OVER" : "OVER");
    window.reset();
    AudioLibrary::stop();
    return 0;
}
