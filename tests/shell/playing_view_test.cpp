// The view of what plays in the real main window: the now-playing button from each page and
// kind of item, and the way back from the now-playing page.
#include "core/lang/interface_texts.h"
#include "engine/audio/encode/encoder.h"
#include "engine/audio_library.h"
#include "playback/player_core.h"
#include "player/player_controllers.h"
#include "playlists/now_playing.h"
#include "shell/main_window.h"
#include "shell/navigation.h"
#include "shell/notebook.h"
#include "shell/subsystems.h"
#include "test_support.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <cmath>
#include <vector>

using namespace korvex;

namespace {

QString writeTone(const QString& path, double seconds) {
    const int rate = 44100;
    const int frames = int(seconds * rate);
    std::vector<float> samples(size_t(frames) * 2);
    for (int i = 0; i < frames; ++i)
        samples[2 * size_t(i)] = samples[2 * size_t(i) + 1] =
            float(0.3 * std::sin(2.0 * M_PI * 440 * i / rate));
    const auto wav = audio::makeWavEncoder();
    if (wav->open(QFile::encodeName(path).toStdString(), rate, 2))
        wav->write(samples.data(), frames);
    wav->close();
    return path;
}

QString writeClip(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("ffmpeg"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
             QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("color=c=red:s=160x120:d=20:r=10"), QStringLiteral("-c:v"),
             QStringLiteral("mpeg4"), path});
    return p.waitForFinished(60000) && p.exitCode() == 0 ? path : QString();
}

// The window with the subsystems, playing through the null output.
struct Running : test::WindowFixture {
    Running() : WindowFixture(Options().withSubsystems().withNullAudio()) {}
    QString page() const { return nb("NotebookMAIN")->activePage(); }
    PlayerCore& core() const { return *subsystems->player()->core; }
    NowPlayingList& list() const { return subsystems->nowPlaying(); }
    void queue(const QStringList& paths) const {
        for (const QString& p : paths)
            list().append(QFileInfo(p).completeBaseName(), QString(), QString(), p);
    }
    int selectedRow() const {
        const QModelIndexList rows =
            control<QTreeView>("ListViewnowplay")->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    }
};

enum class Before { Nothing, Playing, Paused, Video };

} // namespace

