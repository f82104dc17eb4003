// The VK page in the real main window against a stand-in VK over HTTPS: opening it signs in
// and lists My audio, a row plays through the now-playing list and the player core, the list
// menu's commands, the delete question, downloads, and the page of a player without VK.
#include "core/lang/interface_texts.h"
#include "core/settings.h"
#include "engine/audio_library.h"
#include "fake_web_server.h"
#include "online/network_access.h"
#include "online/vk/vk_api.h"
#include "online/vk/vk_session.h"
#include "pages/vk/vk_download.h"
#include "pages/vk/vk_pages.h"
#include "playback/player_core.h"
#include "player/player_controllers.h"
#include "player_fixture.h"
#include "playlists/now_playing.h"
#include "playlists/playlist_store.h"
#include "shell/main_window.h"
#include "shell/subsystems.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace korvex {
namespace {

using test::FakeWebServer;
using test::WebReply;
using test::WebRequest;

// Wraps any JSON value in the object {"response": v} and serialises it compactly, the envelope
// every routed API method below answers with; for example response(12) gives {"response":12}.
QByteArray response(const QJsonValue& v) {
    return QJsonDocument(QJsonObject{{QStringLiteral("response"), v}})
        .toJson(QJsonDocument::Compact);
}

// The stand-in VK, the window on a program folder that points at it, and a session signed in
// through the sign-in page's redirect.
class VkPageTest : public ::testing::Test {
protected:
    // Builds the whole fixture in a fixed order: routes on the TLS server, then the three ini
    // files in the program folder, then the window and its subsystems, which come last because
    // they are built over that folder. With setUp false the AppId line is left empty, which the
    // not-set-up test relies on.
    void start(bool setUp = true) {
        ASSERT_TRUE(server.isListening());
        const QString ca = test::TestCertificates::get().caPem;
        ASSERT_FALSE(ca.isEmpty());
        trustAuthorities(ca);
        // Twelve media addresses, each answering a body of 3000 + i copies of one letter, so track
        // 1 is 3001 bytes of 'b' and track 2 is 3002 bytes of 'c'; the download test checks
        // exactly these sizes.
        for (int i = 1; i <= 12; ++i) {
            const QString path = QStringLiteral("/cs1.vkuseraudio.net/audio/%1.mp3").arg(i);
            server.route(path, WebReply{200, QByteArray(3000 + i, char('a' + i)), "audio/mpeg"});
        }
        // The handler ignores the request, so every audio.get, whatever its offset or owner, gets
        // the same twelve tracks.
        route(QStringLiteral("audio.get"),
              [this](const WebRequest&) { return WebReply::json(tracks(12)); });
        route(QStringLiteral("audio.getCount"),
              [](const WebRequest&) { return WebReply::json(response(12)); });
        route(QStringLiteral("audio.getAlbums"), [](const WebRequest&) {
            return WebReply::json(response(QJsonObject{{QStringLiteral("items"), QJsonArray{}}}));
        });
        // The first name carries HTML tags so the owner label can be checked to show them
        // literally rather than render them.
        route(QStringLiteral("users.get"), [](const WebRequest&) {
            return WebReply::json(response(QJsonArray{
                QJsonObject{{QStringLiteral("id"), 42},
                            {QStringLiteral("first_name"), QStringLiteral("<b>Ivan</b>")},
                            {QStringLiteral("last_name"), QStringLiteral("Petrov")}}}));
        });
        // The three write methods always succeed with 1; what matters is that each request is
        // recorded by the server and read back through to().
        for (const char* m : {"audio.add", "audio.delete", "audio.setBroadcast"})
            route(QString::fromLatin1(m),
                  [](const WebRequest&) { return WebReply::json(response(1)); });

        // The library is stopped and its output set to null, with KORVEX_AUDIO_OUTPUT cleared,
        // before the window exists, so the tests play without a sound device.
        AudioLibrary::stop();
        qunsetenv("KORVEX_AUDIO_OUTPUT");
        AudioLibrary::outputSetting = QStringLiteral("null");
        folder.write(QStringLiteral("zunosys/findfolder.ini"), {});
        // services.ini with CRLF line ends: AppId is 1234567 or empty, AuthorizeUrl and ApiBase
        // point at the local TLS server's /authorize and /method, the redirect address is a fixed
        // https address the server never serves, and the test CA's PEM goes into the Network
        // section.
        QByteArray ini =
            "[VK]\r\nAppId=" + QByteArray(setUp ? "1234567" : "") +
            "\r\nAuthorizeUrl=" + server.url(QStringLiteral("/authorize")).toEncoded() +
            "\r\nRedirectUrl=https://oauth.example/blank.html\r\nApiBase=" +
            server.url(QStringLiteral("/method")).toEncoded() +
            "\r\nApiVersion=5.53\r\n[Network]\r\nCaCertificates=" + ca.toUtf8() + "\r\n";
        folder.write(QStringLiteral("zunosys/services.ini"), ini);
        downloads = folder.file(QStringLiteral("downloads"));
        QDir().mkpath(downloads);
        // Page size, download folder, sign-in data (UTF-16 as the player writes it).
        const QString vkPar =
            QStringLiteral("\uFEFF98\r\n") + downloads + QStringLiteral("\r\n\r\n");
        folder.write(QStringLiteral("zunosys/VKpar.ini"),
                     QByteArray(reinterpret_cast<const char*>(vkPar.utf16()), vkPar.size() * 2));
        window = std::make_unique<MainWindow>(QStringList{});
        window->setModeStarter([](const QString&) {});
        subsystems = std::make_unique<Subsystems>(*window);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_NE(subsystems->vkPages(), nullptr);
        // The page's browser is replaced by a lambda that only records the address; an empty
        // address is ignored, so browserAsked becomes valid only when a real sign-in page is asked
        // for, which openAndSignIn waits on.
        vk().session().setBrowser([this](const QUrl& address) {
            if (!address.isEmpty())
                browserAsked = address;
        });
    }
    // Subsystems goes before the window it was built from, and the audio library is stopped only
    // once nothing that plays is left.
    void TearDown() override {
        subsystems.reset();
        window.reset();
        AudioLibrary::stop();
    }

