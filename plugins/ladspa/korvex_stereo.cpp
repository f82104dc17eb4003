// Korvex's own LADSPA plug-ins, usable in any LADSPA host:
//   "korvex_gain_width" (stereo): gain in dB and stereo width (0 mono, 1 as is, 2 wide);
//   "korvex_gain" (mono): gain in dB.
// Width scales the side signal (L-R)/2 and keeps the mid signal (L+R)/2.
#include <ladspa.h>

#include <cmath>
#include <new>

namespace {

// Port indices of the stereo plug-in. kStereoPorts is the port count and sizes every stereo table.
enum StereoPort : unsigned long { kGain = 0, kWidth, kInL, kInR, kOutL, kOutR, kStereoPorts };
enum MonoPort : unsigned long { kMonoGain = 0, kMonoIn, kMonoOut, kMonoPorts };

// One per plug-in instance, stereo or mono. The array is sized for the stereo port count, so
// mono's three ports fit in its first slots.
struct Instance {
    LADSPA_Data* port[kStereoPorts] = {};
};

// Converts a dB control to a linear factor, 10^(dB/20): +6 dB gives about 2.0 and -24 dB about
// 0.063. An unconnected port or a non-finite value gives unity gain.
float dbToGain(const LADSPA_Data* db) {
    const float v = db ? *db : 0.0f;
    return std::isfinite(v) ? std::pow(10.0f, v / 20.0f) : 1.0f;
}

LADSPA_Handle instantiate(const LADSPA_Descriptor*, unsigned long) {
    // Uses nothrow new, so a failed allocation returns null to the host instead of throwing across
    // the C interface.
    return new (std::nothrow) Instance;
}

void connect(LADSPA_Handle h, unsigned long port, LADSPA_Data* where) {
    // Port numbers at or beyond the stereo count are ignored.
    if (port < kStereoPorts)
        static_cast<Instance*>(h)->port[port] = where;
}

void cleanup(LADSPA_Handle h) { delete static_cast<Instance*>(h); }

// Reads the controls once per call, so a change takes effect from the next block. With L = 1 and R
// = 0: width 1 gives outputs 1 and 0 (the input times gain), width 0 gives 0.5 on both, and width
// 2 gives 1.5 and -0.5.
void runStereo(LADSPA_Handle h, unsigned long n) {
    auto* in = static_cast<Instance*>(h);
    const float g = dbToGain(in->port[kGain]);
    float w = in->port[kWidth] ? *in->port[kWidth] : 1.0f;
    if (!std::isfinite(w))
        w = 1.0f;
    const LADSPA_Data* l = in->port[kInL];
    const LADSPA_Data* r = in->port[kInR];
    LADSPA_Data* ol = in->port[kOutL];
    LADSPA_Data* orr = in->port[kOutR];
    for (unsigned long i = 0; i < n; ++i) {
        const float mid = 0.5f * (l[i] + r[i]);
        const float side = 0.5f * (l[i] - r[i]) * w;
        ol[i] = g * (mid + side);
        orr[i] = g * (mid - side);
    }
}

void runMono(LADSPA_Handle h, unsigned long n) {
    auto* in = static_cast<Instance*>(h);
    const float g = dbToGain(in->port[kMonoGain]);
    const LADSPA_Data* x = in->port[kMonoIn];
    LADSPA_Data* y = in->port[kMonoOut];
    for (unsigned long i = 0; i < n; ++i)
        y[i] = g * x[i];
}

// The order must match StereoPort: two input controls, then two audio inputs, then two audio
// outputs.
const LADSPA_PortDescriptor kStereoKinds[kStereoPorts] = {
    LADSPA_PORT_INPUT | LADSPA_PORT_CONTROL, LADSPA_PORT_INPUT | LADSPA_PORT_CONTROL,
    LADSPA_PORT_INPUT | LADSPA_PORT_AUDIO,   LADSPA_PORT_INPUT | LADSPA_PORT_AUDIO,
    LADSPA_PORT_OUTPUT | LADSPA_PORT_AUDIO,  LADSPA_PORT_OUTPUT | LADSPA_PORT_AUDIO};
const char* const kStereoNames[kStereoPorts] = {"Gain (dB)", "Width", "Input L", "Input R",
                                                "Output L", "Output R"};
// Gain is bounded to ±24 dB with default 0, and width to 0..2 with default 1. The audio ports
// carry no hints.
const LADSPA_PortRangeHint kStereoHints[kStereoPorts] = {
    {LADSPA_HINT_BOUNDED_BELOW | LADSPA_HINT_BOUNDED_ABOVE | LADSPA_HINT_DEFAULT_0, -24.0f, 24.0f},
    {LADSPA_HINT_BOUNDED_BELOW | LADSPA_HINT_BOUNDED_ABOVE | LADSPA_HINT_DEFAULT_1, 0.0f, 2.0f},
    {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};

const LADSPA_PortDescriptor kMonoKinds[kMonoPorts] = {LADSPA_PORT_INPUT | LADSPA_PORT_CONTROL,
                                                      LADSPA_PORT_INPUT | LADSPA_PORT_AUDIO,
                                                      LADSPA_PORT_OUTPUT | LADSPA_PORT_AUDIO};
const char* const kMonoNames[kMonoPorts] = {"Gain (dB)", "Input", "Output"};
const LADSPA_PortRangeHint kMonoHints[kMonoPorts] = {
    {LADSPA_HINT_BOUNDED_BELOW | LADSPA_HINT_BOUNDED_ABOVE | LADSPA_HINT_DEFAULT_0, -24.0f, 24.0f},
    {0, 0, 0}, {0, 0, 0}};

// Holds the unique ID, label, real-time property, port tables and callbacks. Implementation data,
// activate, run_adding, its gain setter and deactivate are null, so only instantiate,
// connect_port, run and cleanup are provided.
const LADSPA_Descriptor kStereo = {
    0x4b580001, "korvex_gain_width", LADSPA_PROPERTY_HARD_RT_CAPABLE,
    "Korvex gain and stereo width", "Korvex", "MIT", kStereoPorts, kStereoKinds, kStereoNames,
    kStereoHints, nullptr, instantiate, connect, nullptr, runStereo, nullptr, nullptr, nullptr,
    cleanup};

const LADSPA_Descriptor kMono = {
    0x4b580002, "korvex_gain", LADSPA_PROPERTY_HARD_RT_CAPABLE, "Korvex gain", "Korvex", "MIT",
    kMonoPorts, kMonoKinds, kMonoNames, kMonoHints, nullptr, instantiate, connect, nullptr,
    runMono, nullptr, nullptr, nullptr, cleanup};

} // namespace

// Index 0 is the stereo descriptor and 1 the mono one. Any other index returns nullptr, which ends
// the list for a LADSPA host.
extern "C" __attribute__((visibility("default"))) const LADSPA_Descriptor*
ladspa_descriptor(unsigned long index) {
    switch (index) {
    case 0: return &kStereo;
    case 1: return &kMono;
    default: return nullptr;
    }
}
