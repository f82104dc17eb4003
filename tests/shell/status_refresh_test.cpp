// The status refresh through the real window: the pages and states it reads in, what the
// controls show after a tick, and that a tick whose inputs did not change does no work. Also
// where the window opens on a screen smaller than its saved size.
#include "core/lang/interface_texts.h"
#include "core/settings.h"
#include "library/library_model.h"
#include "playback/player_core.h"
#include "player/player_controllers.h"
#include "shell/main_window.h"
#include "shell/status_refresh.h"
#include "shell/subsystems.h"
#include "shell/window_placement.h"
#include "test_support.h"
#include "ui/looks/look_colours.h"
#include "ui/looks/looks.h"
#include "ui/notebook_pages.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace korvex;

TEST(WindowPlacement, SavedOrShippedSizesAreMovedAndShrunkOntoTheScreen) {
    const QSize minimum(379, 111);
    struct Case {
        QRect wanted, available, expected;
    } const cases[] = {
        // The shipped size on small screens: moved back so the player bar shows.
        {{120, 80, 1200, 720}, {0, 0, 1280, 800}, {80, 80, 1200, 720}},
        {{120, 80, 1200, 720}, {0, 0, 1366, 768}, {120, 48, 1200, 720}},
        {{120, 80, 1200, 720}, {0, 0, 1024, 600}, {0, 0, 1024, 600}},
        // A panel at the top takes part of the screen.
        {{0, 0, 800, 600}, {0, 32, 1280, 768}, {0, 32, 800, 600}},
        // Fits already: unchanged.
        {{10, 20, 800, 600}, {0, 0, 1920, 1080}, {10, 20, 800, 600}},
        // Left on a screen that is gone (negative or far away): back on this one.
        {{-3000, -50, 800, 600}, {0, 0, 1920, 1080}, {0, 0, 800, 600}},
        {{5000, 4000, 800, 600}, {0, 0, 1920, 1080}, {1120, 480, 800, 600}},
        // A second screen to the right keeps its own coordinates.
        {{2000, 100, 800, 600}, {1920, 0, 1280, 1024}, {2000, 100, 800, 600}},
        // Never below the window's minimum, even on a tiny screen; the top left stays on it.
        {{50, 50, 300, 80}, {0, 0, 320, 100}, {0, 0, 379, 111}},
    };
    for (const Case& c : cases) {
        const QRect got = placeOnScreen(c.wanted, c.available, minimum);
        EXPECT_EQ(got, c.expected)
            << "wanted " << c.wanted.x() << "," << c.wanted.y() << " " << c.wanted.width() << "x"
            << c.wanted.height() << " on " << c.available.width() << "x" << c.available.height();
    }
}

namespace {

// The window with the subsystems and an empty library folder.
struct Running : test::WindowFixture {
    Running() : WindowFixture(Options().withSubsystems()) {}
    StatusRefresh& refresh() const { return *subsystems->statusRefresh(); }
    void setLibraryChanged(bool on) {
        if (on)
            subsystems->library().onWatchedChange(music.path(), QStringLiteral("new.mp3"), true);
        else
            subsystems->library().clearLibraryChanged();
    }
};

} // namespace

TEST(StatusRefresh, PagesAndStateDecideThePlayerBarSearchAreaAndUpdateButton) {
    Running r;
    ASSERT_NE(r.subsystems->statusRefresh(), nullptr);
    QWidget* bar = r.control("Panel4");
    QWidget* search = r.control("Panel36");
    auto* update = r.control<QAbstractButton>("SpeedButton39");
    ASSERT_TRUE(bar && search && update);
    struct Case {
        const char* main;
        const char* library;
        const char* vk;
        bool changed;
        bool hideUpdate;
        int barHeight;
        bool searchShown;
        bool updateShown;
    } const cases[] = {
        {"lib", "all", "music", true, false, 56, true, true},
        {"lib", "all", "music", true, true, 56, true, false}, // the user hid the button
        {"lib", "sort", "music", true, false, 56, true, true},
        {"lib", "all", "music", false, false, 56, true, false},  // nothing new
        {"lib", "radio", "music", true, false, 56, true, false}, // another library page
        {"lib", "vk", "video", true, false, 0, true, false},     // VK videos take the bar's room
        {"lib", "vk", "music", false, false, 56, true, false},
        {"show", "vk", "video", false, false, 56, true, false},   // only on the library page
        {"hub", "all", "music", true, false, 56, false, false},   // a web page of the hub
        {"video", "all", "music", false, false, 56, true, false}, // no video plays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.main) + "/" + c.library + "/" + c.vk);
        selectNotebookPage(r.nb("NotebookMAIN"), QLatin1String(c.main));
        selectNotebookPage(r.nb("NotebookLIB"), QLatin1String(c.library));
        selectNotebookPage(r.nb("NotebookShowVk"), QLatin1String(c.vk));
        r.setLibraryChanged(c.changed);
        r.window->settings().parmetr.setFlag(Setting::HideLibraryUpdate, c.hideUpdate);
        r.refresh().tick();
        EXPECT_EQ(bar->maximumHeight(), c.barHeight);
        EXPECT_EQ(!search->isHidden(), c.searchShown);
        EXPECT_EQ(!update->isHidden(), c.updateShown);
    }
}

