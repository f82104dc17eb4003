/*
 * Builds the real main window on a temporary program folder for shell tests. It writes the
 * library's folder list and any setting lines first, switches audio to the null output when asked,
 * then makes the window, the optional subsystems and the beforeShow hook, and shows the window.
 * The destructor tears these down in reverse order.
 */
#include "window_fixture.h"

#include "core/positional_list.h"
#include "engine/audio_library.h"
#include "shell/subsystems.h"

#include <gtest/gtest.h>

#include <utility>

#include <QTest>

namespace korvex::test {

WindowFixture::WindowFixture(Options options) : nullAudio_(options.nullAudio) {
    if (nullAudio_) {
        AudioLibrary::stop();
        qputenv("KORVEX_AUDIO_OUTPUT", "null");
        AudioLibrary::outputSetting = QStringLiteral("null");
    }
    folder.write(QStringLiteral("zunosys/findfolder.ini"),
                 options.ownMusicFolder ? music.path().toUtf8() + "\r\n" : options.findFolders);
    if (!options.settingLines.isEmpty()) {
        const QString parfile = folder.file(QStringLiteral("zunosys/parfile.ini"));
        PositionalList lines;
        lines.load(parfile, shippedDefaultLines(QStringLiteral("zunosys/parfile.ini")));
        for (const auto& [line, value] : std::as_const(options.settingLines))
            EXPECT_TRUE(lines.setValue(line, value)) << line;
        EXPECT_TRUE(lines.save(parfile));
    }
    window = std::make_unique<MainWindow>(options.arguments);
    // Each secondary mode the window asks to start is only recorded in modes, not started.
    window->setModeStarter([this](const QString& word) { modes << word; });
    if (options.subsystems)
        subsystems = std::make_unique<Subsystems>(*window);
    if (options.beforeShow)
        options.beforeShow(*window);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
}

WindowFixture::~WindowFixture() {
    // The subsystems end before the window they attached to.
    subsystems.reset();
    window.reset();
    // Audio is stopped again and the variable unset, so tests that run after this fixture do not
    // inherit the null output.
    if (nullAudio_) {
        AudioLibrary::stop();
        qunsetenv("KORVEX_AUDIO_OUTPUT");
    }
}

} // namespace korvex::test
