// The DSP plug-in host: LADSPA plug-ins (.so files) run as channel effects. A library is
// opened once; each channel gets its own instances (one per channel for mono plug-ins,
// one for a plug-in with as many audio inputs and outputs as the channel has channels).
#pragma once
#include "engine/audio/shaping/effect.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

struct _LADSPA_Descriptor;

namespace korvex::audio {

struct LadspaControl {
    unsigned long port = 0;
    std::string name;
    float lower = 0.0f, upper = 1.0f; // the hinted range (0 … 1 when none)
    float defaultValue = 0.0f;
};

// An opened plug-in library; closes it when the last user lets go.
class LadspaLibrary {
public:
    // nullptr when the file is no LADSPA library or has no usable plug-in; `error` says why.
    static std::shared_ptr<LadspaLibrary> open(const std::string& path, std::string* error = nullptr);
    ~LadspaLibrary();
    LadspaLibrary(const LadspaLibrary&) = delete;
    LadspaLibrary& operator=(const LadspaLibrary&) = delete;

    const std::string& path() const { return path_; }
    int pluginCount() const { return static_cast<int>(descriptors_.size()); }
    const _LADSPA_Descriptor* descriptor(int index) const;
    std::string label(int index) const;
    std::string name(int index) const;
    // The first plug-in with 1 or 2 audio inputs and as many outputs; -1 when none.
    int firstUsable() const;
    std::vector<LadspaControl> controls(int index) const;

private:
    LadspaLibrary() = default;
    void* handle_ = nullptr;
    std::string path_;
    std::vector<const _LADSPA_Descriptor*> descriptors_;
};

class LadspaEffect final : public Effect {
public:
    LadspaEffect(std::shared_ptr<LadspaLibrary> library, int pluginIndex);
    ~LadspaEffect() override;

    EffectType type() const override { return EffectType::Plugin; }
    Error setParameters(const EffectParams&) override { return kErrorIllType; }
    Error getParameters(EffectParams&) const override { return kErrorIllType; }
    void process(float* samples, int frames, int channels, int rate) override;
    void reset() override;

    const std::vector<LadspaControl>& controls() const { return controls_; }
    // By control index (not port number); values are limited to the hinted range.
    // Safe from any thread: the audio thread picks the value up at its next block.
    bool setControl(int index, float value);
    float control(int index) const;
    // True while the plug-in could not run the current layout (the sound passes unchanged).
    bool bypassed() const { return bypassed_; }

private:
    void release();
    bool prepare(int channels, int rate);

    std::shared_ptr<LadspaLibrary> library_;
    const _LADSPA_Descriptor* desc_;
    std::vector<LadspaControl> controls_;
    std::unique_ptr<std::atomic<float>[]> wanted_; // set by setControl
    std::vector<float> controlValues_;             // what the instances read
    std::vector<float> outputControls_;            // sinks for control outputs
    std::vector<unsigned long> audioIn_, audioOut_;
    std::vector<void*> instances_;
    std::vector<std::vector<float>> inBuf_, outBuf_;
    int channels_ = 0;
    int rate_ = 0;
    int perInstance_ = 0; // audio channels each instance takes
    bool bypassed_ = false;
};

} // namespace korvex::audio
