// The layer's process-wide state and its public calls.
// Threads: API calls on any thread; the output thread (mixes, runs DSP and taps); the
// notification thread; a decoder thread per channel; a capture thread per capture channel.
// Locks: `Engine::mutex` guards the started flag, the registry, the output and the plug-ins;
// it is never held while a decoder opens, a thread is joined or a callback runs.
#include "engine/audio/audio.h"

#include "engine/audio/audio_error.h"
#include "engine/audio/channel.h"
#include "engine/audio/ffmpeg_decoder.h"
#include "engine/audio/module_decoder.h"
#include "engine/audio/notifier.h"
#include "engine/audio/output.h"
#include "engine/audio/plugin_host.h"
#include "engine/audio/sample_converter.h"
#include "engine/audio/stream_playlist.h"

extern "C" {
#include <libavutil/log.h>
}
#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sys/stat.h>

namespace korvex::audio {

using detail::fail;
using detail::setError;

namespace {

// A stream fed by a producer callback.
class ProcDecoder final : public Decoder {
public:
    // Presents a producer callback as a decoder. The converter turns the producer's frames at rate
    // with channels into interleaved stereo floats at the mixing rate outRate.
    ProcDecoder(int rate, int channels, int outRate, StreamProc proc)
        : proc_(std::move(proc)), converter_(rate, channels, outRate) {
        info_.rate = rate;
        info_.channels = channels;
        info_.ctype = 4;
    }
    bool valid() const { return converter_.valid(); }
    const SourceInfo& info() const override { return info_; }
    int read(float* out, int frames) override {
        if (converter_.stereoPassthrough()) {
            // Stereo at the mixing rate: the producer writes where the channel wants the frames.
            int done = 0;
            while (done < frames && !ended_) {
                // The producer returns the number of frames it wrote. A result of zero or less
                // ends the stream for good, and a count above what was asked for is clamped so
                // that done never passes frames.
                const int n = proc_(out + static_cast<std::ptrdiff_t>(done) * 2, frames - done);
                if (n <= 0)
                    ended_ = true;
                else
                    done += std::min(n, frames - done);
            }
            return done;
        }
        // pending_ holds converted stereo frames from pos_ onward. The producer is asked for 1024
        // source frames at a time until this read is covered or the stream ends. Example: 1500
        // floats pending with pos_ at 1000 make 250 frames, so a read of 512 fetches more.
        while (static_cast<int>((pending_.size() - pos_) / 2) < frames && !ended_) {
            in_.resize(static_cast<std::size_t>(1024) * info_.channels);
            const int n = proc_(in_.data(), 1024);
            // Frames already read are dropped before more are converted, so pending_ does not keep
            // growing across reads.
            if (pos_ > 0) {
                pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(pos_));
                pos_ = 0;
            }
            if (n <= 0) {
                converter_.convert(nullptr, 0, pending_);
                ended_ = true;
            } else {
                converter_.convert(in_.data(), std::min(n, 1024), pending_);
            }
        }
        // Fewer frames than asked for come back only after the producer has ended.
        const int n = std::min(frames, static_cast<int>((pending_.size() - pos_) / 2));
        if (n <= 0)
            return 0; // an ended stream may leave nothing pending, and no buffer to copy from
        std::memcpy(out, pending_.data() + pos_, static_cast<std::size_t>(n) * 2 * sizeof(float));
        pos_ += static_cast<std::size_t>(n) * 2;
        return n;
    }
    // A producer stream cannot be repositioned; every seek reports failure.
    bool seek(double) override { return false; }

private:
    StreamProc proc_;
    SampleConverter converter_;
    SourceInfo info_;
    std::vector<float> in_, pending_;
    std::size_t pos_ = 0;
    bool ended_ = false;
};

// Records from a PulseAudio source into a capture channel.
class Capture {
public:
    // thread_ is declared last, so every other member is initialised before run() starts on the
    // new thread. Moving it up would let run() see an unset stream or channel.
    Capture(std::shared_ptr<Channel> channel, pa_simple* stream, int rate, int channels)
        : channel_(std::move(channel)), stream_(stream), rate_(rate), channels_(channels),
          thread_([this] { run(); }) {}
    // quit_ is checked only between reads, so the join waits for the read in progress to return,
    // and the stream is freed only after the thread has ended.
    ~Capture() {
        quit_ = true;
        if (thread_.joinable())
            thread_.join();
        pa_simple_free(stream_);
    }

private:
    void run() {
        // Blocks of rate / 50 frames, 20 ms each: at 48000 Hz that is 960 frames, or 1920 floats
        // in stereo. A failed read ends recording for this capture, but the channel stays
        // registered.
        std::vector<float> buf(static_cast<std::size_t>(rate_ / 50) * channels_);
        while (!quit_) {
            int err = 0;
            if (pa_simple_read(stream_, buf.data(), buf.size() * sizeof(float), &err) < 0)
                break;
            channel_->deliverCaptured(buf.data(), rate_ / 50, channels_, rate_);
        }
    }
    std::shared_ptr<Channel> channel_;
    pa_simple* stream_;
    int rate_, channels_;
    std::atomic<bool> quit_{false};
    std::thread thread_;
};

// Holds the process-wide state and is the ChannelHost that channels call back into. The started
// flag, the registry, the output and the plug-ins are guarded by mutex; kicked is guarded by
// wakeMutex, and outputTap by tapMutex.
struct Engine final : ChannelHost {
    std::mutex mutex;
    bool started = false;
    int rate = 44100;
    int deviceRate = 0;
    std::string outputName;
    std::string outputError;
    std::unique_ptr<Output> output;
    std::unique_ptr<Notifier> notifier;
    std::map<Handle, std::shared_ptr<Channel>> channels;
    std::map<Handle, std::unique_ptr<Capture>> captures;
    PluginHost plugins;
    // Handles are taken from 0x10000 upward by an atomic increment, so any thread can take one
    // without mutex.
    std::atomic<Handle> next{0x10000};

