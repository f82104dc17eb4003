/*
 * Loads LADSPA libraries with dlopen and runs their plug-ins as channel effects.
 * LadspaLibrary::open() keeps only descriptors that have the callbacks the host calls, and it
 * refuses a library with no plug-in of 1 or 2 matched audio ports. controls() turns a plug-in's
 * input control ports and hints into ranges and defaults. LadspaEffect holds the library so its
 * code stays loaded, and builds instances in prepare() on the first block of each new channel
 * count or rate. Control values set from other threads pass through atomics and are copied into
 * the values the instances read at each process() call.
 */
#include "engine/audio/shaping/ladspa_host.h"

#include <ladspa.h>

#include <algorithm>
#include <cmath>
#include <dlfcn.h>

namespace korvex::audio {

namespace {

// Frames per run() call. The planar buffers hold this many frames per channel, and longer blocks
// are run in pieces.
constexpr int kBlock = 1024;

bool isAudio(LADSPA_PortDescriptor d) { return LADSPA_IS_PORT_AUDIO(d); }
bool isControl(LADSPA_PortDescriptor d) { return LADSPA_IS_PORT_CONTROL(d); }

// The default a host is asked to start a control at, from the port's hints.
float hintDefault(const LADSPA_PortRangeHint& h, float lower, float upper) {
    const LADSPA_PortRangeHintDescriptor d = h.HintDescriptor;
    // A logarithmic hint is honoured only when both bounds are positive, since the log of 0 or of
    // a negative bound is undefined.
    const bool log = LADSPA_IS_HINT_LOGARITHMIC(d) && lower > 0.0f && upper > 0.0f;
    auto between = [&](float t) {
        if (log)
            return std::exp(std::log(lower) * (1.0f - t) + std::log(upper) * t);
        return lower * (1.0f - t) + upper * t;
    };
    switch (d & LADSPA_HINT_DEFAULT_MASK) {
    case LADSPA_HINT_DEFAULT_MINIMUM: return lower;
    case LADSPA_HINT_DEFAULT_LOW: return between(0.25f);
    case LADSPA_HINT_DEFAULT_MIDDLE: return between(0.5f);
    case LADSPA_HINT_DEFAULT_HIGH: return between(0.75f);
    case LADSPA_HINT_DEFAULT_MAXIMUM: return upper;
    case LADSPA_HINT_DEFAULT_0: return 0.0f;
    case LADSPA_HINT_DEFAULT_1: return 1.0f;
    case LADSPA_HINT_DEFAULT_100: return 100.0f;
    case LADSPA_HINT_DEFAULT_440: return 440.0f;
    // With no default hint the value is 0, moved into the range when 0 lies outside it.
    default: return std::clamp(0.0f, lower, upper);
    }
}

} // namespace

std::shared_ptr<LadspaLibrary> LadspaLibrary::open(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<LadspaLibrary> {
        if (error)
            *error = why;
        return nullptr;
    };
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* e = dlerror();
        return fail(e ? e : "cannot open " + path);
    }
    // From here on, a failure returns nullptr and drops lib, whose destructor closes the handle.
    std::shared_ptr<LadspaLibrary> lib(new LadspaLibrary);
    lib->handle_ = h;
    lib->path_ = path;
    auto fn = reinterpret_cast<LADSPA_Descriptor_Function>(dlsym(h, "ladspa_descriptor"));
    if (!fn)
        return fail(path + " is not a LADSPA plug-in library");
    // The library's function returns null after its last plug-in; the 1024 limit bounds the loop
    // otherwise.
    for (unsigned long i = 0; i < 1024; ++i) {
        const LADSPA_Descriptor* d = fn(i);
        if (!d)
            break;
        // Skipped descriptors leave gaps, so indices into descriptors_ can differ from the
        // library's own numbering.
        if (!d->instantiate || !d->connect_port || !d->run || !d->cleanup || !d->PortDescriptors)
            continue;
        lib->descriptors_.push_back(d);
    }
    if (lib->firstUsable() < 0)
        return fail(path + " has no plug-in with one or two audio inputs and outputs");
    return lib;
}

LadspaLibrary::~LadspaLibrary() {
    if (handle_)
        dlclose(handle_);
}

const LADSPA_Descriptor* LadspaLibrary::descriptor(int index) const {
    return index >= 0 && index < pluginCount() ? descriptors_[static_cast<size_t>(index)] : nullptr;
}

