// Opening and searching a long playlist, against the all-songs page over the same songs:
//
//   playlist_view_bench [--rows N] [--repeat N]
//
// Makes N small files, a "media.list" and a playlist of them, then prints as medians after one
// warm-up pass: opening the all-songs page (list into columns with existence checks, shown,
// painted once) and opening the playlist (file read, rows shown, painted once, missing files
// asked for the rows on screen only), a search on each 0.3 s after opening (both pages make
// their search texts on a worker meanwhile), and the ratios playlist / song list.
#include "core/program_folder.h"
#include "core/text_file.h"
#include "pages/library/song_list_page.h"
#include "pages/playlists/open_playlist_page.h"
#include "pages/playlists/playlist_dialogs.h"
#include "playlists/library_services.h"
#include "playlists/now_playing.h"
#include "playlists/open_playlist.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    int rows = 10000;
    int repeat = 5;
    for (int i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--rows")
            rows = std::max(1, args[i + 1].toInt());
        else if (args[i] == u"--repeat")
            repeat = std::max(1, args[i + 1].toInt());
    }
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("zunosys"));
    QDir(home.path()).mkpath(QStringLiteral("music"));
    QDir(home.path()).mkpath(QStringLiteral("PlayLists"));
    ProgramFolder::setPath(home.path());
    const char* words[] = {"love", "night", "blue", "rain", "fire", "road", "heart", "dance"};
    QStringList library;
    QStringList playlist;
    for (int i = 0; i < rows; ++i) {
        const QString path = home.filePath(QStringLiteral("music/%1.mp3").arg(i));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        const QString title = QString::fromLatin1(words[i % 8]) + u' ' + QString::number(i);
        const QString artist = QStringLiteral("Artist %1").arg(i % 97);
        library << title + u'|' + artist + QStringLiteral("|Album|Genre|2001|") + path + QStringLiteral("|3:5");
        playlist << title + u'|' + artist + QStringLiteral("|Album|Genre|2001|3:5|") + path;
    }
    writeTextFile(home.filePath(QStringLiteral("zunosys/media.list")), library, TextEncoding::Utf16LE);
    const QString zpl = home.filePath(QStringLiteral("PlayLists/long.zpl"));
    writeTextFile(zpl, playlist, TextEncoding::Utf16LE);

    QWidget songPage;
    songPage.resize(1000, 700);
    SongListPage songs(&songPage, [](const QList<PlaylistRow>&, int) {});
    songPage.show();

    FileTypeTests types(FileTypePatterns::build({}));
    PlaylistServices services = libraryPlaylistServices(&types);
    NowPlayingList nowPlaying;
    OpenPlaylist open;
    PlaylistDialogs dialogs;
    QWidget listPage;
    listPage.resize(1000, 700);
    OpenPlaylistPage page(&listPage, services, nowPlaying, open, dialogs, {});
    listPage.show();

    std::vector<double> songOpen, songSearch, listOpen, listSearch;
    for (int i = 0; i <= repeat; ++i) {
        const double so = ms([&] {
            songs.openAllSongs(false);
            songs.view()->viewport()->repaint();
        });
        // The song list makes its search texts on a worker while the user types.
        QThread::msleep(300);
        const double ss = ms([&] { songs.search(QStringLiteral("heart 9")); });
        songs.leaveSearch();
        const double lo = ms([&] {
            open.open(QStringLiteral("long"), zpl);
            page.reload();
            page.view()->viewport()->repaint();
        });
        QThread::msleep(300);
        const double ls = ms([&] { page.search(QStringLiteral("heart 9")); });
        page.leaveSearch();
        if (i == 0)
            continue;
        songOpen.push_back(so);
        songSearch.push_back(ss);
        listOpen.push_back(lo);
        listSearch.push_back(ls);
    }
    const double so = median(songOpen), ss = median(songSearch), lo = median(listOpen), ls = median(listSearch);
    std::printf("rows: %d (playlist shows %d)\n", rows, page.view()->model()->rowCount());
    std::printf("song list: open %.1f ms, search %.1f ms\n", so, ss);
    std::printf("playlist:  open %.1f ms (%.2fx the song list), search %.1f ms (%.2fx)\n", lo, lo / so, ls, ls / ss);
    return 0;
}