    // Atomics, so any thread can read or set these options without mutex.
    std::atomic<int> netTimeout{5000}, netBuffer{5000}, netPrebuf{75}, netPlaylist{0}, floatDsp{0};

    std::thread outThread;
    std::atomic<bool> quitOutput{false};
    std::mutex wakeMutex;
    std::condition_variable wakeCv;
    bool kicked = false;

    std::mutex tapMutex;
    TapProc outputTap;

    // A task posted before init or after free finds no notifier and is dropped.
    void post(std::function<void()> task) override {
        std::lock_guard lock(mutex);
        if (notifier)
            notifier->post(std::move(task));
    }
    // streamFree, which shuts the channel down, is run by the notification thread and not by the
    // thread that asks for it.
    void freeLater(Handle channel) override {
        post([channel] { streamFree(channel); });
    }
    void wakeOutput() override {
        {
            // kicked is set under wakeMutex before the notify, so a kick that arrives between
            // runOutput's check and its wait is not lost.
            std::lock_guard lock(wakeMutex);
            kicked = true;
        }
        wakeCv.notify_all();
    }
    Handle newHandle() override { return next++; }
    int config(Config option) override { return getConfig(option); }
    std::atomic<std::int64_t> latencyFrames{0};
    std::int64_t outputLatencyFrames() override { return latencyFrames.load(); }

    // An unknown handle sets kErrorHandle while the layer is started and kErrorInit otherwise. The
    // returned shared_ptr keeps the channel alive even if another thread frees it meanwhile.
    std::shared_ptr<Channel> find(Handle h) {
        std::lock_guard lock(mutex);
        auto it = channels.find(h);
        if (it == channels.end()) {
            setError(started ? kErrorHandle : kErrorInit);
            return nullptr;
        }
        return it->second;
    }