std::string LadspaLibrary::label(int index) const {
    const auto* d = descriptor(index);
    return d && d->Label ? d->Label : "";
}

std::string LadspaLibrary::name(int index) const {
    const auto* d = descriptor(index);
    return d && d->Name ? d->Name : "";
}

int LadspaLibrary::firstUsable() const {
    for (int i = 0; i < pluginCount(); ++i) {
        const auto* d = descriptors_[static_cast<size_t>(i)];
        int in = 0, out = 0;
        for (unsigned long p = 0; p < d->PortCount; ++p) {
            if (!isAudio(d->PortDescriptors[p]))
                continue;
            (LADSPA_IS_PORT_INPUT(d->PortDescriptors[p]) ? in : out)++;
        }
        // Equal audio counts of 1 or 2 are what LadspaEffect::prepare() can map onto mono and
        // stereo channels.
        if (in == out && (in == 1 || in == 2))
            return i;
    }
    return -1;
}

std::vector<LadspaControl> LadspaLibrary::controls(int index) const {
    std::vector<LadspaControl> out;
    const auto* d = descriptor(index);
    if (!d)
        return out;
    for (unsigned long p = 0; p < d->PortCount; ++p) {
        const auto pd = d->PortDescriptors[p];
        if (!isControl(pd) || !LADSPA_IS_PORT_INPUT(pd))
            continue;
        LadspaControl c;
        // The port number is kept because controls are addressed by their index in this list but
        // connected by port.
        c.port = p;
        c.name = d->PortNames && d->PortNames[p] ? d->PortNames[p] : "";
        if (d->PortRangeHints) {
            const LADSPA_PortRangeHint& h = d->PortRangeHints[p];
            // Sample-rate-relative bounds are shown for 44.1 kHz.
            const float mul = LADSPA_IS_HINT_SAMPLE_RATE(h.HintDescriptor) ? 44100.0f : 1.0f;
            // An unbounded side gets ±1e9, so clamping has almost no effect on that side.
            c.lower = LADSPA_IS_HINT_BOUNDED_BELOW(h.HintDescriptor) ? h.LowerBound * mul : -1e9f;
            c.upper = LADSPA_IS_HINT_BOUNDED_ABOVE(h.HintDescriptor) ? h.UpperBound * mul : 1e9f;
            c.defaultValue = hintDefault(h, c.lower, c.upper);
        } else {
            c.lower = -1e9f;
            c.upper = 1e9f;
        }
        out.push_back(std::move(c));
    }
    return out;
}

LadspaEffect::LadspaEffect(std::shared_ptr<LadspaLibrary> library, int pluginIndex)
    : library_(std::move(library)),
      desc_(library_ ? library_->descriptor(pluginIndex) : nullptr) {
    if (!desc_)
        return;
    controls_ = library_->controls(pluginIndex);
    // One atomic per control holds the value last set from any thread. controlValues_ is the plain
    // copy whose addresses the instances are connected to.
    wanted_ = std::make_unique<std::atomic<float>[]>(controls_.size());
    controlValues_.resize(controls_.size());
    for (size_t i = 0; i < controls_.size(); ++i) {
        wanted_[i].store(controls_[i].defaultValue);
        controlValues_[i] = controls_[i].defaultValue;
    }
    for (unsigned long p = 0; p < desc_->PortCount; ++p) {
        const auto pd = desc_->PortDescriptors[p];
        if (isAudio(pd))
            (LADSPA_IS_PORT_INPUT(pd) ? audioIn_ : audioOut_).push_back(p);
    }
    // Indexed by port number, so each output control port gets a slot of its own.
    outputControls_.assign(desc_->PortCount, 0.0f);
}

LadspaEffect::~LadspaEffect() { release(); }

bool LadspaEffect::setControl(int index, float value) {
    if (index < 0 || index >= static_cast<int>(controls_.size()) || !std::isfinite(value))
        return false;
    const LadspaControl& c = controls_[static_cast<size_t>(index)];
    wanted_[static_cast<size_t>(index)].store(std::clamp(value, c.lower, c.upper));
    return true;
}

float LadspaEffect::control(int index) const {
    if (index < 0 || index >= static_cast<int>(controls_.size()))
        return 0.0f;
    return wanted_[static_cast<size_t>(index)].load();
}