TEST(StatusRefresh, ATickWhoseInputsAreUnchangedDoesNoWork) {
    Running r;
    r.refresh().tick();
    r.refresh().tick();
    EXPECT_EQ(r.refresh().lastWork(), 0);
    // One input of one duty: only that duty runs.
    selectNotebookPage(r.nb("NotebookShowVk"), QStringLiteral("video"));
    r.refresh().tick();
    EXPECT_EQ(r.refresh().lastWork(), 1);
    r.refresh().tick();
    EXPECT_EQ(r.refresh().lastWork(), 0);
}

// No timer runs the refresh: each input announces its change and one tick follows on the next
// pass of the event loop, however many inputs changed in one go.
TEST(StatusRefresh, EachInputsChangeBringsOneTickWithoutATimer) {
    Running r;
    PlayerCore& core = *r.subsystems->player()->core;
    auto* update = r.control<QAbstractButton>("SpeedButton39");
    auto* hideBox = r.control<QCheckBox>("CheckBox11");
    ASSERT_TRUE(update && hideBox);
    QCoreApplication::processEvents();
    EXPECT_FALSE(core.crossfadeWatch().isActive());
    EXPECT_FALSE(core.positionTimer().isActive());

    selectNotebookPage(r.nb("NotebookMAIN"), QStringLiteral("lib"));
    selectNotebookPage(r.nb("NotebookLIB"), QStringLiteral("all"));
    const auto updateShown = [&](bool shown) {
        return QTest::qWaitFor([&] { return !update->isHidden() == shown; }, 5000);
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        bool updateShown;
    } const steps[] = {
        {"the watcher found new files", [&] { r.setLibraryChanged(true); }, true},
        {"the header shows the VK page", [&] { r.window->setHeaderTitle(itext(164)); }, false},
        {"the header shows another page",
         [&] { r.window->setHeaderTitle(QStringLiteral("Songs")); }, true},
        {"the user hides the button", [&] { hideBox->setChecked(true); }, false},
        {"the user shows it again", [&] { hideBox->setChecked(false); }, true},
        {"a web page of the hub",
         [&] { selectNotebookPage(r.nb("NotebookMAIN"), QStringLiteral("hub")); }, false},
        {"back to the library",
         [&] { selectNotebookPage(r.nb("NotebookMAIN"), QStringLiteral("lib")); }, true},
        {"another library page",
         [&] { selectNotebookPage(r.nb("NotebookLIB"), QStringLiteral("radio")); }, false},
        {"the song list", [&] { selectNotebookPage(r.nb("NotebookLIB"), QStringLiteral("all")); },
         true},
        {"the new files were taken in", [&] { r.setLibraryChanged(false); }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_TRUE(updateShown(step.updateShown));
    }

    // Three changes in one command: one tick.
    const int ticks = r.refresh().ticks();
    r.setLibraryChanged(true);
    r.window->setHeaderTitle(QStringLiteral("Albums"));
    core.setVolume(core.snapshot().volume == 50 ? 60 : 50);
    EXPECT_TRUE(updateShown(true));
    QCoreApplication::processEvents();
    EXPECT_EQ(r.refresh().ticks(), ticks + 1);
}

// A hidden or minimised window does not refresh; the changes made meanwhile show as soon as it
// is back.
TEST(StatusRefresh, AHiddenWindowCatchesUpWhenShown) {
    Running r;
    QWidget* search = r.control("Panel36");
    ASSERT_NE(search, nullptr);
    selectNotebookPage(r.nb("NotebookMAIN"), QStringLiteral("lib"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !search->isHidden(); }, 5000));
    struct Way {
        const char* name;
        std::function<void()> leave, back;
    } const ways[] = {
        {"hidden", [&] { r.window->hide(); }, [&] { r.window->show(); }},
        {"minimised", [&] { r.window->showMinimized(); }, [&] { r.window->showNormal(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        way.leave();
        QCoreApplication::processEvents();
        const int ticks = r.refresh().ticks();
        selectNotebookPage(r.nb("NotebookMAIN"), QStringLiteral("hub"));
        QCoreApplication::processEvents();
        EXPECT_EQ(r.refresh().ticks(), ticks);
        EXPECT_FALSE(search->isHidden());
        way.back();
        EXPECT_TRUE(QTest::qWaitFor([&] { return search->isHidden(); }, 5000));
        selectNotebookPage(r.nb("NotebookMAIN"), QStringLiteral("lib"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !search->isHidden(); }, 5000));
    }
}

// A list colour chosen on the look page reaches the player bar's texts at once, and the
// accent the seek bar's played part, without any other refresh.
TEST(StatusRefresh, LookChangesReachThePlayerBar) {
    Running r;
    Looks* looks = Looks::current();
    ASSERT_NE(looks, nullptr);
    auto* status = r.control<QLabel>("Label71");
    QWidget* seek = r.control("progressbar1");
    ASSERT_TRUE(status && seek);
    const QColor text(0x10, 0x40, 0x20), accent(0xc0, 0x20, 0x60);
    looks->setListColour(ListColour::Text, text);
    looks->setAccent(accent);
    EXPECT_EQ(status->palette().color(QPalette::WindowText), text);
    EXPECT_EQ(seek->palette().color(QPalette::Highlight), accent);
    EXPECT_EQ(r.control("Panel1")->palette().color(QPalette::Window), accent);
}