    void runOutput() {
        // At least 64 frames per block, whatever the output asks for. fast marks an output that is
        // not real time, which is written as quickly as mixing allows.
        const int frames = std::max(64, output->blockFrames(rate));
        std::vector<float> block(static_cast<std::size_t>(frames) * 2);
        std::vector<std::shared_ptr<Channel>> snapshot;
        const bool fast = !output->realtime();
        // An idle player wakes nobody: with nothing playing, an output that allows it gets no
        // writes of silence until a channel starts (which kicks this thread).
        const bool idles = fast || output->idlesWithoutWrites();
        while (!quitOutput) {
            // The registry is copied under mutex and mixed without it, so API calls are not held
            // up by mixing. A channel freed meanwhile stays alive until the copy is cleared.
            snapshot.clear();
            {
                std::lock_guard lock(mutex);
                for (auto& [h, ch] : channels)
                    snapshot.push_back(ch);
            }
            if (idles) {
                // In real time a capture channel feeds the mix while it records, so it keeps the
                // output going; an output read as fast as possible waits for played data only.
                const bool any = std::any_of(snapshot.begin(), snapshot.end(), [fast](const auto& ch) {
                    return ch->isPlaying() || (!fast && ch->isCapture());
                });
                if (!any) {
                    // Cleared before sleeping, so no freed channel is kept alive during the wait.
                    snapshot.clear();
                    std::unique_lock lock(wakeMutex);
                    // The timeout only guards against a start that did not kick the thread.
                    wakeCv.wait_for(lock, fast ? std::chrono::milliseconds(20) : std::chrono::milliseconds(500),
                                    [this] { return kicked || quitOutput.load(); });
                    // Reset after each wake, so a kick covers one pass and the loop checks the
                    // channels again.
                    kicked = false;
                    continue;
                }
            }
            // Each pass starts from silence, mixes every channel into it, hands the block to the
            // output tap, then writes it.
            std::fill(block.begin(), block.end(), 0.0f);
            for (auto& ch : snapshot)
                ch->mixInto(block.data(), frames, fast);
            snapshot.clear();
            {
                // The tap runs under tapMutex, so setOutputTap waits for a call in progress before
                // it replaces the tap.
                std::lock_guard lock(tapMutex);
                if (outputTap)
                    outputTap(block.data(), frames, 2, rate);
            }
            output->write(block.data(), frames);
            // Converts the output latency from microseconds to frames: 50000 µs at 48000 Hz is
            // 2400 frames.
            latencyFrames = static_cast<std::int64_t>(output->latencyMicros() * static_cast<std::uint64_t>(rate) / 1000000u);
        }
    }
};

Engine& engine() {
    static Engine* e = new Engine;  // outlives every static that might still call in at exit
    return *e;
}

bool fileExists(const std::string& path) {
    // Only regular files count; a directory or a missing path gives false.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string id3FromBytes(const std::string& tail) {
    // An ID3v1 tag is the last 128 bytes, beginning with "TAG". Anything shorter, or without that
    // marker, gives an empty string.
    if (tail.size() >= 128 && tail.compare(tail.size() - 128, 3, "TAG") == 0)
        return tail.substr(tail.size() - 128);
    return {};
}

std::string id3OfFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Seeking 128 bytes before the end fails on a shorter file, which then has no tag.
    if (!in.seekg(-128, std::ios::end))
        return {};
    std::string tail(128, '\0');
    in.read(tail.data(), 128);
    return in.gcount() == 128 ? id3FromBytes(tail) : std::string();
}

Handle addChannel(std::unique_ptr<Decoder> decoder, std::uint32_t flags, bool network,
                  std::string id3 = {}) {
    Engine& e = engine();
    // The channel and its handle are made before started is checked. If the layer is not started,
    // the channel is dropped with kErrorInit, and its handle number is not handed out again.
    auto ch = std::make_shared<Channel>(e, e.newHandle(), flags, e.rate, std::move(decoder), network);
    ch->setId3(std::move(id3));
    const Handle h = ch->handle();
    {
        std::lock_guard lock(e.mutex);
        if (!e.started)
            return fail(kErrorInit, Handle{0});
        e.channels[h] = ch;
    }
    // start() runs after the channel is registered and outside mutex, which is never held while
    // channel work runs.
    ch->start();
    setError(kOk);
    return h;
}

bool requireStarted() {
    std::lock_guard lock(engine().mutex);
    if (!engine().started)
        return fail(kErrorInit, false);
    return true;
}

FfmpegOpenOptions options() {
    FfmpegOpenOptions o;
    o.outRate = engine().rate;
    // The network timeout is never shorter than 500 ms, whatever the setting.
    o.timeoutMs = std::max(500, engine().netTimeout.load());
    return o;
}

int bytesPerFrame(const Channel& ch) {
    // Byte positions count decoded frames in the caller's sample format: 4 bytes per sample with
    // kSampleFloat, otherwise 2, times at least one channel.
    const int sample = (ch.flags() & kSampleFloat) ? 4 : 2;
    return std::max(1, ch.info().channels) * sample;
}

std::uint64_t toBytes(const Channel& ch, double seconds) {
    // The small epsilon keeps a product such as 1.5 × 44100 from flooring to one frame short
    // through rounding. That product gives 66150 frames, or 264600 bytes for 16-bit stereo.
    const auto frames = static_cast<std::uint64_t>(std::floor(seconds * ch.info().rate + 1e-6));
    return frames * static_cast<std::uint64_t>(bytesPerFrame(ch));
}

double toSeconds(const Channel& ch, std::uint64_t bytes) {
    // Integer division drops a partial frame: 7 bytes at 4 bytes per frame count as 1 frame. A
    // channel without a rate gives 0.
    const double frames = static_cast<double>(bytes / static_cast<std::uint64_t>(bytesPerFrame(ch)));
    return ch.info().rate > 0 ? frames / ch.info().rate : 0.0;
}

} // namespace

