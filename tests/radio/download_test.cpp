// DownloadUrlToFile and the station taken from a directory link, against a local server.
#include "local_http_server.h"
#include "online/download.h"
#include "radio/directory_take.h"
#include "radio/station_lists.h"
#include "test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkProxyFactory>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace korvex;
using namespace korvex::test;

namespace {

// Grows a body from ascending decimal numbers and spaces until it reaches 300 * 1024 = 307200
// bytes; the last number can overshoot that by a few bytes. It is large enough that several
// progress reports and chunked writes occur.
QByteArray bigBody() {
    QByteArray body;
    for (int i = 0; body.size() < 300 * 1024; ++i)
        body += QByteArray::number(i) + ' ';
    return body;
}

QUrl at(const LocalHttpServer& server, const char* path) {
    QUrl url = server.base();
    url.setPath(QString::fromLatin1(path));
    return url;
}

// Each test gets a fresh temporary program folder and a fresh local server on its own port.
class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override { QNetworkProxyFactory::setUseSystemConfiguration(false); }
    TempProgramFolder folder{false};
    LocalHttpServer server;
};

} // namespace

// The body arrives in 4 chunks 30 ms apart, so progress should be reported at least twice.
// Received counts must strictly grow, and the last report must pair the full size with itself,
// since the server announces Content-Length.
TEST_F(DownloadTest, WritesTheBodyAndReportsProgress) {
    const QByteArray body = bigBody();
    server.route("/file.bin", CannedReply{200, body, CannedReply::Kind::Chunks, 4, 30});
    QList<QPair<qint64, qint64>> steps;
    QString error;
    const QString target = folder.file(QStringLiteral("file.bin"));
    ASSERT_TRUE(DownloadUrlToFileAndWait(at(server, "/file.bin"), target,
                                         [&](qint64 got, qint64 total) { steps.append({got, total}); },
                                         &error, 5000))
        << error.toStdString();
    EXPECT_EQ(folder.read(QStringLiteral("file.bin")), body);
    ASSERT_GE(steps.size(), 2);
    for (qsizetype i = 1; i < steps.size(); ++i)
        EXPECT_GT(steps[i].first, steps[i - 1].first);
    EXPECT_EQ(steps.last(), qMakePair(qint64(body.size()), qint64(body.size())));
}

TEST_F(DownloadTest, TheWindowKeepsRunningWhileTheBodyArrives) {
    // Five chunks 80 ms apart stretch the transfer to about 320 ms, in which a 20 ms timer would
    // fire about 16 times. Requiring 5 ticks shows the event loop kept turning.
    server.route("/slow", CannedReply{200, bigBody(), CannedReply::Kind::Chunks, 5, 80});
    int ticks = 0;
    QTimer ui; // stands for the window's timers and painting
    QObject::connect(&ui, &QTimer::timeout, [&] { ++ticks; });
    ui.start(20);

    // Asynchronous form: the call returns at once, the result comes back later.
    bool finished = false, ok = false;
    QObject context;
    // Passes no progress callback and a completion callback that records the outcome.
    DownloadUrlToFile(at(server, "/slow"), folder.file(QStringLiteral("a.bin")), &context, {},
                      [&](bool result, const QString&) { finished = true; ok = result; }, 5000);
    // Checked straight after the call: if finished were already true, the transfer would have run
    // inside the call.
    EXPECT_FALSE(finished);
    // Polling through QTRY spins the event loop, which also drives the ui timer and the server's
    // chunk timers.
    QTRY_VERIFY_WITH_TIMEOUT(finished, 5000);
    EXPECT_TRUE(ok);
    EXPECT_GE(ticks, 5);

    // Waiting form: the local event loop keeps the timers running too.
    ticks = 0;
    ASSERT_TRUE(DownloadUrlToFileAndWait(at(server, "/slow"), folder.file(QStringLiteral("b.bin"))));
    EXPECT_GE(ticks, 5);
}

TEST_F(DownloadTest, AFailedDownloadNeverLeavesAPartialTarget) {
    const QByteArray body = bigBody();
    // Three failures: a 404 status, a connection closed after half of an announced body, and half
    // a body followed by silence. The stalled case ends only through the 300 ms timeout passed
    // below.
    struct Case {
        const char* path;
        CannedReply reply;
    } cases[] = {
        {"/missing", CannedReply{404, "no such file"}},
        {"/broken", CannedReply{200, body, CannedReply::Kind::BreakOff}},
        {"/stalled", CannedReply{200, body, CannedReply::Kind::Stall}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        server.route(c.path, c.reply);
        QString error;
        // No earlier file: none afterwards.
        EXPECT_FALSE(DownloadUrlToFileAndWait(at(server, c.path), folder.file(QStringLiteral("new.bin")),
                                              {}, &error, 300));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("new.bin"))));
        // An earlier file stays whole.
        folder.write(QStringLiteral("old.bin"), "previous contents");
        EXPECT_FALSE(DownloadUrlToFileAndWait(at(server, c.path), folder.file(QStringLiteral("old.bin")),
                                              {}, nullptr, 300));
        EXPECT_EQ(folder.read(QStringLiteral("old.bin")), QByteArray("previous contents"));
        // Hidden files are listed too, so any temporary or partial file left beside the target
        // would make this list longer than old.bin alone.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.bin")});
    }

    // Cancelling is a failure like the others.
    server.route("/long", CannedReply{200, body, CannedReply::Kind::Chunks, 10, 100});
    // The target is old.bin, which the loop left holding "previous contents".
    FileDownload download(at(server, "/long"), folder.file(QStringLiteral("old.bin")));
    QSignalSpy done(&download, &FileDownload::finished);
    download.start();
    QTimer::singleShot(150, &download, &FileDownload::abort);
    ASSERT_TRUE(done.wait(5000));
    // The first argument of finished is the success flag.
    EXPECT_FALSE(done.first().first().toBool());
    EXPECT_EQ(folder.read(QStringLiteral("old.bin")), QByteArray("previous contents"));
}

