// Internet radio against a local ICY server: stream titles through the player, play lists
// at addresses, and a station that stalls while playback has buffer.
#include "audio_fixtures.h"
#include "engine/audio/audio.h"
#include "engine/audio/icy_metadata.h"
#include "engine/audio_library.h"
#include "engine/shaped_stream_player.h"
#include "icy_server.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace korvex;
using korvex::test::IcyServer;

namespace {

std::vector<std::uint8_t> mp3Tone(const QTemporaryDir& dir, double seconds) {
    const std::string path = dir.filePath(QStringLiteral("tone.mp3")).toStdString();
    if (!test::writeToneEncoded(path, "mp3", 440, seconds))
        return {};
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(IcyMetadata, StreamTitleIsTheTextBetweenTheQuotes) {
    struct Case { std::u16string text; bool found; std::u16string title; };
    const Case cases[] = {
        {u"StreamTitle='Artist - Song';StreamUrl='';", true, u"Artist - Song"},
        {u"StreamTitle='';", true, u""},
        {u"StreamTitle='Rock; Roll';", true, u"Rock; Roll"},
        {u"StreamUrl='x';StreamTitle='Late key';", true, u"Late key"},
        {u"StreamTitle='unterminated", true, u"unterminated"},
        {u"StreamUrl='http://x';", false, u""},
        {u"", false, u""},
    };
    for (const Case& c : cases) {
        std::u16string title;
        EXPECT_EQ(audio::streamTitleOf(c.text, title), c.found);
        if (c.found) {
            EXPECT_EQ(title, c.title);
        }
    }
    const auto pairs = audio::parseIcyMetadata("StreamTitle='It''s';StreamUrl='u';");
    EXPECT_EQ(pairs.at("StreamTitle"), "It''s");
    EXPECT_EQ(pairs.at("StreamUrl"), "u");
}

class StreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        audio_ = mp3Tone(dir_, 10.0);
        ASSERT_GT(audio_.size(), 100000u);
    }
    void TearDown() override {
        player_.reset();
        AudioLibrary::stop();
    }
    QTemporaryDir dir_;
    std::vector<std::uint8_t> audio_;
    std::unique_ptr<test::TempProgramFolder> folder_;
    std::unique_ptr<ShapedStreamPlayer> player_;
};

TEST_F(StreamTest, TitleChangesReachThePlayer) {
    IcyServer::Plan plan;
    plan.audio = audio_;
    plan.metadata = {
        {0, "StreamTitle='First Song';StreamUrl='';"},
        {1, "StreamTitle='\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F';"},  // UTF-8 Cyrillic
        {2, "StreamUrl='http://example.org/';"},                       // no title: nothing raised
        {3, "StreamTitle='A';"},                                       // one letter: the address
        {4, "StreamTitle='Last';"},
    };
    plan.burstBytes = 20000;     // then twice real time: a title every half second
    plan.bytesPerSecond = 32000;
    IcyServer server(plan);
    folder_ = std::make_unique<test::TempProgramFolder>();
    AudioLibrary::outputSetting = QStringLiteral("null");
    qunsetenv("KORVEX_AUDIO_OUTPUT");
    player_ = std::make_unique<ShapedStreamPlayer>();
    QStringList titles;
    QObject::connect(player_.get(), &StreamPlayer::titleChanged, [&](quint64 serial) {
        EXPECT_EQ(serial, player_->serial());
        titles << player_->title;
    });
    const QString url = QString::fromStdString(server.url());
    player_->play(url);
    // The address opens on the player's worker; the window's thread goes on meanwhile.
    EXPECT_TRUE(player_->opening());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player_->opening(); }, 10000));
    ASSERT_NE(player_->channel, 0u) << audio::errorText(player_->openError());
    EXPECT_TRUE(player_->isAddress());
    EXPECT_TRUE(server.sawIcyRequest());
    ASSERT_TRUE(QTest::qWaitFor([&] { return titles.contains(QStringLiteral("Last")); }, 10000))
        << titles.join(QStringLiteral(" | ")).toStdString();
    // "Loading ..." first; whether the open already saw the first block depends on timing.
    ASSERT_GE(titles.size(), 5);
    EXPECT_EQ(titles.first(), QStringLiteral("Loading ..."));
    QStringList fromFirst = titles.mid(titles.indexOf(QStringLiteral("First Song")));
    fromFirst.removeDuplicates();
    EXPECT_EQ(fromFirst, (QStringList{QStringLiteral("First Song"), QString::fromUtf8("\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F"),
                                      url, QStringLiteral("Last")}));
    // The META block without a title raised nothing: the address appears once, for "A".
    EXPECT_EQ(titles.mid(titles.indexOf(QStringLiteral("First Song"))).count(url), 1);
    EXPECT_TRUE(audio::channelGetTags(player_->channel, audio::TagType::Icy)
                    .value_or("")
                    .find("Korvex test") != std::string::npos);
    EXPECT_EQ(player_->status(), 1);
    EXPECT_EQ(player_->lengthSeconds(), 0.0); // a live stream has no length
}

