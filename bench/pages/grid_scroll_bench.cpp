// Scrolls the album grid of 5 000 albums, each file with its own 500 x 500 JPEG cover, from
// top to bottom while the tile pictures load, and measures the longest stall of the UI
// thread with a watchdog timer (budget 50 ms). Then times the first screen of covers from a
// cold disk cache against the same from the warm cache.
//
//   grid_scroll_bench [albums] [work folder]     (defaults: 5000, /tmp/korvex-grid-bench)
//
// The generated files are kept between runs; the thumbnail cache is made afresh each run.
#include "pages/library/group_grid_page.h"
#include "pages/library/tile_model.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QListView>
#include <QProcess>
#include <QScrollBar>
#include <QTimer>

#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <cstdio>
#include <ctime>

using namespace korvex;

namespace {

bool makeLibrary(const QString& folder, int albums, LibraryColumns& columns) {
    QDir().mkpath(folder + QStringLiteral("/music"));
    const QString base = folder + QStringLiteral("/base.mp3");
    if (!QFile::exists(base)) {
        const int rc = QProcess::execute(QStringLiteral("ffmpeg"),
                                         {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                          QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                          QStringLiteral("sine=duration=0.3"), QStringLiteral("-c:a"),
                                          QStringLiteral("libmp3lame"), base});
        if (rc != 0)
            return false;
    }
    for (int i = 0; i < albums; ++i) {
        const QString path = folder + QStringLiteral("/music/album%1.mp3").arg(i, 5, 10, QLatin1Char('0'));
        if (!QFile::exists(path)) {
            if (!QFile::copy(base, path))
                return false;
            QImage cover(500, 500, QImage::Format_RGB32);
            cover.fill(QColor::fromHsv(i * 37 % 360, 160, 200));
            for (int y = 0; y < 500; y += 50) // some detail, so the JPEG is of a usual size
                for (int x = (y / 50) % 2 * 50; x < 500; x += 100)
                    cover.setPixelColor(x + 10, y + 10, Qt::white);
            QByteArray jpeg;
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            cover.save(&buffer, "JPG", 90);
            TagLib::MPEG::File f(QFile::encodeName(path).constData());
            auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
            frame->setMimeType("image/jpeg");
            frame->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
            frame->setPicture(TagLib::ByteVector(jpeg.constData(), static_cast<unsigned>(jpeg.size())));
            f.ID3v2Tag(true)->addFrame(frame);
            if (!f.save())
                return false;
        }
        columns.appendRow({QStringLiteral("song"), QStringLiteral("Artist %1").arg(i / 3),
                           QStringLiteral("Album %1").arg(i), QStringLiteral("Rock"), QStringLiteral("2001"), path,
                           QStringLiteral("0:0")});
    }
    return true;
}

// Longest gap between ticks of a 5 ms timer on the UI thread, beyond the interval itself.
class Watchdog {
public:
    Watchdog() {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            worst_ = std::max(worst_, now - last_ - 5'000'000);
            last_ = now;
        });
    }
    void start() {
        clock_.start();
        last_ = 0;
        worst_ = 0;
        timer_.start(5);
    }
    double worstMs() const { return static_cast<double>(worst_) / 1e6; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 worst_ = 0;
};

qint64 threadCpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<qint64>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Times every event the UI thread handles, to name the longest one when a stall shows.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (depth_++ > 0) {
            const bool r = QApplication::notify(receiver, event);
            --depth_;
            return r;
        }
        QElapsedTimer t;
        t.start();
        const qint64 cpu0 = threadCpuNs();
        const int type = event->type();
        const bool r = QApplication::notify(receiver, event);
        --depth_;
        const qint64 ns = t.nsecsElapsed();
        mostCpuNs = std::max(mostCpuNs, threadCpuNs() - cpu0);
        if (ns > longestNs) {
            longestNs = ns;
            longestCpuNs = threadCpuNs() - cpu0;
            longestType = type;
            longestReceiver = QString::fromLatin1(receiver->metaObject()->className());
        }
        return r;
    }
    void reset() { longestNs = mostCpuNs = 0; }
    qint64 longestNs = 0;
    qint64 mostCpuNs = 0;    // the most time any one event kept the UI thread on a core
    qint64 longestCpuNs = 0; // of it, time the UI thread actually ran (the rest it waited for a core)
    int longestType = 0;
    QString longestReceiver;

private:
    int depth_ = 0;
};

struct ScrollRun {
    double buildMs = 0;
    double worstMs = 0;
    double longestEventMs = 0;
    double longestEventCpuMs = 0;
    double mostEventCpuMs = 0;
    QString longestEvent;
    int frames = 0;
    int reads = 0;
};