std::string effectiveOutput(const std::string& setting) {
    // The environment variable overrides the setting when it is set and not empty; an empty
    // setting means pulse.
    const char* env = std::getenv("KORVEX_AUDIO_OUTPUT");
    if (env && *env)
        return env;
    return setting.empty() ? "pulse" : setting;
}

bool init(const std::string& outputSpec, int rate) {
    Engine& e = engine();
    std::lock_guard lock(e.mutex);
    if (e.started)
        return fail(kErrorAlready, false);
    e.outputError.clear();
    av_log_set_level(AV_LOG_FATAL);  // broken files are reported through the last error
    // An empty spec means pulse. An unknown spec fails with kErrorDevice, with the reason left in
    // outputError.
    auto out = makeOutput(outputSpec.empty() ? "pulse" : outputSpec);
    if (!out) {
        e.outputError = "unknown audio output \"" + outputSpec + "\"";
        return fail(kErrorDevice, false);
    }
    e.deviceRate = out->deviceRate();
    // Without a requested rate, the device rate is used but never below 44100: 48000 stays 48000,
    // while 22050 or an unknown 0 become 44100.
    int chosen = rate > 0 ? rate : std::max(44100, e.deviceRate);
    std::string error;
    // Only a rate taken from the device that is not already 44100 gets a retry at 44100. A
    // requested rate, or 44100 itself, that fails to open ends with kErrorDriver and the reason in
    // outputError.
    if (!out->open(chosen, error)) {
        // The device's own rate failed: the rule falls back to 44 100.
        if (rate > 0 || chosen == 44100 || !out->open(44100, error)) {
            e.outputError = error;
            return fail(kErrorDriver, false);
        }
        chosen = 44100;
    }
    e.rate = chosen;
    e.outputName = out->name();
    e.output = std::move(out);
    e.notifier = std::make_unique<Notifier>();
    e.quitOutput = false;
    // started is set before the output thread exists, and the thread takes mutex only after init
    // has released it.
    e.started = true;
    e.outThread = std::thread([&e] { e.runOutput(); });
    setError(kOk);
    return true;
}

bool isStarted() {
    std::lock_guard lock(engine().mutex);
    return engine().started;
}

bool free() {
    Engine& e = engine();
    {
        std::lock_guard lock(e.mutex);
        if (!e.started)
            return fail(kErrorInit, false);
    }
    // The order matters. The output thread is told to quit and woken, the channels are shut down,
    // and the thread is joined before the output is closed, so nothing writes to a closed output.
    // Captures are destroyed outside mutex because destroying one joins its thread.
    e.quitOutput = true;
    e.wakeOutput();
    std::vector<std::shared_ptr<Channel>> all;
    {
        std::lock_guard lock(e.mutex);
        for (auto& [h, ch] : e.channels)
            all.push_back(ch);
        // Clearing the registry first makes every handle unknown to other callers while the
        // shutdown runs.
        e.channels.clear();
    }
    for (auto& ch : all)
        ch->shutdown();  // also releases an output thread waiting for data
    if (e.outThread.joinable())
        e.outThread.join();
    std::map<Handle, std::unique_ptr<Capture>> captures;
    {
        std::lock_guard lock(e.mutex);
        captures.swap(e.captures);
    }
    captures.clear();
    // The freed notices go out only after every thread that could touch the channels has stopped.
    for (auto& ch : all)
        ch->notifyFreed();
    all.clear();
    std::unique_ptr<Notifier> notifier;
    std::unique_ptr<Output> output;
    {
        // The notifier and the output are taken out under mutex, then stopped and closed after it
        // is released. A post that arrives meanwhile finds no notifier.
        std::lock_guard lock(e.mutex);
        notifier = std::move(e.notifier);
        output = std::move(e.output);
        e.plugins.unloadAll();
        e.started = false;
    }
    if (notifier)
        notifier->stop();
    if (output)
        output->close();
    setError(kOk);
    return true;
}

bool getDeviceInfo(DeviceInfo& info) {
    Engine& e = engine();
    std::lock_guard lock(e.mutex);
    if (!e.started)
        return fail(kErrorInit, false);
    info.outputName = e.output ? e.output->name() : "";
    info.rate = e.rate;
    info.deviceRate = e.deviceRate;
    setError(kOk);
    return true;
}

std::string outputError() {
    std::lock_guard lock(engine().mutex);
    return engine().outputError;
}

int fileSampleRate(const std::string& path) {
    if (!fileExists(path))
        return 0;
    return probeFileSampleRate(path);
}

