/*
 * Tests the host that loads a preset visualisation plug-in into a panel and drives it from a
 * timer. The first three tests run without a display: a bad preset throws and unloads the current
 * one, starting follows the drawing state, and only preset files are listed. The OpenGL render
 * test runs the probe program as a child process on a real display and checks the key=value lines
 * it prints.
 */
#include "visual/plugin_visualisation.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

using korvex::PluginVisualisation;

TEST(SfxVis, UnusablePluginRaisesTheFixedErrorAndLeavesNoneLoaded) {
    QTemporaryDir dir;
    const QString notPreset = dir.filePath(QStringLiteral("broken.milk"));
    {
        QFile f(notPreset);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A file with a preset's name but content that is not a preset.
        f.write("MZ\x90\x00 not a preset");
    }
    QWidget panel;
    panel.resize(200, 100);
    // No source and nothing loaded: the host keeps only the panel and its 30 ms interval until a
    // plug-in is set.
    PluginVisualisation host(nullptr, &panel, 30);
    EXPECT_EQ(host.interval(), 30);
    EXPECT_FALSE(host.started());
    EXPECT_FALSE(host.fullscreen());
    EXPECT_TRUE(host.plugin().isEmpty());

    const QString good = QStringLiteral(KORVEX_SOURCE_DATA_DIR "/zunosys/vis/Korvex - Ember Tunnel.milk");
    // A good preset creates a view that is a child of the panel and covers its whole rect.
    host.setPlugin(good);
    EXPECT_EQ(host.plugin(), good);
    ASSERT_NE(host.view(), nullptr);
    EXPECT_EQ(host.view()->parentWidget(), &panel);
    EXPECT_EQ(host.view()->geometry(), panel.rect());

    // Three ways to fail: wrong content, a missing path and a directory; the good preset is loaded
    // before the first one.
    for (const QString& bad : {notPreset, dir.filePath(QStringLiteral("missing.milk")), dir.path()}) {
        SCOPED_TRACE(bad.toStdString());
        // Each must throw; falling through to ADD_FAILURE means setPlugin accepted the path.
        try {
            host.setPlugin(bad);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Error to init BASS_SFX");
        }
        EXPECT_TRUE(host.plugin().isEmpty());  // the previous plug-in is gone too
        EXPECT_EQ(host.view(), nullptr);
    }
}

TEST(SfxVis, StartAndStopFollowTheLoadedPlugin) {
    QWidget panel;
    panel.resize(200, 100);
    PluginVisualisation host(nullptr, &panel, 30);
    host.StartDraw();  // nothing loaded: the timer runs, the plug-in does not
    EXPECT_TRUE(host.isDrawing());
    EXPECT_FALSE(host.started());
    // Choosing a plug-in while drawing runs starts it at once.
    host.setPlugin(QStringLiteral(KORVEX_SOURCE_DATA_DIR "/zunosys/vis/Korvex - Aurora Curtain.milk"));
    EXPECT_TRUE(host.started());
    // Stopping ends both the timer and the running plug-in, so a plug-in chosen afterwards is only
    // loaded.
    host.StopDraw();
    EXPECT_FALSE(host.isDrawing());
    EXPECT_FALSE(host.started());
    host.setPlugin(QStringLiteral(KORVEX_SOURCE_DATA_DIR "/zunosys/vis/Korvex - Ember Tunnel.milk"));
    EXPECT_FALSE(host.started());  // stays stopped
}

TEST(SfxVis, ListsPresetFilesOnly) {
    QTemporaryDir dir;
    // The files are created empty, so listing must go by name, not by content.
    for (const char* name : {"b.milk", "a.milk", "notes.txt", "c.svp"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A directory with a preset name must not be listed.
    QDir(dir.path()).mkdir(QStringLiteral("d.milk"));
    QStringList names = korvex::listVisPlugins(dir.path());
    // The listing order is not part of the contract, so it is sorted before comparing.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("a.milk"), QStringLiteral("b.milk")}));
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(korvex::listVisPlugins(dir.filePath(QStringLiteral("none"))).isEmpty());
    EXPECT_GE(korvex::listVisPlugins(QStringLiteral(KORVEX_SOURCE_DATA_DIR "/zunosys/vis")).size(), 2);
}

// OpenGL needs a display: the host runs in a child process on the test display.
TEST(SfxVis, RendersPresetOnDisplayAndFollowsSurface) {
    const QString display = qEnvironmentVariable("KORVEX_TEST_DISPLAY");
    // Skipped rather than failed, so machines without a display still pass.
    if (display.isEmpty())
        GTEST_SKIP() << "KORVEX_TEST_DISPLAY is not set: no X display for the OpenGL visualisation";
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("probe.png"));
    QProcess probe;
    // The child inherits the test's environment, with DISPLAY set to the test display and the xcb
    // platform forced.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(KORVEX_PROJECTM_PROBE),
                {QStringLiteral(KORVEX_SOURCE_DATA_DIR "/zunosys/vis/Korvex - Aurora Curtain.milk"), png});
    // The probe spends about 3 s in its event loops (2000 + 200 + 500 + 300 ms), so 60 s leaves
    // room for a slow software renderer.
    ASSERT_TRUE(probe.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(probe.readAllStandardOutput());
    ASSERT_EQ(probe.exitCode(), 0) << output.toStdString() << probe.readAllStandardError().toStdString();
    QMap<QString, QString> values;
    // section splits at the first '=' only, so a value keeps any further '=' characters.
    for (const QString& line : output.split(u'\n', Qt::SkipEmptyParts))
        values.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
    SCOPED_TRACE(output.toStdString());
    EXPECT_EQ(values.value(QStringLiteral("ready")), QStringLiteral("1"));
    // A tick every 30 ms asks for a frame; a busy software renderer drops some of them.
    EXPECT_GE(values.value(QStringLiteral("frames")).toInt(), 5);
    EXPECT_GE(values.value(QStringLiteral("colours")).toInt(), 16);  // a picture, not a blank
    // The size is taken from the grabbed frame before the panel is shrunk; "resized" is the view's
    // size after the shrink to 320 × 200.
    EXPECT_EQ(values.value(QStringLiteral("size")), QStringLiteral("480x360"));
    EXPECT_EQ(QImage(png).size(), QSize(480, 360));
    EXPECT_EQ(values.value(QStringLiteral("resized")), QStringLiteral("320x200"));
    // Full screen moves the view onto the full-screen panel; Escape sent to that form must bring
    // it back to the original panel, still rendering.
    EXPECT_EQ(values.value(QStringLiteral("fullscreen_parent")), QStringLiteral("FullScreenPanel"));
    EXPECT_EQ(values.value(QStringLiteral("fullscreen_started")), QStringLiteral("1"));
    EXPECT_GE(values.value(QStringLiteral("fullscreen_frames")).toInt(), 1);
    EXPECT_EQ(values.value(QStringLiteral("after_escape_fullscreen")), QStringLiteral("0"));
    EXPECT_EQ(values.value(QStringLiteral("after_escape_on_panel")), QStringLiteral("1"));
    EXPECT_GE(values.value(QStringLiteral("after_escape_frames")).toInt(), 1);
}