TEST_F(DownloadTest, OnlyWebAddressesAreFetched) {
    folder.write(QStringLiteral("secret.txt"), "secret");
    // A local file URL, a resource URL and a data URL must each fail with a message and create no
    // output file, even though secret.txt is readable on disk.
    for (const QUrl& url : {QUrl::fromLocalFile(folder.file(QStringLiteral("secret.txt"))),
                            QUrl(QStringLiteral("qrc:/defaults/zunosys/parfile.ini")),
                            QUrl(QStringLiteral("data:text/plain,hello"))}) {
        QString error;
        EXPECT_FALSE(DownloadUrlToFileAndWait(url, folder.file(QStringLiteral("out.txt")), {}, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("out.txt"))));
    }
}

TEST_F(DownloadTest, StationTakenFromADirectoryLink) {
    ServiceConfig config;
    // The take reads its settings from this configuration; here the network transfer timeout is
    // 400 ms.
    config.setValue(QStringLiteral("Network"), QStringLiteral("TransferTimeoutMs"), QStringLiteral("400"));
    // A marker line, a title line and an address, with CRLF line ends.
    server.route("/three.m3u", "#EXTM3U\r\n#EXTINF:-1,Radio Swiss Jazz\r\nhttp://stream.srg-ssr.ch/m/rsj/mp3_128\r\n");
    server.route("/one.m3u", "http://ice1.somafm.com/groovesalad-128-mp3\n");
    server.route("/empty.m3u", "");
    DirectoryStationTake take(config);
    QSignalSpy taken(&take, &DirectoryStationTake::taken);
    QSignalSpy failed(&take, &DirectoryStationTake::failed);

    // "Radio/Temp" is missing in this folder: it is created for the download.
    take.take(at(server, "/three.m3u"));
    ASSERT_TRUE(taken.wait(5000));
    // The taken signal carries the station as a QVariant holding a RadioStation.
    auto station = taken.takeFirst().first().value<RadioStation>();
    EXPECT_EQ(station, (RadioStation{QStringLiteral("Radio Swiss Jazz"),
                                     QStringLiteral("http://stream.srg-ssr.ch/m/rsj/mp3_128")}));
    EXPECT_TRUE(QFileInfo::exists(folder.file(QStringLiteral("Radio/Temp/temp.m3u"))));

    take.take(at(server, "/one.m3u"));
    ASSERT_TRUE(taken.wait(5000));
    station = taken.takeFirst().first().value<RadioStation>();
    // A playlist holding only an address gives a station whose name is that address.
    EXPECT_EQ(station.name, QStringLiteral("http://ice1.somafm.com/groovesalad-128-mp3"));
    EXPECT_EQ(station.address, station.name);

    // The page then stores the edited name with that address.
    folder.write(QStringLiteral("Radio/Jazz.zrl"), "");
    StationLists lists;
    lists.loadLists();
    lists.chooseTakeTarget(QStringLiteral("Jazz"));
    ASSERT_TRUE(lists.addTakenStation(QStringLiteral("Groove Salad"), station.address).ok);
    EXPECT_EQ(folder.read(QStringLiteral("Radio/Jazz.zrl")),
              QByteArray("Groove Salad|http://ice1.somafm.com/groovesalad-128-mp3\r\n"));

    // An empty playlist and an unrouted path, which the server answers with 404, must each fail
    // with a non-empty message.
    for (const char* bad : {"/empty.m3u", "/absent.m3u"}) {
        take.take(at(server, bad));
        ASSERT_TRUE(failed.wait(5000)) << bad;
        EXPECT_FALSE(failed.takeFirst().first().toString().isEmpty());
    }
    EXPECT_TRUE(taken.isEmpty());

    // A second link before the first playlist arrived: only the second station is offered.
    server.route("/slow.m3u", CannedReply{200, "#EXTINF:-1,Slow FM\r\nhttp://slow.example/\r\n",
                                          CannedReply::Kind::Chunks, 2, 300});
    take.take(at(server, "/slow.m3u"));
    take.take(at(server, "/three.m3u"));
    ASSERT_TRUE(taken.wait(5000));
    EXPECT_EQ(taken.takeFirst().first().value<RadioStation>().name, QStringLiteral("Radio Swiss Jazz"));
    // Waiting 700 ms, well past the slow reply's end, confirms the first link never yields a
    // station. The empty failed spy shows it is not reported as a failure either.
    EXPECT_FALSE(taken.wait(700));
    EXPECT_TRUE(failed.isEmpty());
}
