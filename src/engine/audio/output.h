// Output drivers. Contract: open() once on the starting thread, then write() only from the
// output thread, then close. write() takes stereo float at the rate open() settled on and
// returns when the output has taken it (a real-time output paces the caller).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korvex::audio {

class Output {
public:
    virtual ~Output() = default;
    // `rate`: the rate to open at. false with `error` set when the output cannot start.
    virtual bool open(int rate, std::string& error) = 0;
    virtual bool write(const float* stereo, int frames) = 0;
    virtual void close() = 0;
    // false: as fast as it is read (the mixer then waits for data instead of playing silence).
    virtual bool realtime() const = 0;
    // The device's own rate, 0 when it has none (asked before open).
    virtual int deviceRate() { return 0; }
    virtual const char* name() const = 0;
    // Frames per write.
    virtual int blockFrames(int rate) const { return rate / 50; }
    // How long what was written last takes to be heard (the device's own buffer), in
    // microseconds; asked on the output thread after a write. 0 for outputs nobody listens to.
    virtual std::uint64_t latencyMicros() { return 0; }
    // Whether the mixer may stop writing while nothing plays instead of feeding silence: true
    // for a sound server or nothing at all, false for a file whose timeline is the test's
    // record of when things were heard.
    virtual bool idlesWithoutWrites() const { return false; }
};

// "pulse[:SINK]", "null", "null:fast", "wav:FILE", "wav-rt:FILE"; nullptr for an unknown description.
std::unique_ptr<Output> makeOutput(const std::string& description);
std::unique_ptr<Output> makePulseOutput(const std::string& sink);

// PulseAudio sources (capture devices, monitors included), by index; empty without a server.
std::vector<std::string> pulseSources();

} // namespace korvex::audio
