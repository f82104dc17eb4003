// The visualisation page over the real stream player (null output, real time): frames while
// audio plays, none while paused, a broken preset named in the status line.
#include "picture_rig.h"

#include "core/lang/interface_texts.h"
#include "pages/video/vis_page.h"
#include "visual/projectm_view.h"
#include "visual/plugin_visualisation.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QTest>

using namespace korvex;
using namespace korvex::test;

namespace {

int frames(VisPage* page) {
    ProjectMView* view = page->host()->view();
    return view ? view->framesRendered() : 0;
}

} // namespace

TEST(VisPage, DrawsWhilePlayingAndNotWhilePaused) {
    if (!haveDisplay())
        GTEST_SKIP() << "no display for OpenGL (KORVEX_TEST_DISPLAY)";
    PictureRig r;
    VisPage* page = r.pages->visPage();
    QAction* vs1 = r.pages->playMenu()->findChild<QAction*>(QStringLiteral("vs1"));
    // Nothing plays: the entry does nothing.
    vs1->trigger();
    EXPECT_EQ(r.mainPage(), QStringLiteral("lib"));

    ASSERT_GE(page->list()->count(), 2);  // the program's own presets at least
    r.visSetting = QStringLiteral("Korvex - Aurora Curtain.milk");
    r.queue({writeTone(r.file("tone.wav"), 220, 30)});
    r.list.playRow(0);
    vs1->trigger();
    EXPECT_EQ(r.mainPage(), QStringLiteral("vis"));
    EXPECT_EQ(r.remembered, QStringLiteral("lib"));
    EXPECT_TRUE(page->host()->started());
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames(page) > 10; }, 20000));
    const QImage first = page->host()->view()->grabFramebuffer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->host()->view()->grabFramebuffer() != first; }, 10000));

    r.core->pause();
    QTest::qWait(200);  // a frame asked for before the pause may still come
    const int paused = frames(page);
    QTest::qWait(600);
    EXPECT_EQ(frames(page), paused);

    r.core->play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames(page) > paused + 5; }, 10000));

    // A resize re-creates the preset at the panel's new size, still drawing.
    const QPointer<ProjectMView> before = page->host()->view();
    r.window.resize(560, 420);
    ASSERT_TRUE(QTest::qWaitFor([&] { return before.isNull() && page->host()->view(); }, 10000));
    EXPECT_EQ(page->host()->view()->size(), page->panel()->size());
    const int resized = frames(page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames(page) > resized + 5; }, 10000));

    // A preset that is not one: named in the status line, the music goes on.
    r.visSetting = QStringLiteral("broken.milk");
    r.folder.write(QStringLiteral("zunosys/vis/broken.milk"), "this is not a preset");
    EXPECT_FALSE(page->loadChosen());
    EXPECT_EQ(r.s().notice, itext(586) + QStringLiteral(": broken.milk"));
    EXPECT_EQ(r.s().state, PlayState::Playing);

    // Another page stops the drawing.
    r.main->setCurrentIndex(0);
    EXPECT_FALSE(page->host()->started());
}
