// Command-line sound shaping (kvxplay's --eq, --echo, --dsp …) read and heard.
#include "fake_player.h"
#include "signal_util.h"
#include "test_support.h"

#include "engine/equalizer/shaping_options.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace korvex;
using korvex::test::db;
using korvex::test::FakePlayer;
using korvex::test::rms;
using korvex::test::sine;

namespace {

// Fixture giving each test a temporary program folder, a fake player and the equalizer and effects
// bound to that player; the plug-in test copies its library into this folder.
class ShapingOptionsTest : public ::testing::Test {
protected:
    test::TempProgramFolder folder;
    FakePlayer player;
    Equalizer eq{&player};
    PlayerEffects fx{&player};

    // Follows the command-line path: register the options, parse with a program name in front,
    // then read the values into out. A parser failure, such as an unknown option or a missing
    // value, and a bad value both end in false, with the text in error when one is given.
    bool parse(const QStringList& args, ShapingOptions& out, QString* error = nullptr) {
        QCommandLineParser parser;
        addShapingOptions(parser);
        if (!parser.parse(QStringList{QStringLiteral("kvxplay")} + args)) {
            if (error)
                *error = parser.errorText();
            return false;
        }
        return readShapingOptions(parser, out, error);
    }
    // Settings changed before this call reach rendered sound only through these two apply calls,
    // made after the player has opened.
    void openItem() {
        player.open();
        eq.applyToChannel();
        fx.applyToChannel();
        player.channelStatus = 1;
    }
    // Renders one second of a 0.25-amplitude sine and compares RMS over frames 22050 to 44100, so
    // the filters' start-up is left out; the ratio is returned in dB.
    double gainAt(double hz, int channel = 0) {
        const auto in = sine(hz, 0.25, 44100);
        const auto out = player.render(in);
        return db(rms(out, 2, channel, 22050, 44100) / rms(in, 2, channel, 22050, 44100));
    }
};

// Builds a QStringList from C strings, read as UTF-8.
QStringList args(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* a : list)
        out.append(QString::fromUtf8(a));
    return out;
}

} // namespace

TEST_F(ShapingOptionsTest, BandsAndBalanceAreHeard) {
    ShapingOptions o;
    QString error;
    ASSERT_TRUE(parse(args({"--eq", "1000:6", "--eq", "333:-4", "--balance", "-100"}), o, &error)) << error.toStdString();
    ASSERT_TRUE(applyShapingOptions(o, eq, fx, &error));
    // 1000 Hz adjusts an existing band, while 333 Hz adds an eleventh.
    EXPECT_EQ(eq.bandCount(), 11); // 333 Hz is not one of the ten bands
    openItem();
    EXPECT_NEAR(gainAt(1000.0), 6.0, 0.5);
    EXPECT_NEAR(gainAt(333.0), -4.0, 0.7);
    const auto out = player.render(sine(1000.0, 0.25, 4410));
    // Balance -100 leaves channel 1 silent, so its RMS is checked as exactly zero.
    EXPECT_EQ(rms(out, 2, 1, 0, 4410), 0.0);
}

TEST_F(ShapingOptionsTest, EffectsTakeTheirUsualOrGivenLevels) {
    ShapingOptions o;
    ASSERT_TRUE(parse(args({"--echo", "--reverb-level", "-30"}), o));
    ASSERT_TRUE(applyShapingOptions(o, eq, fx, nullptr));
    EXPECT_TRUE(fx.echoOn);
    // --echo without a level takes 30, and --reverb-level alone both turns reverb on and sets -30.
    EXPECT_EQ(fx.echoLevel, 30);
    EXPECT_TRUE(fx.reverbOn);
    EXPECT_EQ(fx.reverbLevel, -30);
    EXPECT_FALSE(fx.flangerOn);
    openItem();
    // Only the effects switched on get into the chain when an item opens; flanger was never on, so
    // its handle stays 0.
    EXPECT_TRUE(player.chain->contains(fx.echoHandle()));
    EXPECT_TRUE(player.chain->contains(fx.reverbHandle()));
    EXPECT_EQ(fx.flangerHandle(), 0u);
}

TEST_F(ShapingOptionsTest, DspPluginWithAControlChangesTheLevel) {
    // --dsp looks its name up under zunosys/dsp in the program folder, so the test library is
    // copied there as korvex_stereo.so.
    QDir().mkpath(folder.file(QStringLiteral("zunosys/dsp")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KORVEX_TEST_LADSPA_PLUGIN),
                            folder.file(QStringLiteral("zunosys/dsp/korvex_stereo.so"))));
    ShapingOptions o;
    // Control 0 is the gain, so 0:-6 should lower the measured level by 6 dB.
    ASSERT_TRUE(parse(args({"--dsp", "korvex_stereo", "--dsp-control", "0:-6"}), o));
    QString error;
    ASSERT_TRUE(applyShapingOptions(o, eq, fx, &error)) << error.toStdString();
    openItem();
    EXPECT_NEAR(gainAt(440.0), -6.0, 0.01);

    ShapingOptions missing;
    ASSERT_TRUE(parse(args({"--dsp", "nothing-here"}), missing));
    PlayerEffects other(&player);
    // A plug-in name with no file behind it makes applying fail with a reason.
    EXPECT_FALSE(applyShapingOptions(missing, eq, other, &error));
    EXPECT_FALSE(error.isEmpty());
}

// Each case must fail while parsing, with the offending option named in the error: a band without
// a gain, a gain or level out of range, a frequency that is not a number, balance past 100, a
// control without a value.
TEST_F(ShapingOptionsTest, BadValuesAreRefusedWithTheOptionNamed) {
    const struct {
        QStringList args;
        const char* mentions;
    } cases[] = {
        {args({"--eq", "1000"}), "--eq"},
        {args({"--eq", "1000:40"}), "--eq"},
        {args({"--eq", "x:1"}), "--eq"},
        {args({"--echo-level", "99"}), "--echo-level"},
        {args({"--reverb-level", "5"}), "--reverb-level"},
        {args({"--balance", "200"}), "--balance"},
        {args({"--dsp-control", "0"}), "--dsp-control"},
    };
    for (const auto& c : cases) {
        ShapingOptions o;
        QString error;
        EXPECT_FALSE(parse(c.args, o, &error)) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.mentions))) << error.toStdString();
    }
}
