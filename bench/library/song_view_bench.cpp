// The all-songs page over a big library, against reading and splitting the same list alone:
//
//   song_view_bench [--repeat N] MEDIA_LIST
//
// Prints, as medians after one warm-up pass: the anchor (read + split of the list), opening
// the all-songs view (the list read into the page columns with the existence checks, shown by
// the virtual song list and painted once), a search over the shown rows (the first one 0.3 s
// after opening, while the page has made its search texts on a worker; later ones only match),
// and the resident memory with the view up.
#include "core/fields.h"
#include "core/program_folder.h"
#include "core/text_codec.h"
#include "library/page_columns.h"
#include "pages/library/song_list_page.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace korvex;

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double ms(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

long residentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int repeat = 5;
    if (args.size() >= 2 && args.first() == u"--repeat") {
        repeat = std::max(1, args.at(1).toInt());
        args = args.mid(2);
    }
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: song_view_bench [--repeat N] MEDIA_LIST\n");
        return 2;
    }
    const QString list = QFileInfo(args.first()).absoluteFilePath();
    // The page reads the library's own list: a throw-away program folder links to the file.
    QTemporaryDir home;
    if (!home.isValid() || !QDir(home.path()).mkpath(QStringLiteral("zunosys")) ||
        !QFile::link(list, home.filePath(QStringLiteral("zunosys/media.list")))) {
        std::fprintf(stderr, "cannot prepare a program folder for %s\n", qPrintable(list));
        return 1;
    }
    ProgramFolder::setPath(home.path());

    // The anchor: the file read, decoded and split into fields, nothing else.
    const auto anchor = [&] {
        QFile f(list);
        if (!f.open(QIODevice::ReadOnly))
            return;
        const QString text = decodeText(f.readAll()).text;
        qsizetype fields = 0;
        for (QStringView line : QStringView(text).split(u'\n'))
            fields += SplitFields(line.toString()).size();
        if (fields < 0)
            std::puts("");
    };

    QWidget page;
    page.resize(1000, 700);
    SongListPage songs(&page, [](const QList<PlaylistRow>&, int) {});
    page.show();

    std::vector<double> anchorMs, openMs, columnsMs, firstSearchMs, searchMs;
    anchor();
    for (int i = 0; i <= repeat; ++i) {
        const double a = ms(anchor);
        const double o = ms([&] {
            songs.openAllSongs(false);
            songs.view()->viewport()->repaint();
        });
        const double c = ms([&] { (void)loadAllSongsColumns(); });
        // The first search comes after the user has typed: the page prepares its search texts
        // meanwhile.
        QThread::msleep(300);
        const double fs = ms([&] { songs.search(QStringLiteral("beat?es")); });
        songs.leaveSearch();
        const double s = ms([&] { songs.search(QStringLiteral("love")); });
        songs.leaveSearch();
        if (i == 0)
            continue; // warm-up
        anchorMs.push_back(a);
        openMs.push_back(o);
        columnsMs.push_back(c);
        firstSearchMs.push_back(fs);
        searchMs.push_back(s);
    }
    const double a = median(anchorMs), o = median(openMs);
    std::printf("rows: %lld\n", static_cast<long long>(songs.pageColumns().size()));
    std::printf("anchor read+split: %.1f ms\n", a);
    std::printf("open all songs: %.1f ms (%.2fx the anchor; budget 300 ms)\n", o, o / a);
    std::printf("  of which the list into columns with existence checks: %.1f ms\n", median(columnsMs));
    std::printf("first search, 0.3 s after opening: %.1f ms\n", median(firstSearchMs));
    std::printf("later search: %.1f ms (budget 30 ms)\n", median(searchMs));
    std::printf("resident memory with the view up: %.1f MiB\n", residentKiB() / 1024.0);
    return 0;
}