    // Builds n tracks with ids 1..n, owner 42 and duration 185 seconds, each with an address on
    // audioBase() plus a query holding an encoded pipe; for i = 3 the path ends in
    // /audio/3.mp3?extra=a%7Cb&x=1. The 185 seconds show up later as 3:05 in the list and 3:5 in
    // the now-playing list.
    QByteArray tracks(int n) const {
        QJsonArray a;
        for (int i = 1; i <= n; ++i)
            a.append(QJsonObject{
                {QStringLiteral("id"), i},
                {QStringLiteral("owner_id"), 42},
                {QStringLiteral("artist"), QStringLiteral("Artist %1").arg(i)},
                {QStringLiteral("title"), QStringLiteral("Title %1").arg(i)},
                {QStringLiteral("duration"), 185},
                {QStringLiteral("url"),
                 audioBase()
                         .url(QStringLiteral("/cs1.vkuseraudio.net/audio/%1.mp3").arg(i))
                         .toString() +
                     QStringLiteral("?extra=a%7Cb&x=1")}});
        return response(QJsonObject{{QStringLiteral("count"), n}, {QStringLiteral("items"), a}});
    }
    // API methods live under /method/, matching the ApiBase written into services.ini, so route
    // and to only need the method name.
    void route(const QString& method, FakeWebServer::Handler h) {
        server.route(QStringLiteral("/method/") + method, std::move(h));
    }
    QList<WebRequest> to(const QString& method) const {
        return server.requestsTo(QStringLiteral("/method/") + method);
    }
    // Waits for no pending API call twice with a short pause between, because a finished reply may
    // start follow-up calls; a single empty moment would not mean the page is idle.
    void settle() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return vk().api().pending() == 0; }, 10000));
        QTest::qWait(30);
        ASSERT_TRUE(QTest::qWaitFor([&] { return vk().api().pending() == 0; }, 10000));
    }
    VkPages& vk() const { return *subsystems->vkPages(); }
    PlayerCore& core() const { return *subsystems->player()->core; }
    NowPlayingList& nowPlaying() const { return subsystems->player()->nowPlaying(); }
    // Looks a control up by object name anywhere under the window; findChild gives null for a
    // missing name or a different type, so callers assert or dereference accordingly.
    template <typename T = QWidget> T* control(const char* name) const {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    QTableView* list() const { return control<QTableView>("ListViewVK"); }
    // Clears the selection and then selects whole rows in the order given; callers pass ascending
    // rows, and the delete test relies on that order for its requests.
    void selectRows(std::initializer_list<int> rows) const {
        list()->clearSelection();
        for (int r : rows)
            list()->selectionModel()->select(list()->model()->index(r, 0),
                                             QItemSelectionModel::Select |
                                                 QItemSelectionModel::Rows);
    }
    // Asserts the named action exists in the list menu before firing it; trigger runs its slot at
    // once, so effects can be checked on the next line.
    void trigger(const char* action) const {
        auto* a = vk().listMenu()->findChild<QAction*>(QString::fromLatin1(action));
        ASSERT_NE(a, nullptr) << action;
        a->trigger();
    }
    // Opens the page with `f11` and signs in through the sign-in page's redirect.
    void openAndSignIn() {
        // Sequence: the f11 button opens the page, the page asks the recorded browser for the
        // sign-in address, the redirect is then fed by hand with token T and user 42, and the test
        // waits for all twelve rows and for the API to go quiet.
        control<QAbstractButton>("f11")->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return browserAsked.isValid(); }, 5000));
        vk().session().takeRedirect(QUrl(QStringLiteral(
            "https://oauth.example/blank.html#access_token=T&expires_in=0&user_id=42")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return list()->model()->rowCount() == 12; }, 10000));
        settle();
        signedIn = true;
    }
    // Answers the next message box with `button` once it is up.
    void answerNextBox(QMessageBox::StandardButton button) {
        // Must be called before the action that shows the box, because that box runs modally and
        // blocks the caller; the timer polls every 20 ms from inside the box's event loop, clicks
        // the button once a QMessageBox is the active modal widget, and then stops and deletes
        // itself.
        auto* timer = new QTimer(window.get());
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, button] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                timer->stop();
                timer->deleteLater();
                box->button(button)->click();
            }
        });
        timer->start();
    }

    // Stream addresses hold ".vk" as VK's own do (the core's path markers read it). Streams play
    // from plain HTTP (the decoder trusts only the system's authorities);
    // downloads take https only.
    const FakeWebServer& audioBase() const { return playFromPlain ? plain : server; }

    // The TLS server carries sign-in, the API and downloads; plain serves streams only when
    // playFromPlain is set.
    FakeWebServer server{FakeWebServer::Tls::On};
    FakeWebServer plain{FakeWebServer::Tls::Off};
    bool playFromPlain = false;
    test::TempProgramFolder folder;
    QString downloads;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<Subsystems> subsystems;
    // Stays invalid until the page asks for a sign-in address, which the not-set-up test checks
    // never happens.
    QUrl browserAsked;
    bool signedIn = false;
};