TEST_F(StreamTest, PlayListAddressesAreFollowed) {
    IcyServer::Plan plan;
    plan.audio = audio_;
    IcyServer server(plan);
    ASSERT_TRUE(audio::init("null:fast"));
    audio::setConfig(audio::Config::NetPlaylist, 1);
    const std::string list = "http://127.0.0.1:" + std::to_string(server.port()) + "/listen.pls";
    const audio::Handle h = audio::streamCreateUrl(list, 0);
    EXPECT_NE(h, 0u) << audio::errorText(audio::lastError());
    audio::streamFree(h);
    audio::setConfig(audio::Config::NetPlaylist, 0);
    EXPECT_EQ(audio::streamCreateUrl(list, 0), 0u);  // not followed: a list is no stream
    EXPECT_EQ(audio::streamCreateUrl("http://127.0.0.1:1/none", 0), 0u);
    EXPECT_NE(audio::lastError(), audio::kOk);
    audio::free();
}

// A listening TCP socket on 127.0.0.1 that tells whether anyone connected.
struct Listener {
    Listener() {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(a);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0 && ::listen(fd, 8) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port = ntohs(a.sin_port);
    }
    ~Listener() { ::close(fd); }
    bool connected() const {
        const int c = ::accept(fd, nullptr, nullptr);
        if (c < 0)
            return false;
        ::close(c);
        return true;
    }
    int fd = -1;
    int port = 0;
};

TEST_F(StreamTest, PlayListsLeadOnlyToStationProtocols) {
    const std::string secret = dir_.filePath(QStringLiteral("secret.mp3")).toStdString();
    {
        std::ofstream out(secret, std::ios::binary);
        out.write(reinterpret_cast<const char*>(audio_.data()), static_cast<std::streamsize>(audio_.size()));
    }
    Listener inside;
    ASSERT_GT(inside.port, 0);
    const std::string tcp = "tcp://127.0.0.1:" + std::to_string(inside.port);
    ASSERT_TRUE(audio::init("null:fast"));
    audio::setConfig(audio::Config::NetPlaylist, 1);
    const std::string entries[] = {"file://" + secret, "file:" + secret, secret, tcp,
                                   "FILE://" + secret};
    for (const std::string& entry : entries) {
        IcyServer::Plan plan;
        plan.audio = audio_;
        plan.playlistBody = "[playlist]\r\nNumberOfEntries=1\r\nFile1=" + entry + "\r\n";
        IcyServer server(plan);
        const std::string list = "http://127.0.0.1:" + std::to_string(server.port()) + "/listen.pls";
        const audio::Handle h = audio::streamCreateUrl(list, 0);
        EXPECT_EQ(h, 0u) << entry;
        audio::streamFree(h);
        // Nor as the address the user opened.
        EXPECT_EQ(audio::streamCreateUrl(entry, 0), 0u) << entry;
    }
    // An HLS list whose segment is a local file.
    IcyServer::Plan plan;
    plan.audio = audio_;
    plan.playlistBody = "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\nfile://" + secret +
                        "\n#EXTINF:10,\n" + tcp + "/x.mp3\n#EXT-X-ENDLIST\n";
    IcyServer hls(plan);
    EXPECT_EQ(audio::streamCreateUrl("http://127.0.0.1:" + std::to_string(hls.port()) + "/live.m3u8", 0), 0u);
    EXPECT_FALSE(inside.connected()) << "nothing may reach a service behind the station";
    audio::setConfig(audio::Config::NetPlaylist, 0);
    audio::free();
}

