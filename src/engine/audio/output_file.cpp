// The null and wav-file outputs (tests, headless use, benchmarks).
#include "engine/audio/output.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace korvex::audio {

namespace {

// Paces writes to the wall clock when real time is asked for.
class Pacer {
public:
    void start(int rate) { rate_ = rate; started_ = false; }
    void wait(int frames) {
        using clock = std::chrono::steady_clock;
        const auto now = clock::now();
        if (!started_ || now - due_ > std::chrono::milliseconds(200)) {
            due_ = now;  // first write, or fell far behind: start the clock again
            started_ = true;
        }
        due_ += std::chrono::microseconds(static_cast<std::int64_t>(frames) * 1000000 / rate_);
        std::this_thread::sleep_until(due_);
    }

private:
    int rate_ = 44100;
    bool started_ = false;
    std::chrono::steady_clock::time_point due_;
};

class NullOutput final : public Output {
public:
    explicit NullOutput(bool realtime) : realtime_(realtime) {}
    bool open(int rate, std::string&) override {
        pacer_.start(rate);
        return true;
    }
    bool write(const float*, int frames) override {
        if (realtime_)
            pacer_.wait(frames);
        return true;
    }
    void close() override {}
    bool realtime() const override { return realtime_; }
    // The pacer starts its clock again after a gap of writes.
    bool idlesWithoutWrites() const override { return true; }
    const char* name() const override { return "null"; }
    // Read as fast as possible: big blocks keep the per-block cost out of the figures. In
    // real time a block is 100 ms: there is no device buffer to keep small, and each block
    // wakes the output thread once (a channel's start does not wait for a block to pass: the
    // mixer waits for its first chunk).
    int blockFrames(int rate) const override { return realtime_ ? rate / 10 : 4096; }

private:
    bool realtime_;
    Pacer pacer_;
};

void put16(std::FILE* f, std::uint16_t v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
}
void put32(std::FILE* f, std::uint32_t v) {
    put16(f, static_cast<std::uint16_t>(v));
    put16(f, static_cast<std::uint16_t>(v >> 16));
}

// 16-bit stereo PCM WAV; the header's sizes are brought up to date every second and at close.
class WavOutput final : public Output {
public:
    WavOutput(std::string path, bool realtime) : path_(std::move(path)), realtime_(realtime) {}
    ~WavOutput() override { close(); }
    bool open(int rate, std::string& error) override {
        file_ = std::fopen(path_.c_str(), "wb");
        if (!file_) {
            error = "cannot create " + path_ + ": " + std::strerror(errno);
            return false;
        }
        rate_ = rate;
        pacer_.start(rate);
        writeHeader();
        return true;
    }
    bool write(const float* stereo, int frames) override {
        if (!file_)
            return false;
        buffer_.resize(static_cast<std::size_t>(frames) * 2);
        for (std::size_t i = 0; i < buffer_.size(); ++i) {
            const float v = std::clamp(stereo[i], -1.0f, 1.0f);
            buffer_[i] = static_cast<std::int16_t>(std::lrint(v * 32767.0f));
        }
        std::fwrite(buffer_.data(), sizeof(std::int16_t), buffer_.size(), file_);
        dataBytes_ += static_cast<std::uint32_t>(buffer_.size() * 2);
        sinceHeader_ += frames;
        if (sinceHeader_ >= rate_) {
            sinceHeader_ = 0;
            writeHeader();
        }
        if (realtime_)
            pacer_.wait(frames);
        return true;
    }
    void close() override {
        if (!file_)
            return;
        writeHeader();
        std::fclose(file_);
        file_ = nullptr;
    }
    bool realtime() const override { return realtime_; }
    const char* name() const override { return "wav"; }

private:
    void writeHeader() {
        const long pos = std::ftell(file_);
        std::fseek(file_, 0, SEEK_SET);
        std::fwrite("RIFF", 1, 4, file_);
        put32(file_, 36 + dataBytes_);
        std::fwrite("WAVEfmt ", 1, 8, file_);
        put32(file_, 16);
        put16(file_, 1);
        put16(file_, 2);
        put32(file_, static_cast<std::uint32_t>(rate_));
        put32(file_, static_cast<std::uint32_t>(rate_) * 4);
        put16(file_, 4);
        put16(file_, 16);
        std::fwrite("data", 1, 4, file_);
        put32(file_, dataBytes_);
        std::fseek(file_, pos > 44 ? pos : 44, SEEK_SET);
        std::fflush(file_);
    }
    std::string path_;
    bool realtime_;
    std::FILE* file_ = nullptr;
    int rate_ = 44100;
    std::uint32_t dataBytes_ = 0;
    int sinceHeader_ = 0;
    std::vector<std::int16_t> buffer_;
    Pacer pacer_;
};

} // namespace

std::unique_ptr<Output> makeOutput(const std::string& description) {
    if (description.empty() || description == "pulse")
        return makePulseOutput({});
    if (description.rfind("pulse:", 0) == 0)
        return makePulseOutput(description.substr(6));
    if (description == "null")
        return std::make_unique<NullOutput>(true);
    if (description == "null:fast")
        return std::make_unique<NullOutput>(false);
    if (description.rfind("wav:", 0) == 0 && description.size() > 4)
        return std::make_unique<WavOutput>(description.substr(4), false);
    if (description.rfind("wav-rt:", 0) == 0 && description.size() > 7)
        return std::make_unique<WavOutput>(description.substr(7), true);
    return nullptr;
}

} // namespace korvex::audio