bool setConfig(Config option, int value) {
    Engine& e = engine();
    switch (option) {
    // Values are normalised: FloatDsp to 0 or 1, timeout and buffer to non-negative numbers,
    // prebuffer to 0..100. NetPlaylist is stored as given.
    case Config::FloatDsp: e.floatDsp = value ? 1 : 0; break;
    case Config::NetTimeout: e.netTimeout = std::max(0, value); break;
    case Config::NetBuffer: e.netBuffer = std::max(0, value); break;
    case Config::NetPrebuf: e.netPrebuf = std::clamp(value, 0, 100); break;
    case Config::NetPlaylist: e.netPlaylist = value; break;
    default: return fail(kErrorIllType, false);
    }
    setError(kOk);
    return true;
}

int getConfig(Config option) {
    Engine& e = engine();
    // The error is cleared first; an option the switch does not know replaces it with
    // kErrorIllType.
    setError(kOk);
    switch (option) {
    case Config::FloatDsp: return e.floatDsp;
    case Config::NetTimeout: return e.netTimeout;
    case Config::NetBuffer: return e.netBuffer;
    case Config::NetPrebuf: return e.netPrebuf;
    case Config::NetPlaylist: return e.netPlaylist;
    }
    return fail(kErrorIllType, -1);
}

// ---- plug-ins ----

Handle pluginLoad(const std::string& path) {
    // The started check and the load take the lock separately, and the load reports its own error
    // code.
    if (!requireStarted())
        return 0;
    std::lock_guard lock(engine().mutex);
    int error = kOk;
    const Handle h = engine().plugins.load(path, error);
    setError(error);
    return h;
}

std::vector<PluginFormat> pluginGetInfo(Handle plugin) {
    std::lock_guard lock(engine().mutex);
    auto formats = engine().plugins.formats(plugin);
    // An empty format list is taken to mean an unknown plug-in handle.
    setError(formats.empty() ? kErrorHandle : kOk);
    return formats;
}

bool pluginFree(Handle plugin) {
    std::lock_guard lock(engine().mutex);
    if (!engine().plugins.unload(plugin))
        return fail(kErrorHandle, false);
    setError(kOk);
    return true;
}

// ---- channels ----

Handle streamCreateFile(const std::string& path, std::uint32_t flags) {
    if (!requireStarted())
        return 0;
    if (!fileExists(path))
        return fail(kErrorFileOpen, Handle{0});
    int error = kOk;
    // FFmpeg is tried first. The plug-ins are tried only if it fails, using a snapshot taken under
    // mutex so that no decoder is opened while the lock is held. An FFmpeg open failure on a file
    // that exists becomes kErrorFileForm.
    std::unique_ptr<Decoder> decoder = FfmpegDecoder::openFile(path, options(), error);
    if (!decoder) {
        PluginHost::Snapshot plugins;
        {
            std::lock_guard lock(engine().mutex);
            plugins = engine().plugins.snapshot();
        }
        decoder = PluginHost::open(plugins, path, engine().rate);
        if (!decoder)
            return fail(error == kErrorFileOpen ? kErrorFileForm : error, Handle{0});
    }
    return addChannel(std::move(decoder), flags, false, id3OfFile(path));
}

Handle streamCreateMemory(const void* data, std::size_t size, std::uint32_t flags) {
    if (!requireStarted())
        return 0;
    if (!data || size == 0)
        return fail(kErrorIllParam, Handle{0});
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // The data is copied, so the caller may release its buffer once this returns. The last 128
    // bytes are kept for an ID3v1 tag.
    std::vector<std::uint8_t> copy(bytes, bytes + size);
    const std::string tail = size >= 128 ? std::string(reinterpret_cast<const char*>(bytes + size - 128), 128)
                                         : std::string();
    int error = kOk;
    auto decoder = FfmpegDecoder::openMemory(std::move(copy), options(), error);
    if (!decoder)
        return fail(error, Handle{0});
    return addChannel(std::move(decoder), flags, false, id3FromBytes(tail));
}

