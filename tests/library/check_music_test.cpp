/*
 * Runs the library helper process in its check mode against a temporary program home and reads
 * what it hands back over a local socket. SetUp writes the folder list, which names one folder
 * that never exists, and a file-format file that adds FLAC as a plug-in audio type. It then
 * listens on a server whose name reaches the process through the environment. The first test
 * checks the lists written and the player's notice; the second checks that no media list, or only
 * a new video, hands nothing on.
 */
#include "library/library_files.h"
#include "library/library_model.h"
#include "media_fixtures.h"
#include "test_support.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

namespace korvex {
namespace {

class CheckMusicTest : public ::testing::Test {
protected:
    // The second folder in the list is never created, so every run meets a missing folder.
    void SetUp() override {
        lib = home.file(QStringLiteral("music"));
        QDir().mkpath(lib);
        ASSERT_TRUE(writeListFile(data(LibraryFile::findFolder()), {lib, home.file(QStringLiteral("gone"))},
                                  TextEncoding::Utf8));
        ASSERT_TRUE(FileTypePatterns::build({QStringLiteral("*.flac")}).save(data(LibraryFile::fileFormat())));
        server.setSocketOptions(QLocalServer::UserAccessOption);
        // A fresh name per fixture keeps runs apart, and the user-access option limits the socket
        // to the current user.
        ASSERT_TRUE(server.listen(QStringLiteral("korvex-test-") + QUuid::createUuid().toString(QUuid::Id128)));
    }
    QString in(const QString& rel) const { return lib + u'/' + rel; }
    QString data(const QString& rel) const { return LibraryFile::path(rel); }

    // Runs the check process; returns the code it handed on ("" when none came).
    QString runCheck() {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KORVEX_HOME"), home.path());
        env.insert(QStringLiteral("KORVEX_TEST_HANDOFF"), server.fullServerName());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(LIBRARY_PROCESS_HELPER), {QStringLiteral("checkmusic")});
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0);
        // No connection within two seconds means the process handed nothing on, and the empty
        // string is returned.
        if (!server.waitForNewConnection(2000))
            return {};
        QLocalSocket* s = server.nextPendingConnection();
        QByteArray got;
        // Reads until the process closes its end or three seconds pass without data; the readAll
        // after the loop keeps what arrived with the close.
        while (s->state() == QLocalSocket::ConnectedState && s->waitForReadyRead(3000))
            got += s->readAll();
        got += s->readAll();
        return QString::fromUtf8(got);
    }

    test::TempProgramFolder home{false};
    QString lib;
    QLocalServer server;
};

TEST_F(CheckMusicTest, NewSongIsStoredAndTheRunningPlayerIsTold) {
    // known.wav is already in the media list written below, and new.flac counts as audio only
    // through the plug-in pattern from SetUp.
    ASSERT_TRUE(test::writeBytes(in(QStringLiteral("known.wav")), test::pcmWav(8000, 8000)));
    ASSERT_TRUE(test::writeBytes(in(QStringLiteral("sub/new.flac")), "x"));
    ASSERT_TRUE(test::writeBytes(in(QStringLiteral("sub/clip.mkv")), "x"));
    ASSERT_TRUE(writeUtf16List(data(LibraryFile::media()),
                               {QStringLiteral("k|a|b|g|y|%1|0:1").arg(in(QStringLiteral("known.wav")))}));
    ASSERT_TRUE(writeUtf16List(data(LibraryFile::video()), {QStringLiteral("/old/video.mkv")}));

    EXPECT_EQ(runCheck(), QStringLiteral("ok"));
    // Only the file missing from the media list is new music, and the list is written as UTF-16
    // with the FF FE mark.
    EXPECT_EQ(readUtf16List(data(LibraryFile::musicAll())), QStringList{in(QStringLiteral("sub/new.flac"))});
    EXPECT_TRUE(test::readBytes(data(LibraryFile::musicAll())).startsWith("\xFF\xFE"));
    // The full list holds every media file found, whether already listed, new, or video.
    EXPECT_EQ(readUtf16List(data(LibraryFile::wayAll())),
              QStringList({in(QStringLiteral("known.wav")), in(QStringLiteral("sub/clip.mkv")),
                           in(QStringLiteral("sub/new.flac"))}));
    // The video passes the video test only, not the audio one: not a video-list entry.
    EXPECT_EQ(readUtf16List(data(LibraryFile::video())), QStringList{QStringLiteral("/old/video.mkv")});

    // The running player's side of the hand-off.
    LibraryModel player;
    // The second text is the one the notice shows.
    player.setTexts({QStringLiteral("Unknown"), QStringLiteral("New music"), QStringLiteral("Add"), {}});
    player.reloadFromCheckMode();
    EXPECT_EQ(player.notice(), LibraryNotice::NewFiles);
    EXPECT_EQ(player.noticeText(), QStringLiteral("New music"));
    EXPECT_EQ(player.musicall(), QStringList{in(QStringLiteral("sub/new.flac"))});
}

TEST_F(CheckMusicTest, NothingNewOrNoLibraryMeansSilence) {
    ASSERT_TRUE(test::writeBytes(in(QStringLiteral("known.wav")), "x"));
    // An empty library: the process ends at once.
    EXPECT_EQ(runCheck(), QString());
    EXPECT_FALSE(QFile::exists(data(LibraryFile::musicAll())));

    ASSERT_TRUE(writeUtf16List(data(LibraryFile::media()),
                               {QStringLiteral("k|a|b|g|y|%1|0:1").arg(in(QStringLiteral("known.wav")))}));
    ASSERT_TRUE(test::writeBytes(in(QStringLiteral("film.mkv")), "x")); // video alone: no news
    // With a media list present but only a video new, nothing is handed on and neither list is
    // written.
    EXPECT_EQ(runCheck(), QString());
    EXPECT_FALSE(QFile::exists(data(LibraryFile::musicAll())));
    EXPECT_FALSE(QFile::exists(data(LibraryFile::wayAll())));
}

} // namespace
} // namespace korvex