// Opens the album grid and scrolls it like a mouse wheel, 120 pixels every 16 ms, from top
// to bottom, with the watchdog on.
ScrollRun scrollThrough(const LibraryColumns& columns, const QString& cache) {
    ScrollRun run;
    QWidget window;
    window.resize(1000, 700);
    GroupGridPage page(&window, nullptr, cache);
    QElapsedTimer built;
    built.start();
    page.build(columns, GroupKind::Album);
    window.show();
    QApplication::processEvents();
    run.buildMs = static_cast<double>(built.nsecsElapsed()) / 1e6;
    auto* app = static_cast<TimedApplication*>(QCoreApplication::instance());
    app->reset();
    Watchdog dog;
    dog.start();
    QScrollBar* bar = page.grid()->verticalScrollBar();
    while (bar->value() < bar->maximum()) {
        bar->setValue(bar->value() + 120);
        ++run.frames;
        QElapsedTimer frame;
        frame.start();
        while (frame.elapsed() < 16)
            QApplication::processEvents(QEventLoop::AllEvents, 16 - static_cast<int>(frame.elapsed()));
    }
    run.worstMs = dog.worstMs();
    run.longestEventMs = static_cast<double>(app->longestNs) / 1e6;
    run.longestEventCpuMs = static_cast<double>(app->longestCpuNs) / 1e6;
    run.mostEventCpuMs = static_cast<double>(app->mostCpuNs) / 1e6;
    run.longestEvent = QStringLiteral("event %1 to %2").arg(app->longestType).arg(app->longestReceiver);
    run.reads = page.pictureLoader()->sourceReads();
    return run;
}

bool firstScreenLoaded(GroupGridPage& page) {
    QListView* view = page.grid();
    const int height = view->viewport()->height();
    for (int r = 0; r < page.tileModel()->rowCount(); ++r) {
        const QModelIndex i = page.tileModel()->index(r);
        if (view->visualRect(i).top() >= height)
            break;
        if (!i.data(TileModel::PictureLoadedRole).toBool())
            return false;
    }
    return true;
}

// Opens the album grid in a new page over `cache` and waits for the first screen of covers.
double openFirstScreen(const LibraryColumns& columns, const QString& cache) {
    QWidget window;
    window.resize(1000, 700);
    GroupGridPage page(&window, nullptr, cache);
    QElapsedTimer t;
    t.start();
    page.build(columns, GroupKind::Album);
    window.show();
    while (!firstScreenLoaded(page))
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    const int albums = argc > 1 ? std::max(10, atoi(argv[1])) : 5000;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("/tmp/korvex-grid-bench");
    LibraryColumns columns;
    QElapsedTimer gen;
    gen.start();
    if (!makeLibrary(folder, albums, columns)) {
        std::fprintf(stderr, "could not make the library in %s (ffmpeg and a writable folder are needed)\n",
                     qPrintable(folder));
        return 1;
    }
    std::printf("library: %d album files with covers ready in %.1f s\n", albums, gen.elapsed() / 1000.0);

    const QString scrollCache = folder + QStringLiteral("/cache-scroll");
    QDir(scrollCache).removeRecursively();
    const ScrollRun covers = scrollThrough(columns, scrollCache);
    // The peer, run in the same go on the same machine load: the same grid whose files are
    // gone, so every tile keeps the default picture and nothing is read.
    LibraryColumns gone;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        LibraryColumns::Fields f;
        for (int k = 0; k < kSongFieldCount; ++k)
            f[static_cast<size_t>(k)] = columns.view(i, static_cast<SongField>(k));
        const QString path = columns.path(i) + QStringLiteral(".gone");
        f[static_cast<size_t>(SongField::Path)] = path;
        gone.appendRow(f);
    }
    const ScrollRun peer = scrollThrough(gone, scrollCache);
    std::printf("grid build + first paint: %.1f ms for %d tiles\n", covers.buildMs, albums);
    std::printf("scroll %d albums, %d frames, %d covers read meanwhile: longest UI-thread stall %.1f ms "
                "(budget 50 ms, %s); without pictures %.1f ms; ratio %.2f\n",
                albums, covers.frames, covers.reads, covers.worstMs, covers.worstMs <= 50 ? "ok" : "OVER",
                peer.worstMs, covers.worstMs / std::max(0.1, peer.worstMs));
    std::printf("longest single event while scrolling: %.1f ms, %.1f ms of it on a core (%s); without pictures "
                "%.1f ms, %.1f ms on a core\n",
                covers.longestEventMs, covers.longestEventCpuMs, qPrintable(covers.longestEvent), peer.longestEventMs,
                peer.longestEventCpuMs);
    std::printf("most UI-thread work in one event: %.1f ms with pictures, %.1f ms without\n", covers.mostEventCpuMs,
                peer.mostEventCpuMs);

    const QString openCache = folder + QStringLiteral("/cache-open");
    QDir(openCache).removeRecursively();
    const double cold = openFirstScreen(columns, openCache);
    const double warm = openFirstScreen(columns, openCache);
    std::printf("first screen of covers: cold %.1f ms, warm (disk cache) %.1f ms, warm/cold %.2f\n", cold, warm,
                warm / cold);
    return 0;
}