// Without an AppId the page shows its sign with itext(588), hides the list, never asks the browser
// and sends no request at all.
TEST_F(VkPageTest, WithoutAnApplicationIdThePageSaysSo) {
    start(false);
    control<QAbstractButton>("f11")->click();
    QTest::qWait(200);
    auto* sign = control<QLabel>("LabelVkNotSetUp");
    ASSERT_NE(sign, nullptr);
    EXPECT_TRUE(sign->isVisible());
    EXPECT_EQ(sign->text(), itext(588));
    EXPECT_FALSE(list()->isVisible());
    EXPECT_FALSE(browserAsked.isValid());
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(VkPageTest, OpeningSignsInAndPlaysARowThroughTheNowPlayingList) {
    playFromPlain = true;
    const QString tone = folder.file(QStringLiteral("tone.wav"));
    test::writeTone(tone, 440, 20);
    QFile wav(tone);
    ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
    const QByteArray body = wav.readAll();
    // The same WAV body answers all twelve plain addresses, labelled audio/wav although the paths
    // end in .mp3.
    for (int i = 1; i <= 12; ++i)
        plain.route(QStringLiteral("/cs1.vkuseraudio.net/audio/%1.mp3").arg(i),
                    WebReply{200, body, "audio/wav"});
    start();
    openAndSignIn();
    ASSERT_TRUE(signedIn);
    EXPECT_EQ(browserAsked.path(), u"/authorize");
    EXPECT_EQ(to(QStringLiteral("audio.get")).first().param(QStringLiteral("owner_id")), u"42");
    // VK's texts are plain text.
    auto* owner = control<QLabel>("Label73");
    EXPECT_EQ(owner->text(), u"<b>Ivan</b> Petrov");
    EXPECT_EQ(owner->textFormat(), Qt::PlainText);
    // Column 7 shows the 185-second duration as minutes and zero-padded seconds: 3:05.
    EXPECT_EQ(list()->model()->index(0, 7).data().toString(), u"3:05");
    // With a page size of 98 and only twelve tracks there is no further page, so the next-page
    // button stays hidden.
    EXPECT_FALSE(control<QToolButton>("SpeedButton48")->isVisible()); // 12 tracks: one page
    // A picture of the page for people to look at (the screenshot run sets the folder).
    if (const QString shots = qEnvironmentVariable("KORVEX_SCREENSHOT_DIR"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        window->resize(1100, 700);
        QTest::qWait(200);
        window->grab().save(shots + QStringLiteral("/vk_page.png"));
    }

    // Double click on the third row: the list becomes the now-playing list, the row plays with
    // its title and artist.
    QStringList titles;
    // The log of distinct title|item|state entries is used only to explain a failure of the title
    // wait below.
    QObject::connect(
        &core(), &PlayerCore::changed, window.get(),
        [&titles](const PlayerSnapshot& s, PlayerCore::Changes) {
            if (titles.isEmpty() ||
                titles.last() != s.title + u'|' + s.currentItem + u'|' + s.playStateText())
                titles.append(s.title + u'|' + s.currentItem + u'|' + s.playStateText());
        });
    // A plain click first selects the row, then the double click on the same point starts it.
    const QRect r = list()->visualRect(list()->model()->index(2, 0));
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, r.center());
    // The address comes from the page's own model, query included, and is what the core and the
    // now-playing list must report.
    const QString url3 = vk().audio().tracks().at(2).url;
    ASSERT_TRUE(QTest::qWaitFor([&] { return core().snapshot().currentItem == url3; }, 5000));
    EXPECT_EQ(core().snapshot().tagTitle, u"Title 3");
    EXPECT_EQ(core().snapshot().tagArtist, u"Artist 3");
    // The player bar names the track once the stream has opened.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return core().snapshot().title == u"Title 3 - Artist 3"; }, 8000))
        << titles.join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(core().snapshot().caption.startsWith(u"Title 3 - Artist 3"));
    EXPECT_TRUE(core().snapshot().vkItem);
    EXPECT_EQ(core().snapshot().trackId, u"3");
    ASSERT_EQ(nowPlaying().count(), 12);
    EXPECT_EQ(nowPlaying().currentIndex(), 2);
    EXPECT_EQ(nowPlaying().currentPath(), url3);
    EXPECT_EQ(nowPlaying().NowTitles().at(2), u"Title 3");
    EXPECT_EQ(nowPlaying().NowArtists().at(2), u"Artist 3");
    // The now-playing list writes durations without padding the seconds, unlike the page's 3:05.
    EXPECT_EQ(nowPlaying().NowDurations().at(2), u"3:5");

    // Saved as a playlist and read back, the VK rows keep address, title and artist.
    QList<PlaylistRow> rows;
    // The PlaylistRow fields in order are title, artist, three left empty, duration and the
    // address as path.
    for (int i = 0; i < nowPlaying().count(); ++i)
        rows.append({nowPlaying().NowTitles().at(i),
                     nowPlaying().NowArtists().at(i),
                     {},
                     {},
                     {},
                     nowPlaying().NowDurations().at(i),
                     nowPlaying().Listplaingfile().at(i)});
    const QString saved = folder.file(QStringLiteral("PlayLists/VK test.zpl"));
    ASSERT_TRUE(writePlaylistFile(saved, rows));
    const PlaylistFile back = readPlaylistFile(saved);
    ASSERT_EQ(back.rows.size(), 12);
    EXPECT_EQ(back.rows.at(2).path, url3);
    EXPECT_EQ(back.rows.at(2).title, u"Title 3");
    EXPECT_EQ(back.rows.at(2).artist, u"Artist 3");

    // The broadcast switch sends the playing track; the now-playing menu adds it to my audio.
    ASSERT_TRUE(QTest::qWaitFor([&] { return vk().addPlayingAction()->isEnabled(); }, 5000));
    server.clearRequests();
    control<QCheckBox>("ToggleSwitch1")->setChecked(true);
    settle();
    // The broadcast request names the track as owner_id underscore track id: 42_3 for the third
    // row.
    ASSERT_EQ(to(QStringLiteral("audio.setBroadcast")).size(), 1);
    EXPECT_EQ(to(QStringLiteral("audio.setBroadcast")).first().param(QStringLiteral("audio")),
              u"42_3");
    EXPECT_TRUE(window->settings().parmetr.flag(Setting::VkBroadcast));
    vk().addPlayingAction()->trigger();
    settle();
    ASSERT_EQ(to(QStringLiteral("audio.add")).size(), 1);
    EXPECT_EQ(to(QStringLiteral("audio.add")).first().param(QStringLiteral("audio_id")), u"3");
    control<QCheckBox>("ToggleSwitch1")->setChecked(false);
    settle();

    // Add to now playing: after the current entry, several rows in reverse order.
    selectRows({5, 6, 7});
    // a4 inserts each selected row right after the current entry at index 2; rows 5, 6 and 7 go in
    // one after another at index 3, so they come out reversed as Title 8, 7, 6, and the count
    // grows from 12 to 15.
    trigger("a4");
    ASSERT_EQ(nowPlaying().count(), 15);
    EXPECT_EQ(nowPlaying().NowTitles().mid(2, 4),
              (QStringList{QStringLiteral("Title 3"), QStringLiteral("Title 8"),
                           QStringLiteral("Title 7"), QStringLiteral("Title 6")}));
    // The added row (index 7, Title 8) is kept in the track context under its address.
    EXPECT_TRUE(vk().trackContext().find(vk().audio().tracks().at(7).url).has_value());
}

TEST_F(VkPageTest, DeleteAsksFirstAndSendsOneRequestPerRow) {
    start();
    openAndSignIn();
    ASSERT_TRUE(signedIn);
    server.clearRequests();
    selectRows({1, 4});
    // Answered No: no delete request and all twelve rows remain. Answered Yes: one request per
    // selected row, in selection order, so rows 1 and 4 send ids 2 and 5 and the list drops to 10.
    answerNextBox(QMessageBox::No);
    trigger("N30");
    settle();
    EXPECT_TRUE(to(QStringLiteral("audio.delete")).isEmpty());
    EXPECT_EQ(list()->model()->rowCount(), 12);

    answerNextBox(QMessageBox::Yes);
    trigger("N30");
    settle();
    const QList<WebRequest> deleted = to(QStringLiteral("audio.delete"));
    ASSERT_EQ(deleted.size(), 2);
    EXPECT_EQ(deleted.at(0).param(QStringLiteral("audio_id")), u"2");
    EXPECT_EQ(deleted.at(1).param(QStringLiteral("audio_id")), u"5");
    EXPECT_EQ(list()->model()->rowCount(), 10);

    // A refused call names itself in the status line and the list stays.
    route(QStringLiteral("audio.search"), [](const WebRequest&) {
        return WebReply::json(R"({"error":{"error_code":14,"error_msg":"Captcha needed"}})");
    });
    vk().search(QStringLiteral("anything"));
    settle();
    EXPECT_EQ(list()->model()->rowCount(), 10);
    EXPECT_TRUE(core().snapshot().notice.contains(u"Captcha needed"));
}

TEST_F(VkPageTest, DownloadsAfterTheNoticeIntoTheFolderAndThePlaylist) {
    start();
    // With the notice setting at vk0 the first download shows the Form7 dialog; ticking its box
    // and pressing download stores vk1, and the later downloads run without the dialog.
    window->settings().parmetr.setValue(Setting::VkNotice, QStringLiteral("vk0"));
    openAndSignIn();
    ASSERT_TRUE(signedIn);
    selectRows({0, 1});
    trigger("D19");
    QDialog* notice = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (notice = window->findChild<QDialog*>(QStringLiteral("Form7"))) != nullptr; },
        3000));
    notice->findChild<QCheckBox*>(QStringLiteral("CheckBoxVkNotice"))->setChecked(true);
    notice->findChild<QPushButton*>(QStringLiteral("VkNoticeDownload"))->click();
    EXPECT_EQ(window->settings().parmetr.value(Setting::VkNotice), u"vk1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !vk().downloads().isRunning(); }, 10000));
    // Files are named artist, dash, title, with .mp3, in the folder from VKpar.ini; their sizes
    // 3001 and 3002 match the bodies served for tracks 1 and 2.
    const QString first = downloads + QStringLiteral("/Artist 1 - Title 1.mp3");
    const QString second = downloads + QStringLiteral("/Artist 2 - Title 2.mp3");
    ASSERT_TRUE(QFileInfo::exists(first));
    EXPECT_EQ(QFileInfo(first).size(), 3001);
    EXPECT_EQ(QFileInfo(second).size(), 3002);
    // Downloaded files are also listed in a playlist named by itext(347), in download order.
    const PlaylistFile list = readPlaylistFile(
        folder.file(QStringLiteral("PlayLists/") + itext(347) + QStringLiteral(".zpl")));
    ASSERT_EQ(list.rows.size(), 2);
    EXPECT_EQ(list.rows.at(0).path, first);
    EXPECT_EQ(list.rows.at(1).path, second);

    // A failed download leaves nothing behind and is named; the notice is not asked again.
    server.route(QStringLiteral("/cs1.vkuseraudio.net/audio/3.mp3"),
                 WebReply{404, "gone", "text/plain"});
    selectRows({2});
    trigger("D19");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !vk().downloads().isRunning(); }, 10000));
    EXPECT_EQ(window->findChildren<QDialog*>(QStringLiteral("Form7")).size(), 0);
    EXPECT_EQ(QDir(downloads).entryList(QDir::Files).size(), 2);
    EXPECT_TRUE(core().snapshot().notice.contains(u"Artist 3 - Title 3"));

    // A download that never finishes is cancelled from the progress bar; nothing stays.
    WebReply silent{200, "x", "audio/mpeg"};
    silent.kind = WebReply::Kind::Silent;
    server.route(QStringLiteral("/cs1.vkuseraudio.net/audio/4.mp3"), silent);
    selectRows({3});
    trigger("D19");
    auto* cancel = control<QToolButton>("VkDownloadCancel");
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancel->isVisible(); }, 3000));
    EXPECT_TRUE(control<QWidget>("ProgressBar3")->isVisible());
    cancel->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !vk().downloads().isRunning(); }, 5000));
    // Hidden files are counted too, so a leftover hidden partial file would also raise the count
    // above two.
    EXPECT_EQ(QDir(downloads).entryList(QDir::Files | QDir::Hidden).size(), 2);
    EXPECT_FALSE(control<QWidget>("ProgressBar3")->isVisible());
}

