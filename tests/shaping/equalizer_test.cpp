// The equalizer, effects and DSP plug-in as the pages drive them, measured on what the
// player's channel sends out.
#include "fake_player.h"
#include "signal_util.h"
#include "test_support.h"

#include "engine/equalizer/equalizer_model.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

using namespace korvex;
using korvex::test::db;
using korvex::test::FakePlayer;
using korvex::test::rms;
using korvex::test::sine;

namespace {

class EqualizerFixture : public ::testing::Test {
protected:
    test::TempProgramFolder folder;
    FakePlayer player;
    Equalizer eq{&player};
    PlayerEffects fx{&player};
    EqualizerModel model{eq, fx};

    // The player's open: a new channel, then the equalizer and the effects on it.
    void openItem() {
        player.open();
        eq.applyToChannel();
        fx.applyToChannel();
        player.channelStatus = 1;
    }
    // Gain in dB of a sine of `hz` through the channel (left side unless told).
    double gainAt(double hz, int channel = 0) {
        if (player.chain)
            player.chain->reset();
        const auto in = sine(hz, 0.25, 44100);
        const auto out = player.render(in);
        return db(rms(out, 2, channel, 22050, 44100) / rms(in, 2, channel, 22050, 44100));
    }
    std::vector<float> impulseResponse(int frames) {
        player.chain->reset();
        std::vector<float> v(static_cast<size_t>(frames) * 2, 0.0f);
        v[0] = v[1] = 1.0f;
        return player.render(v);
    }
};

} // namespace

TEST_F(EqualizerFixture, TwelveDbOnTheKilohertzBandIsMeasured) {
    model.start();
    openItem();
    model.setBar(5, -12); // slider near the top: +12 dB
    EXPECT_EQ(eq.bandGain(1000), 12);
    EXPECT_NEAR(gainAt(1000.0), 12.0, 0.5);
    EXPECT_LT(std::abs(gainAt(4000.0)), 1.0);
    EXPECT_NEAR(gainAt(1000.0, 1), 12.0, 0.5);

    // Opening again does not stack the bands.
    eq.applyToChannel();
    EXPECT_NEAR(gainAt(1000.0), 12.0, 0.5);
    // The next item gets the same gains on its new channel.
    openItem();
    EXPECT_NEAR(gainAt(1000.0), 12.0, 0.5);
}

TEST_F(EqualizerFixture, SwitchingOffAndOnRestoresTheSliderGains) {
    model.start();
    openItem();
    model.setBar(5, -12);
    model.setBar(0, 6); // -6 dB at 32 Hz
    model.setEqualizerOn(false);
    EXPECT_EQ(eq.bandGain(1000), 0);
    EXPECT_NEAR(gainAt(1000.0), 0.0, 0.01);
    EXPECT_EQ(model.efList().value(EffectLine::EqualizerOn), QStringLiteral("0"));
    model.setEqualizerOn(true);
    EXPECT_NEAR(gainAt(1000.0), 12.0, 0.5);
    EXPECT_NEAR(gainAt(32.0), -6.0, 0.5);
    EXPECT_EQ(model.efList().value(EffectLine::EqualizerOn), QStringLiteral("1"));

    // A slider moved while the equalizer is off is heard at once.
    model.setEqualizerOn(false);
    model.setBar(7, -9);
    EXPECT_NEAR(gainAt(4000.0), 9.0, 0.5);
}

TEST_F(EqualizerFixture, AddBandOfAnExistingBandChangesNothingANewOneClosesTheChannel) {
    model.start();
    openItem();
    model.setBar(5, -12);
    eq.addBand(1000);
    EXPECT_EQ(player.resets, 0);
    EXPECT_EQ(player.status(), 1);
    EXPECT_EQ(eq.bandCount(), 10);
    EXPECT_NEAR(gainAt(1000.0), 12.0, 0.5);

    eq.addBand(440);
    EXPECT_EQ(player.resets, 1);
    EXPECT_EQ(player.status(), -1);
    EXPECT_EQ(eq.bandCount(), 11);
    EXPECT_EQ(eq.bandHzAt(10), 440);
    EXPECT_EQ(eq.bandHzAt(11), -1);
    EXPECT_EQ(eq.bandHzAt(-1), -1);
    eq.setBandGain(440, 5);
    model.setBar(5, 0); // so the 1 kHz skirt does not reach 440 Hz
    openItem();
    EXPECT_NEAR(gainAt(440.0), 5.0, 0.5);

    eq.removeBand(12345);
    EXPECT_EQ(player.resets, 1);
    eq.removeBand(440);
    EXPECT_EQ(player.resets, 2);
    EXPECT_EQ(eq.bandCount(), 10);
    EXPECT_EQ(eq.bandGain(440), 0);
}