Handle streamCreateUrl(const std::string& url, std::uint32_t flags, const std::atomic<bool>* cancel) {
    if (!requireStarted())
        return 0;
    if (url.empty())
        return fail(kErrorFileOpen, Handle{0});
    FfmpegOpenOptions o = options();
    o.cancel = cancel;
    o.builtinOnly = false;  // stations send AAC and Opus as often as MP3
    std::string address = url;
    // A list at the address: play its first entry (lists pointing at lists: a few levels).
    for (int depth = 0; depth < 3 && engine().netPlaylist.load() && namesPlaylist(address); ++depth) {
        const std::string entry = firstPlaylistEntry(fetchSmall(address, o.timeoutMs, 64 * 1024, cancel));
        if (entry.empty())
            return fail(kErrorFileForm, Handle{0});
        address = entry;
    }
    int error = kOk;
    auto decoder = FfmpegDecoder::openUrl(address, o, error);
    if (!decoder)
        return fail(error == kErrorFileOpen ? kErrorFileOpen : error, Handle{0});
    return addChannel(std::move(decoder), flags, true);
}

Handle musicLoad(const std::string& path, std::uint32_t flags) {
    if (!requireStarted())
        return 0;
    if (!fileExists(path))
        return fail(kErrorFileOpen, Handle{0});
    int error = kOk;
    auto decoder = ModuleDecoder::open(path, engine().rate, error);
    if (!decoder)
        return fail(error, Handle{0});
    return addChannel(std::move(decoder), flags, false);
}

Handle streamCreate(int rate, int channels, std::uint32_t flags, StreamProc proc) {
    if (!requireStarted())
        return 0;
    // Needs a positive rate, 1 to 8 source channels and a producer. A format the converter rejects
    // also gives kErrorFormat.
    if (rate <= 0 || channels <= 0 || channels > 8 || !proc)
        return fail(kErrorFormat, Handle{0});
    auto decoder = std::make_unique<ProcDecoder>(rate, channels, engine().rate, std::move(proc));
    if (!decoder->valid())
        return fail(kErrorFormat, Handle{0});
    return addChannel(std::move(decoder), flags, false);
}

bool streamFree(Handle channel) {
    Engine& e = engine();
    std::shared_ptr<Channel> ch;
    std::unique_ptr<Capture> capture;
    {
        // The channel and any capture leave both maps in one locked step, so a second free of the
        // same handle fails.
        std::lock_guard lock(e.mutex);
        auto it = e.channels.find(channel);
        if (it == e.channels.end())
            return fail(e.started ? kErrorHandle : kErrorInit, false);
        ch = it->second;
        e.channels.erase(it);
        auto c = e.captures.find(channel);
        if (c != e.captures.end()) {
            capture = std::move(c->second);
            e.captures.erase(c);
        }
    }
    // The capture is destroyed first, which joins its thread, so nothing is delivered into the
    // channel while it shuts down. The channel is then shut down and the freed notice is sent.
    capture.reset();
    ch->shutdown();
    ch->notifyFreed();
    setError(kOk);
    return true;
}

bool musicFree(Handle channel) { return streamFree(channel); }

bool channelPlay(Handle channel, bool restart) {
    auto ch = engine().find(channel);
    if (!ch)
        return false;
    ch->play(restart);
    setError(kOk);
    return true;
}

bool channelPause(Handle channel) {
    auto ch = engine().find(channel);
    if (!ch)
        return false;
    if (!ch->pause())
        return fail(kErrorNoPlay, false);
    setError(kOk);
    return true;
}

bool channelStop(Handle channel) {
    auto ch = engine().find(channel);
    if (!ch)
        return false;
    // Stopping a capture channel ends its recording. The capture leaves the map under mutex and is
    // destroyed when this block ends, after the lock is released, which joins its thread.
    if (ch->isCapture()) {
        std::unique_ptr<Capture> capture;
        {
            std::lock_guard lock(engine().mutex);
            auto c = engine().captures.find(channel);
            if (c != engine().captures.end()) {
                capture = std::move(c->second);
                engine().captures.erase(c);
            }
        }
    }
    ch->stop();
    // A channel made with kStreamAutoFree is freed once stopped, and the result is then that of
    // streamFree.
    if (ch->flags() & kStreamAutoFree)
        return streamFree(channel);
    setError(kOk);
    return true;
}

int channelIsActive(Handle channel) {
    auto ch = engine().find(channel);
    // An unknown handle reads as stopped, with the error left by find.
    if (!ch)
        return kStopped;
    setError(kOk);
    return ch->active();
}

std::uint64_t channelGetPosition(Handle channel) {
    auto ch = engine().find(channel);
    // Positions and lengths are bytes in the channel's sample format, as toBytes computes them;
    // UINT64_MAX marks an unknown handle.
    if (!ch)
        return UINT64_MAX;
    setError(kOk);
    return toBytes(*ch, ch->positionSeconds());
}