// Checks targetPath with an artist holding a slash and a title holding ../ and a colon: the file
// stays directly in the folder, its name has no slash and ends in .mp3, an existing file makes the
// next call choose another name, and a row with only an id is named 456.mp3.
TEST(VkDownloadNames, SafeFreeNames) {
    test::TempProgramFolder folder(false);
    const QString dir = folder.file(QStringLiteral("d"));
    QDir().mkpath(dir);
    VkTrackRow row;
    row.trackId = QStringLiteral("456");
    row.artist = QStringLiteral("AC/DC");
    row.title = QStringLiteral("../Back: In Black");
    const QString path = VkDownloads::targetPath(dir, row);
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(dir).absoluteFilePath());
    EXPECT_FALSE(QFileInfo(path).fileName().contains(u'/'));
    EXPECT_TRUE(path.endsWith(u".mp3"));
    // A taken name is never overwritten.
    QFile taken(path);
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    EXPECT_NE(VkDownloads::targetPath(dir, row), path);
    // Without artist and title the track id names the file.
    VkTrackRow bare;
    bare.trackId = QStringLiteral("456");
    EXPECT_EQ(QFileInfo(VkDownloads::targetPath(dir, bare)).fileName(), u"456.mp3");
}

} // namespace
} // namespace korvex