// Only deactivates and frees the instances; the buffers and port lists stay for the next
// prepare().
void LadspaEffect::release() {
    for (void* inst : instances_) {
        if (desc_->deactivate)
            desc_->deactivate(inst);
        desc_->cleanup(inst);
    }
    instances_.clear();
}

bool LadspaEffect::prepare(int channels, int rate) {
    // Old instances are freed first, and bypassed_ stays true unless every step below succeeds.
    release();
    // The layout is recorded even when preparing fails, so process() does not retry on every
    // block. It stays bypassed until the channels or rate change.
    channels_ = channels;
    rate_ = rate;
    bypassed_ = true;
    if (!desc_ || audioIn_.size() != audioOut_.size() || audioIn_.empty())
        return false;
    const int ports = static_cast<int>(audioIn_.size());
    int count;
    // A plug-in with as many audio ports as the channel has channels runs as one instance. A mono
    // plug-in gets one instance per channel, so a stereo channel uses two.
    if (ports == channels)
        count = 1;
    else if (ports == 1)
        count = channels;
    else
        return false; // e.g. a stereo plug-in on a mono item
    perInstance_ = ports;
    inBuf_.assign(static_cast<size_t>(channels), std::vector<float>(kBlock, 0.0f));
    outBuf_.assign(static_cast<size_t>(channels), std::vector<float>(kBlock, 0.0f));
    for (int i = 0; i < count; ++i) {
        void* inst = desc_->instantiate(desc_, static_cast<unsigned long>(rate));
        if (!inst) {
            // A failed instantiate frees the instances made so far and leaves the effect bypassed.
            release();
            return false;
        }
        instances_.push_back(inst);
        for (size_t c = 0; c < controls_.size(); ++c)
            desc_->connect_port(inst, controls_[c].port, &controlValues_[c]);
        for (unsigned long p = 0; p < desc_->PortCount; ++p) {
            const auto pd = desc_->PortDescriptors[p];
            if (isControl(pd) && LADSPA_IS_PORT_OUTPUT(pd))
                desc_->connect_port(inst, p, &outputControls_[p]);
        }
        for (int k = 0; k < ports; ++k) {
            // Instance i takes channels i × ports up to i × ports + ports - 1. A mono plug-in on
            // stereo maps instance 1 to channel 1; a stereo plug-in maps its ports 0 and 1 to
            // channels 0 and 1.
            const size_t ch = static_cast<size_t>(i * ports + k);
            desc_->connect_port(inst, audioIn_[static_cast<size_t>(k)], inBuf_[ch].data());
            desc_->connect_port(inst, audioOut_[static_cast<size_t>(k)], outBuf_[ch].data());
        }
        // Each instance is activated only after all its ports are connected.
        if (desc_->activate)
            desc_->activate(inst);
    }
    bypassed_ = false;
    return true;
}

void LadspaEffect::reset() {
    // LADSPA clears a plug-in's state by deactivating and activating it again.
    for (void* inst : instances_) {
        if (desc_->deactivate)
            desc_->deactivate(inst);
        if (desc_->activate)
            desc_->activate(inst);
    }
}

void LadspaEffect::process(float* samples, int frames, int channels, int rate) {
    if (!desc_ || channels <= 0 || rate <= 0 || frames <= 0)
        return;
    if (channels != channels_ || rate != rate_)
        prepare(channels, rate);
    if (bypassed_)
        return;
    // Relaxed loads are enough: each value is read whole, and a change made during a block takes
    // effect at the next call.
    for (size_t c = 0; c < controlValues_.size(); ++c)
        controlValues_[c] = wanted_[c].load(std::memory_order_relaxed);
    for (int done = 0; done < frames; done += kBlock) {
        const int n = std::min(kBlock, frames - done);
        float* block = samples + static_cast<ptrdiff_t>(done) * channels;
        // Deinterleaves the block into the per-channel buffers, runs every instance over n frames,
        // then interleaves the outputs back in place.
        for (int f = 0; f < n; ++f)
            for (int ch = 0; ch < channels; ++ch)
                inBuf_[static_cast<size_t>(ch)][static_cast<size_t>(f)] = block[f * channels + ch];
        for (void* inst : instances_)
            desc_->run(inst, static_cast<unsigned long>(n));
        for (int f = 0; f < n; ++f)
            for (int ch = 0; ch < channels; ++ch)
                block[f * channels + ch] = outBuf_[static_cast<size_t>(ch)][static_cast<size_t>(f)];
    }
}

} // namespace korvex::audio