TEST_F(StreamTest, HttpsStationsNeedACertificateTheSystemTrusts) {
    // A local HTTPS server with a self-signed certificate, serving the tone.
    const QString cert = dir_.filePath(QStringLiteral("cert.pem")), key = dir_.filePath(QStringLiteral("key.pem"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("openssl"),
                                {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                                 QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), key,
                                 QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("2"),
                                 QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                                 QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-batch")}),
              0);
    {
        std::ofstream out(dir_.filePath(QStringLiteral("tone.mp3")).toStdString(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(audio_.data()), static_cast<std::streamsize>(audio_.size()));
    }
    int port = 0;
    {
        Listener probe;  // a free port, handed to the server
        port = probe.port;
    }
    ASSERT_GT(port, 0);
    QProcess server;
    server.setWorkingDirectory(dir_.path());
    server.setProcessChannelMode(QProcess::MergedChannels);
    server.start(QStringLiteral("openssl"),
                 {QStringLiteral("s_server"), QStringLiteral("-accept"),
                  QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("-cert"), cert,
                  QStringLiteral("-key"), key, QStringLiteral("-WWW"), QStringLiteral("-quiet")});
    ASSERT_TRUE(server.waitForStarted(5000));
    const auto listening = [port] {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
        ::close(fd);
        return ok;
    };
    ASSERT_TRUE(QTest::qWaitFor(listening, 10000)) << server.readAll().toStdString();

    ASSERT_TRUE(audio::init("null:fast"));
    const std::string url = "https://127.0.0.1:" + std::to_string(port) + "/tone.mp3";
    const QByteArray savedStore = qgetenv("SSL_CERT_FILE");
    qunsetenv("SSL_CERT_FILE");
    EXPECT_EQ(audio::streamCreateUrl(url, 0), 0u) << "a certificate nobody vouches for is refused";
    // The same server with its certificate trusted: the refusal was the certificate's.
    qputenv("SSL_CERT_FILE", cert.toUtf8());
    const audio::Handle h = audio::streamCreateUrl(url, 0);
    EXPECT_NE(h, 0u) << audio::errorText(audio::lastError());
    audio::streamFree(h);
    if (savedStore.isEmpty())
        qunsetenv("SSL_CERT_FILE");
    else
        qputenv("SSL_CERT_FILE", savedStore);
    audio::free();
    server.kill();
    server.waitForFinished(5000);
}

TEST_F(StreamTest, AStallOfTwoSecondsDoesNotStopPlaybackThatHasBuffer) {
    IcyServer::Plan plan;
    plan.audio = audio_;
    plan.burstBytes = 64000;  // 4 s of audio ahead
    plan.stallAtByte = 80000; // about 1 s after the burst
    plan.stallMs = 2000;
    IcyServer server(plan);
    const std::string wav = dir_.filePath(QStringLiteral("out.wav")).toStdString();
    ASSERT_TRUE(audio::init("wav-rt:" + wav));
    audio::setConfig(audio::Config::NetPrebuf, 25);
    const audio::Handle h = audio::streamCreateUrl(server.url(), 0);
    ASSERT_NE(h, 0u) << audio::errorText(audio::lastError());
    ASSERT_TRUE(audio::channelPlay(h, false));
    // Wait for the pre-buffer, then watch 4 s that span the stall.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (audio::channelIsActive(h) != audio::kPlaying && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(audio::channelIsActive(h), audio::kPlaying);
    int stalls = 0;
    for (int i = 0; i < 400; ++i) {
        if (audio::channelIsActive(h) != audio::kPlaying)
            ++stalls;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(stalls, 0);
    const double played = audio::channelBytes2Seconds(h, audio::channelGetPosition(h));
    EXPECT_GT(played, 3.5);
    audio::free();
    // No gap in what came out: the tone runs on from its first sample.
    const test::Pcm out = test::readWav(wav);
    const std::size_t first = test::firstLoud(out.left, 0.05f);
    ASSERT_NE(first, std::string::npos);
    std::size_t quiet = 0, longestQuiet = 0;
    for (std::size_t i = first; i < first + static_cast<std::size_t>(3.5 * out.rate) && i < out.frames(); ++i) {
        quiet = std::fabs(out.left[i]) < 0.05f ? quiet + 1 : 0;
        longestQuiet = std::max(longestQuiet, quiet);
    }
    EXPECT_LT(longestQuiet, 100u);  // a sine dips below the threshold for a few samples only
}

} // namespace

namespace korvex {
namespace {

// A station that accepts the connection and then says nothing; a dead address; a newer open:
// the caller is never held, the newer open wins, and a given-up open leaves nothing behind.
TEST_F(StreamTest, AddressesOpenAsideAndANewerOpenWins) {
    QTcpServer silent;  // listens; the kernel accepts, nobody ever answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    folder_ = std::make_unique<test::TempProgramFolder>();
    AudioLibrary::outputSetting = QStringLiteral("null");
    qunsetenv("KORVEX_AUDIO_OUTPUT");
    player_ = std::make_unique<ShapedStreamPlayer>();
    const QString wav = folder_->file(QStringLiteral("tone.wav"));
    test::writeToneWav(wav.toStdString(), 440, 2.0);
    QList<quint64> ready;
    QObject::connect(player_.get(), &StreamPlayer::ready, [&](quint64 serial) { ready << serial; });

    const QString stalled = QStringLiteral("http://127.0.0.1:%1/live").arg(silent.serverPort());
    player_->play(stalled);
    EXPECT_TRUE(player_->opening());
    EXPECT_EQ(player_->status(), 1); // playing as far as the user is concerned
    EXPECT_EQ(player_->title, QStringLiteral("Loading ..."));
    // The open is under way once the station has the connection.
    ASSERT_TRUE(QTest::qWaitFor([&] { return silent.hasPendingConnections(); }, 10000));
    QTcpSocket* station = silent.nextPendingConnection();
    ASSERT_NE(station, nullptr);

    player_->play(wav); // the user moves on before the station answers
    EXPECT_FALSE(player_->opening());
    const audio::Handle local = player_->channel;
    const quint64 serial = player_->serial();
    ASSERT_NE(local, 0u);
    // The given-up open ends at FFmpeg's next interrupt check and hangs up on the station.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return station->state() == QAbstractSocket::UnconnectedState && !ready.isEmpty(); }, 10000));
    QTest::qWait(100);  // a sleep: the given-up open's late answer must not land, nothing to wait for
    EXPECT_EQ(player_->channel, local);
    EXPECT_EQ(player_->serial(), serial);
    EXPECT_EQ(ready, QList<quint64>{serial});

    // A dead address: the open ends without a channel and says so once.
    ready.clear();
    player_->play(QStringLiteral("http://127.0.0.1:1/none"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ready.isEmpty(); }, 10000));
    EXPECT_FALSE(player_->opening());
    EXPECT_EQ(player_->channel, 0u);
    EXPECT_NE(player_->openError(), audio::kOk);
    EXPECT_EQ(player_->title, QStringLiteral("http://127.0.0.1:1/none"));  // the address, not "Loading ..."
}

} // namespace
} // namespace korvex