// Page and item before the button → page, header, player bar and selected row after. The
// list holds one file twice: the first row playing it is selected.
TEST(PlayingView, NowPlayingButtonFromEachPageAndKind) {
    struct Case {
        const char* name;
        const char* pageBefore; // "show*": the now-playing page the button showed before
        Before item;
        const char* page;
        bool header, bar;
        int selected;
    } const cases[] = {
        {"songs, audio playing", "lib", Before::Playing, "show", false, false, 0},
        {"songs, audio paused", "lib", Before::Paused, "show", false, false, 0},
        {"songs, nothing chosen", "lib", Before::Nothing, "show", false, false, -1},
        {"visualisation", "vis", Before::Playing, "show", false, false, 0},
        {"pressed again", "show*", Before::Playing, "show", false, false, 0},
        {"songs, a video", "lib", Before::Video, "video", true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Running r;
        const QString a = writeTone(r.folder.file(QStringLiteral("a.wav")), 20);
        const QString b = writeTone(r.folder.file(QStringLiteral("b.wav")), 20);
        if (c.item == Before::Video) {
            const QString clip = writeClip(r.folder.file(QStringLiteral("clip.mp4")));
            ASSERT_FALSE(clip.isEmpty()) << "ffmpeg made no clip";
            r.queue({clip});
            r.list().playRow(0);
            ASSERT_EQ(r.core().snapshot().kind, ItemKind::Video);
            r.nb("NotebookMAIN")->setActivePage(QStringLiteral("lib"));
        } else {
            r.queue({a, b, a});
            if (c.item != Before::Nothing) {
                r.list().playRow(2);
                ASSERT_EQ(r.core().snapshot().state, PlayState::Playing);
            }
            if (c.item == Before::Paused)
                r.core().pause();
        }
        r.window->setHeaderTitle(QStringLiteral("Songs"));
        r.nav().setBackAvailable(true);
        r.nav().setBackOrigin(QStringLiteral("2"));
        const QString before = QString::fromLatin1(c.pageBefore);
        if (before == u"vis") {
            // As the play menu's visualisation entry leaves it.
            r.nav().rememberPage(QStringLiteral("lib"), QStringLiteral("Songs"));
            r.window->setHeaderTitle(itext(248));
            r.nb("NotebookMAIN")->setActivePage(QStringLiteral("vis"));
        } else if (before == u"show*") {
            r.click("SpeedButton69");
            r.nav().setBackAvailable(true);
            r.nav().setBackOrigin(QStringLiteral("2"));
        }

        r.click("SpeedButton69");
        EXPECT_EQ(r.page(), QString::fromLatin1(c.page));
        EXPECT_EQ(r.shown("Panel1"), c.header);
        EXPECT_EQ(r.shown("Panel4"), c.bar);
        EXPECT_EQ(r.shown("ShowMenuRow"), !c.header);
        EXPECT_EQ(r.selectedRow(), c.selected);
        EXPECT_FALSE(r.shown("SplitView1"));
        EXPECT_FALSE(r.nav().backAvailable());
        EXPECT_EQ(r.nav().backOrigin(), QStringLiteral("0"));
        EXPECT_EQ(r.control("Panel1")->height(), 51);
        // The way back is the page before, never the view itself nor the visualisation.
        EXPECT_EQ(r.nav().rememberedPage(), QStringLiteral("lib"));
        EXPECT_EQ(r.nav().rememberedTitle(), QStringLiteral("Songs"));
        if (before == u"show*") {
            EXPECT_EQ(r.title(), r.control<QAbstractButton>("SpeedButton69")->text());
        }
        if (c.page == std::string_view("show")) {
            EXPECT_EQ(r.control<QAbstractButton>("SpeedButton75")->text(),
                      itext(285) + u' ' + itext(349));
        }
    }
}

// From the now-playing page the page's own menu button opens the side menu; any page chosen
// there brings the header and the player bar back. The cover leads to the page again without
// taking the place to come back to.
TEST(PlayingView, TheWayBackBringsTheHeaderAndThePlayerBar) {
    Running r;
    r.queue({writeTone(r.folder.file(QStringLiteral("a.wav")), 20)});
    r.list().playRow(0);
    r.click("SpeedButton69");
    ASSERT_EQ(r.page(), QStringLiteral("show"));
    ASSERT_FALSE(r.shown("Panel1"));

    r.click("ShowMenuButton");
    EXPECT_TRUE(r.shown("SplitView1"));
    EXPECT_EQ(r.nb("NotebookmainMEnu")->activePage(), QStringLiteral("main"));
    // Over the whole height, as the player bar is away.
    EXPECT_EQ(r.control("SplitView1")->height(), r.window->centralWidget()->height());
    r.click("d4"); // all songs
    EXPECT_EQ(r.page(), QStringLiteral("lib"));
    EXPECT_TRUE(r.shown("Panel1"));
    EXPECT_TRUE(r.shown("Panel4"));
    EXPECT_FALSE(r.shown("ShowMenuRow"));

    r.nav().rememberPage(QStringLiteral("par"), QStringLiteral("Settings"));
    QTest::mouseClick(r.control("ImageEnView3"), Qt::LeftButton);
    EXPECT_EQ(r.page(), QStringLiteral("show"));
    EXPECT_FALSE(r.shown("Panel1"));
    EXPECT_FALSE(r.shown("Panel4"));
    EXPECT_EQ(r.nav().rememberedPage(), QStringLiteral("par"));
}

// The main menu's visualisation entry `v2`: nothing while no audio plays; with audio playing it
// opens the visualisation page under its own title and keeps the way back, as the play menu's
// entry does.
TEST(PlayingView, TheMainMenuOpensTheVisualisationWhileAudioPlays) {
    Running r;
    auto* entry = r.control<QAbstractButton>("v2");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), itext(248));
    r.window->setHeaderTitle(QStringLiteral("Songs"));
    r.click("v2");
    EXPECT_EQ(r.page(), QStringLiteral("lib"));

    r.queue({writeTone(r.folder.file(QStringLiteral("a.wav")), 20)});
    r.list().playRow(0);
    ASSERT_EQ(r.core().snapshot().state, PlayState::Playing);
    r.window->openSidePanel();
    r.click("v2");
    EXPECT_EQ(r.page(), QStringLiteral("vis"));
    EXPECT_EQ(r.title(), itext(248));
    EXPECT_FALSE(r.shown("SplitView1"));
    EXPECT_EQ(r.nav().rememberedPage(), QStringLiteral("lib"));
    EXPECT_EQ(r.nav().rememberedTitle(), QStringLiteral("Songs"));
}

// While a video plays its page's header names the video, not the page it was started from;
// the main menu button gives the remembered title back.
TEST(PlayingView, TheHeaderNamesThePlayingVideo) {
    Running r;
    const QString clip = writeClip(r.folder.file(QStringLiteral("holiday.mp4")));
    ASSERT_FALSE(clip.isEmpty()) << "ffmpeg made no clip";
    r.window->setHeaderTitle(QStringLiteral("Songs"));
    r.queue({clip});
    r.list().playRow(0);
    ASSERT_EQ(r.core().snapshot().kind, ItemKind::Video);
    ASSERT_EQ(r.page(), QStringLiteral("video"));
    EXPECT_TRUE(r.title().contains(QStringLiteral("holiday"))) << r.title().toStdString();
    r.click("SpeedButton74"); // the header's menu button
    EXPECT_EQ(r.page(), QStringLiteral("lib"));
    EXPECT_EQ(r.title(), QStringLiteral("Songs"));
}
