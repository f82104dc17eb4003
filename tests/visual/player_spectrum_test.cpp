// The spectrum on a real stream player: a tone played through the audio layer's null output
// lights the bars of its frequency, and the strip clears when the player stops.
#include "audio_fixtures.h"
#include "engine/audio_library.h"
#include "engine/shaped_stream_player.h"
#include "test_support.h"
#include "visual/player_bar_spectrum.h"
#include "visual/player_vis_source.h"
#include "visual/spectrum_vis.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace korvex;

namespace {

class PlayerSpectrumTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::make_unique<test::TempProgramFolder>();
        QDir().mkpath(folder_->file(QStringLiteral("plugin")));
        const QString built = QStringLiteral(KORVEX_PROGRAM_DIR "/plugin/korvex_ffdec.so");
        ASSERT_TRUE(QFile::exists(built));
        ASSERT_TRUE(QFile::copy(built, folder_->file(QStringLiteral("plugin/korvex_ffdec.so"))));
        folder_->write(QStringLiteral("plugin/plugin.ini"), "korvex_ffdec.so\r\n");
        AudioLibrary::stop();
        qunsetenv("KORVEX_AUDIO_OUTPUT");
        AudioLibrary::outputSetting = QStringLiteral("null");  // real time, no sound card
        player_ = std::make_unique<ShapedStreamPlayer>();
        ASSERT_TRUE(StreamPlayer::startError().isEmpty()) << StreamPlayer::startError().toStdString();
    }
    void TearDown() override {
        player_.reset();
        AudioLibrary::stop();
    }
    std::unique_ptr<test::TempProgramFolder> folder_;
    std::unique_ptr<ShapedStreamPlayer> player_;
};

} // namespace

TEST_F(PlayerSpectrumTest, ToneOfOneKilohertzLightsItsBarsAndStopClears) {
    const QString tone = folder_->file(QStringLiteral("tone.wav"));
    test::writeToneWav(tone.toStdString(), 1000, 3.0);

    QWidget panel;  // Panel39, shown as in the player bar: a strip nobody sees does not draw
    panel.resize(392, 11);
    panel.show();
    PlayerVisSource source(*player_);
    Spectrum sp(&source, &panel, kSpectrumInterval);
    applyPlayerBarSpectrumSettings(sp);
    const QColor playerBar(30, 32, 40);
    restartSpectrum(sp, playerBar);
    SpectrumBinsArray bins{};
    EXPECT_FALSE(source.GetData(bins));  // nothing open yet

    player_->play(tone);
    ASSERT_EQ(player_->status(), 1);
    // 1 kHz is bin 11.6 of the 512-point transform at 44.1 kHz: bars 5 (bins 10..12) and
    // 6 (bins 12..14) of the player's 100 bars. They rise over a few frames of the timer.
    const auto& heights = sp.bars().FFTFallOff;
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::max(heights[5], heights[6]) >= 9.0f; }, 10000));
    const int loudest = int(std::max_element(heights.begin(), heights.begin() + 100) - heights.begin());
    EXPECT_TRUE(loudest == 5 || loudest == 6) << loudest;
    EXPECT_GE(heights[loudest], 9.0f);
    for (int i = 12; i < 100; ++i)
        EXPECT_EQ(heights[i], 0.0f) << i;
    const QImage playing = sp.frame();
    EXPECT_NE(playing.pixel(5 * 4 + 2 + 1, 10), playerBar.rgb());  // bar 5's foot is lit

    float samples[1024];
    const int n = source.GetSamples(samples, 1024);
    EXPECT_EQ(n, 1024);
    EXPECT_GT(*std::max_element(samples, samples + n), 0.2f);  // the 0.5 tone, mixed to mono

    player_->stop();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return player_->status() != 1 && sp.frame().pixel(5 * 4 + 2 + 1, 10) == playerBar.rgb();
        },
        10000));
    EXPECT_NE(player_->status(), 1);
    EXPECT_EQ(sp.frame().pixel(5 * 4 + 2 + 1, 10), playerBar.rgb());
    sp.StopDraw();
}