std::uint64_t channelGetLength(Handle channel) {
    auto ch = engine().find(channel);
    if (!ch)
        return UINT64_MAX;
    if (ch->info().lengthSeconds < 0)
        return fail(kErrorNotAvail, UINT64_MAX);
    setError(kOk);
    return toBytes(*ch, ch->info().lengthSeconds);
}

bool channelSetPosition(Handle channel, std::uint64_t bytes) {
    auto ch = engine().find(channel);
    if (!ch)
        return false;
    int error = kOk;
    // The byte position becomes whole frames and then seconds, so a position inside a frame seeks
    // to the start of that frame.
    const bool ok = ch->setPositionSeconds(toSeconds(*ch, bytes), error);
    setError(error);
    return ok;
}

double channelBytes2Seconds(Handle channel, std::uint64_t bytes) {
    auto ch = engine().find(channel);
    if (!ch)
        return -1.0;
    setError(kOk);
    return toSeconds(*ch, bytes);
}

std::uint64_t channelSeconds2Bytes(Handle channel, double seconds) {
    auto ch = engine().find(channel);
    if (!ch)
        return UINT64_MAX;
    setError(kOk);
    // Negative seconds count as 0.
    return toBytes(*ch, std::max(0.0, seconds));
}

std::uint64_t streamGetFilePosition(Handle channel, FilePos mode) {
    auto ch = engine().find(channel);
    if (!ch)
        return UINT64_MAX;
    // A negative fileSize means the size is unknown, so End then fails with kErrorNotAvail.
    // Current, Download and Buffer all report the bytes read so far.
    const std::int64_t size = ch->info().fileSize;
    std::int64_t value = -1;
    switch (mode) {
    case FilePos::Start: value = 0; break;
    case FilePos::End: value = size; break;
    case FilePos::Current:
    case FilePos::Download:
    case FilePos::Buffer: value = ch->bytesRead(); break;
    }
    if (value < 0)
        return fail(kErrorNotAvail, UINT64_MAX);
    setError(kOk);
    return static_cast<std::uint64_t>(value);
}

bool channelGetInfo(Handle channel, ChannelInfo& info) {
    auto ch = engine().find(channel);
    if (!ch)
        return false;
    info.rate = ch->info().rate;
    info.channels = ch->info().channels;
    info.flags = ch->flags();
    info.ctype = ch->info().ctype;
    setError(kOk);
    return true;
}

std::optional<std::string> channelGetTags(Handle channel, TagType type) {
    auto ch = engine().find(channel);
    if (!ch)
        return std::nullopt;
    std::string value;
    switch (type) {
    case TagType::Id3: value = ch->id3(); break;
    case TagType::Meta: {
        // A meta value that detail::notifiedMeta holds for this handle is preferred over the
        // channel's current one.
        const std::string* notified = detail::notifiedMeta(channel);
        value = notified ? *notified : ch->meta();
        break;
    }
    case TagType::Icy: value = ch->icyHeaders(); break;
    case TagType::ModuleTitle: value = ch->info().ctype == 3 ? ch->title() : std::string(); break;
    }
    // An empty tag of any type counts as not available.
    if (value.empty())
        return fail(kErrorNotAvail, std::optional<std::string>());
    setError(kOk);
    return value;
}

std::int64_t channelFramesSinceTitle(Handle channel) {
    auto ch = engine().find(channel);
    if (!ch)
        return 0;
    setError(kOk);
    return ch->framesSinceTitle();
}

bool channelSetAttribute(Handle channel, Attrib attrib, float value) {
    auto ch = engine().find(channel);
    if (!ch)
        return false;
    ch->setAttribute(attrib, value);
    setError(kOk);
    return true;
}

bool channelGetAttribute(Handle channel, Attrib attrib, float& value) {
    auto ch = engine().find(channel);
    if (!ch)
        return false;
    value = ch->attribute(attrib);
    setError(kOk);
    return true;
}

bool channelSlideAttribute(Handle channel, Attrib attrib, float value, int ms) {
    auto ch = engine().find(channel);
    if (!ch)
        return false;
    ch->slideAttribute(attrib, value, ms);
    setError(kOk);
    return true;
}

bool channelIsSliding(Handle channel, Attrib attrib) {
    auto ch = engine().find(channel);
    if (!ch)
        return false;
    setError(kOk);
    return ch->isSliding(attrib);
}

std::uint32_t channelGetLevel(Handle channel) {
    auto ch = engine().find(channel);
    if (!ch)
        return UINT32_MAX;
    setError(kOk);
    return ch->level();
}