TEST_F(EqualizerFixture, BalanceMinusTenIsLeftOnly) {
    model.start();
    openItem();
    model.setBalancePosition(-10);
    EXPECT_EQ(eq.balance(), -100);
    EXPECT_FLOAT_EQ(player.pan, -1.0f);
    EXPECT_NEAR(gainAt(440.0, 0), 0.0, 0.01);
    const auto out = player.render(sine(440.0, 0.5, 4410));
    EXPECT_EQ(rms(out, 2, 1, 0, 4410), 0.0);

    eq.setBalance(250);
    EXPECT_EQ(eq.balance(), 100);
    // The balance follows the item to its next channel.
    model.setBalancePosition(3);
    openItem();
    EXPECT_FLOAT_EQ(player.pan, 0.3f);
    // Reset (the "my" tab) centres it and flattens the bands.
    model.setBar(2, -7);
    model.resetSliders();
    EXPECT_FLOAT_EQ(player.pan, 0.0f);
    EXPECT_EQ(eq.bandGain(125), 0);
    EXPECT_EQ(model.bar(2), 0);
}

TEST_F(EqualizerFixture, StartReadsBothFilesAndSaveWritesThem) {
    folder.write(QStringLiteral("eq/eqdef.ini"), "0\r\n0\r\n0\r\n0\r\n0\r\n-6\r\n0\r\n0\r\nnoise\r\n40\r\n");
    folder.write(QStringLiteral("eq/efdef.ini"), "0\r\n1\r\n0\r\n100\r\n60\r\n-30\r\n0\r\n");
    openItem();
    model.start();
    EXPECT_EQ(model.bar(5), -6);
    EXPECT_EQ(model.bar(8), 0);  // not a number
    EXPECT_EQ(model.bar(9), 15); // limited to the slider
    EXPECT_FALSE(model.equalizerOn());
    EXPECT_EQ(eq.bandGain(1000), 0); // flat while off
    EXPECT_TRUE(model.effectOn(SoundEffect::Echo));
    EXPECT_FALSE(model.effectOn(SoundEffect::Flanger));
    EXPECT_EQ(model.level(SoundEffect::Echo), 60);
    EXPECT_EQ(model.level(SoundEffect::Reverb), -30);
    EXPECT_TRUE(player.chain->contains(fx.echoHandle()));
    EXPECT_EQ(fx.echoLevel, 60);

    model.setLevel(SoundEffect::Flanger, 450);
    model.setBar(1, -3);
    ASSERT_TRUE(model.save());
    EXPECT_EQ(folder.read(QStringLiteral("eq/eqdef.ini")), "0\r\n-3\r\n0\r\n0\r\n0\r\n-6\r\n0\r\n0\r\n0\r\n15\r\n");
    EXPECT_EQ(folder.read(QStringLiteral("eq/efdef.ini")), "0\r\n1\r\n0\r\n450\r\n60\r\n-30\r\n0\r\n");
}

TEST_F(EqualizerFixture, MissingFilesAreNotCreatedAtStartAndShippedDefaultsApply) {
    QFile::remove(folder.file(QStringLiteral("eq/eqdef.ini")));
    QFile::remove(folder.file(QStringLiteral("eq/efdef.ini")));
    model.start();
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("eq/eqdef.ini"))));
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("eq/efdef.ini"))));
    EXPECT_TRUE(model.equalizerOn());
    EXPECT_EQ(model.efList().size(), EffectLine::Count);
    ASSERT_TRUE(model.save());
    EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("eq/efdef.ini"))));
}

TEST_F(EqualizerFixture, PresetsSaveLoadAndRefuseNamesThatLeaveTheFolder) {
    model.start();
    EXPECT_TRUE(model.presetNames().contains(QStringLiteral("Rock")));
    EXPECT_TRUE(model.presetNames().contains(QStringLiteral("Bass boost")));
    openItem();

    // Loading sets the sliders and so the gains, also with the equalizer off.
    model.setEqualizerOn(false);
    ASSERT_TRUE(model.loadPreset(QStringLiteral("Bass boost")));
    EXPECT_EQ(model.bar(0), -8);
    // +8 dB at 32 Hz plus the skirt of +7 dB at 64 Hz.
    EXPECT_GT(gainAt(32.0), 8.0);
    EXPECT_LT(gainAt(32.0), 10.0);
    EXPECT_LT(std::abs(gainAt(4000.0)), 0.5);

    model.setBar(9, -4);
    ASSERT_TRUE(model.savePreset(QStringLiteral("Мой звук")));
    EXPECT_TRUE(model.presetNames().contains(QStringLiteral("Мой звук")));
    model.resetSliders();
    ASSERT_TRUE(model.loadPreset(QStringLiteral("Мой звук")));
    EXPECT_EQ(model.bar(9), -4);
    EXPECT_EQ(model.bar(0), -8);

    const int before = model.bar(0);
    EXPECT_FALSE(model.loadPreset(QStringLiteral("No such preset")));
    EXPECT_EQ(model.bar(0), before);
    QString error;
    for (const char* bad : {"../escape", "a/b", "..", "x\\y"})
        EXPECT_FALSE(model.savePreset(QString::fromLatin1(bad), &error)) << bad;
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("escape.#"))));
    EXPECT_FALSE(model.savePreset(QString()));
}

