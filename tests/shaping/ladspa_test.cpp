// The LADSPA host running our own plug-in (built into the program folder's zunosys/dsp).
#include "signal_util.h"

#include "engine/audio/shaping/effect_chain.h"
#include "engine/audio/shaping/ladspa_host.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace korvex::audio;
using korvex::test::db;
using korvex::test::rms;
using korvex::test::sine;

namespace {
// Path of the built test plug-in library, handed in by the build as a macro; every test in this
// file loads it.
const std::string kPlugin = KORVEX_TEST_LADSPA_PLUGIN;
}

TEST(LadspaHostTest, EnumeratesOurPluginAndItsControls) {
    std::string error;
    // On failure open gives back an empty result and puts a reason into error, which the assertion
    // then prints.
    auto lib = LadspaLibrary::open(kPlugin, &error);
    ASSERT_TRUE(lib) << error;
    // The library holds two plug-ins; the checks below show index 0 is the stereo gain/width one
    // and the first the host counts as usable.
    ASSERT_EQ(lib->pluginCount(), 2);
    EXPECT_EQ(lib->label(0), "korvex_gain_width");
    EXPECT_EQ(lib->firstUsable(), 0);
    const auto controls = lib->controls(0);
    ASSERT_EQ(controls.size(), 2u);
    EXPECT_EQ(controls[0].name, "Gain (dB)");
    EXPECT_EQ(controls[0].defaultValue, 0.0f);
    EXPECT_EQ(controls[1].defaultValue, 1.0f);
    EXPECT_EQ(controls[1].upper, 2.0f);
}

TEST(LadspaHostTest, BrokenFilesAreRefusedWithAReason) {
    std::string error;
    EXPECT_FALSE(LadspaLibrary::open("/nonexistent/x.so", &error));
    EXPECT_FALSE(error.empty());
    const std::string junk = testing::TempDir() + "junk.so";
    std::ofstream(junk) << "not a shared object";
    error.clear();
    EXPECT_FALSE(LadspaLibrary::open(junk, &error));
    EXPECT_FALSE(error.empty());
}

TEST(LadspaHostTest, GainSettingChangesTheLevelByItsValue) {
    auto lib = LadspaLibrary::open(kPlugin);
    ASSERT_TRUE(lib);
    for (int plugin : {0, 1}) { // the stereo plug-in, and the mono one run once per channel
        for (float gain : {-12.0f, 0.0f, 6.0f, 40.0f}) {
            EffectChain chain;
            auto fx = std::make_unique<LadspaEffect>(lib, plugin);
            ASSERT_TRUE(fx->setControl(0, gain));
            // The Handle returned here is how withEffect reaches this same effect after the chain
            // has taken ownership of it.
            const Handle h = chain.add(std::move(fx), 1);
            auto in = sine(440.0, 0.1, 5000); // longer than the host's block
            auto out = in;
            chain.process(out.data(), 5000, 2, 44100);
            const float expect = std::min(gain, 24.0f); // limited to the plug-in's range
            for (int ch = 0; ch < 2; ++ch)
                EXPECT_NEAR(db(rms(out, 2, ch, 0, 5000) / rms(in, 2, ch, 0, 5000)), expect, 0.01)
                    << "plugin " << plugin << " gain " << gain << " channel " << ch;
            // A stereo buffer suits both plug-ins, so the effect must not have switched itself to
            // bypass while processing.
            chain.withEffect(h, [](Effect& e) {
                EXPECT_FALSE(static_cast<LadspaEffect&>(e).bypassed());
            });
        }
    }
}

TEST(LadspaHostTest, WidthZeroMakesMonoAndStereoPluginPassesMonoItemsUnchanged) {
    auto lib = LadspaLibrary::open(kPlugin);
    ASSERT_TRUE(lib);
    LadspaEffect fx(lib, 0);
    ASSERT_TRUE(fx.setControl(1, 0.0f));
    // Index 5 is past the plug-in's two controls, so setControl refuses it and reports false.
    EXPECT_FALSE(fx.setControl(5, 1.0f));
    std::vector<float> v = {1.0f, 0.0f, 0.2f, 0.6f};
    // Width 0 averages each frame's two channels and writes the average to both: (1.0 + 0.0) / 2 =
    // 0.5 and (0.2 + 0.6) / 2 = 0.4.
    fx.process(v.data(), 2, 2, 44100);
    EXPECT_FLOAT_EQ(v[0], 0.5f);
    EXPECT_FLOAT_EQ(v[1], 0.5f);
    EXPECT_FLOAT_EQ(v[2], 0.4f);
    EXPECT_FLOAT_EQ(v[3], 0.4f);

    std::vector<float> mono = {0.3f, -0.2f};
    // A one-channel buffer cannot feed this stereo plug-in, so the effect reports itself bypassed
    // and leaves the samples exactly as they were.
    fx.process(mono.data(), 2, 1, 44100);
    EXPECT_TRUE(fx.bypassed());
    EXPECT_EQ(mono, (std::vector<float>{0.3f, -0.2f}));
}