int channelGetData(Handle channel, float* stereoOut, int frames) {
    auto ch = engine().find(channel);
    if (!ch)
        return -1;
    // The buffer is checked only after the handle, so an unknown handle takes precedence over a
    // bad buffer in the error code.
    if (!stereoOut || frames <= 0)
        return fail(kErrorIllParam, -1);
    setError(kOk);
    return ch->recentData(stereoOut, frames);
}

Handle channelSetSync(Handle channel, SyncType type, SyncProc proc) {
    auto ch = engine().find(channel);
    if (!ch)
        return 0;
    // An empty callback is refused with kErrorIllParam; the returned handle is what
    // channelRemoveSync takes.
    if (!proc)
        return fail(kErrorIllParam, Handle{0});
    setError(kOk);
    return ch->addSync(type, std::move(proc));
}

bool channelRemoveSync(Handle channel, Handle sync) {
    auto ch = engine().find(channel);
    if (!ch)
        return false;
    if (!ch->removeSync(sync))
        return fail(kErrorHandle, false);
    setError(kOk);
    return true;
}

Handle channelSetDsp(Handle channel, DspProc proc, int priority) {
    auto ch = engine().find(channel);
    if (!ch)
        return 0;
    if (!proc)
        return fail(kErrorIllParam, Handle{0});
    setError(kOk);
    return ch->addDsp(std::move(proc), priority);
}

bool channelRemoveDsp(Handle channel, Handle dsp) {
    auto ch = engine().find(channel);
    if (!ch)
        return false;
    if (!ch->removeDsp(dsp))
        return fail(kErrorHandle, false);
    setError(kOk);
    return true;
}

Handle channelSetTap(Handle channel, TapProc proc) {
    auto ch = engine().find(channel);
    if (!ch)
        return 0;
    if (!proc)
        return fail(kErrorIllParam, Handle{0});
    setError(kOk);
    return ch->addTap(std::move(proc));
}

bool channelRemoveTap(Handle channel, Handle tap) {
    auto ch = engine().find(channel);
    if (!ch)
        return false;
    if (!ch->removeTap(tap))
        return fail(kErrorHandle, false);
    setError(kOk);
    return true;
}

void setOutputTap(TapProc proc) {
    // An empty proc turns the output tap off.
    std::lock_guard lock(engine().tapMutex);
    engine().outputTap = std::move(proc);
}

// ---- capture ----

std::vector<std::string> recordGetDevices() {
    auto names = pulseSources();
    // An empty source list sets kErrorDevice, but the empty list is still returned.
    setError(names.empty() ? kErrorDevice : kOk);
    return names;
}

Handle recordStart(int index, int rate, int channels) {
    if (!requireStarted())
        return 0;
    if (rate <= 0 || channels < 1 || channels > 2)
        return fail(kErrorFormat, Handle{0});
    std::string source;
    // A negative index records from the server's default source; otherwise the index must name one
    // of pulseSources.
    if (index >= 0) {
        const auto names = pulseSources();
        if (index >= static_cast<int>(names.size()))
            return fail(kErrorDevice, Handle{0});
        source = names[static_cast<std::size_t>(index)];
    }
    pa_sample_spec sampleSpec{PA_SAMPLE_FLOAT32LE, static_cast<std::uint32_t>(rate),
                        static_cast<std::uint8_t>(channels)};
    pa_buffer_attr attr{};
    // maxlength -1 leaves the buffer length to the server. fragsize asks for 20 ms reads to match
    // Capture's blocks: 48000 Hz stereo gives 960 × 2 × 4 = 7680 bytes.
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.fragsize = static_cast<std::uint32_t>(rate / 50 * channels * 4);
    int err = 0;
    pa_simple* stream = pa_simple_new(nullptr, "Korvex", PA_STREAM_RECORD,
                                      source.empty() ? nullptr : source.c_str(), "capture", &sampleSpec,
                                      nullptr, &attr, &err);
    if (!stream)
        return fail(kErrorDriver, Handle{0});
    Engine& e = engine();
    // A capture channel has no decoder. It is marked as capture with the recorded rate and channel
    // count, and the Capture feeds it through deliverCaptured.
    auto ch = std::make_shared<Channel>(e, e.newHandle(), 0, rate, nullptr, false);
    ch->markCapture(rate, channels);
    const Handle h = ch->handle();
    std::lock_guard lock(e.mutex);
    e.channels[h] = ch;
    // The channel is registered and its capture started under one lock, so the handle appears with
    // recording already running.
    e.captures[h] = std::make_unique<Capture>(ch, stream, rate, channels);
    setError(kOk);
    return h;
}

} // namespace korvex::audio