TEST_F(EqualizerFixture, EffectsFollowTheirSwitchesLevelsAndTheNextChannel) {
    model.start();
    openItem();
    model.setLevel(SoundEffect::Echo, 40);
    model.setEffectOn(SoundEffect::Echo, true);
    auto ir = impulseResponse(44100);
    EXPECT_NEAR(ir[0], 0.6f, 1e-5);             // dry part
    EXPECT_NEAR(ir[22050 * 2], 0.4f, 1e-5);     // the echo 500 ms later
    EXPECT_EQ(model.efList().value(EffectLine::EchoOn), QStringLiteral("1"));

    // Switching another effect re-runs all three without stacking the echo.
    model.setEffectOn(SoundEffect::Reverb, true);
    model.setEffectOn(SoundEffect::Reverb, false);
    EXPECT_EQ(player.chain->size(), 2); // equalizer and echo

    // A level change reaches the running echo.
    model.setLevel(SoundEffect::Echo, 20);
    ir = impulseResponse(44100);
    EXPECT_NEAR(ir[22050 * 2], 0.2f, 1e-5);

    // The next item keeps its switched-on effect.
    openItem();
    ir = impulseResponse(44100);
    EXPECT_NEAR(ir[22050 * 2], 0.2f, 1e-5);

    model.setEffectOn(SoundEffect::Echo, false);
    ir = impulseResponse(44100);
    EXPECT_EQ(ir[0], 1.0f);
    EXPECT_EQ(ir[22050 * 2], 0.0f);
    EXPECT_EQ(player.chain->size(), 1);
}

TEST_F(EqualizerFixture, FlangerAndReverbLevelsShapeTheSound) {
    model.start();
    openItem();
    model.setLevel(SoundEffect::Reverb, 0);
    model.setEffectOn(SoundEffect::Reverb, true);
    auto ir = impulseResponse(44100);
    // A tail after the click with about the click's energy (within 10 dB).
    const double tail = rms(ir, 2, 0, 441, 44100);
    const double tailDb = db(tail * std::sqrt(44100.0 - 441.0));
    EXPECT_GT(tailDb, -10.0);
    EXPECT_LT(tailDb, 3.0);
    model.setLevel(SoundEffect::Reverb, -96);
    ir = impulseResponse(44100);
    EXPECT_EQ(rms(ir, 2, 0, 4410, 8820), 0.0);
    model.setEffectOn(SoundEffect::Reverb, false);

    model.setLevel(SoundEffect::Flanger, 500); // all wet
    model.setEffectOn(SoundEffect::Flanger, true);
    ir = impulseResponse(4410);
    EXPECT_EQ(ir[0], 0.0f);                     // nothing dry left
    EXPECT_GT(rms(ir, 2, 0, 1, 441), 1e-3);     // the swept copy within 10 ms
}

TEST_F(EqualizerFixture, DspPluginIsListedStartedAttachedAndStopped) {
    QDir().mkpath(folder.file(QStringLiteral("zunosys/dsp/folder.so")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KORVEX_TEST_LADSPA_PLUGIN),
                            folder.file(QStringLiteral("zunosys/dsp/korvex_stereo.so"))));
    folder.write(QStringLiteral("zunosys/dsp/broken.so"), "junk");
    model.start();
    EXPECT_EQ(model.dspNames(), (QStringList{QStringLiteral("broken"), QStringLiteral("korvex_stereo")}));

    openItem();
    EXPECT_FALSE(model.dspStart(QStringLiteral("broken")));
    EXPECT_FALSE(model.dspRunning());
    EXPECT_FALSE(fx.dspError().isEmpty());

    ASSERT_TRUE(model.dspStart(QStringLiteral("korvex_stereo")));
    EXPECT_TRUE(model.dspRunning());
    ASSERT_EQ(fx.dspControls().size(), 2);
    EXPECT_EQ(fx.dspControls()[0].name, QStringLiteral("Gain (dB)"));
    EXPECT_NEAR(gainAt(440.0), 0.0, 0.01);
    ASSERT_TRUE(fx.setDspControl(0, -6.0f));
    EXPECT_NEAR(gainAt(440.0), -6.0, 0.01);

    // An item opened later is picked up by the timer.
    player.open();
    player.channelStatus = 1;
    EXPECT_NEAR(gainAt(440.0), 0.0, 0.01);
    model.dspTimer().setInterval(10);
    model.dspTimer().start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(gainAt(440.0) + 6.0) < 0.01; }, 10000));
    EXPECT_NEAR(gainAt(440.0), -6.0, 0.01);
    const int attached = player.chain->size();
    QTest::qWait(40); // a sleep: further ticks must not attach it twice, nothing to wait for
    EXPECT_EQ(player.chain->size(), attached);

    model.dspStop();
    EXPECT_FALSE(model.dspRunning());
    EXPECT_FALSE(fx.dspLoaded());
    EXPECT_NEAR(gainAt(440.0), 0.0, 0.01);
}
