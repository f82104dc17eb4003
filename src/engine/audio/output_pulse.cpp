// PulseAudio output (the default) and the server queries (device rate, capture sources).
// The simple API blocks in write(), which paces the output thread.
#include "engine/audio/output.h"

#include <pulse/error.h>
#include <pulse/pulseaudio.h>
#include <pulse/simple.h>

#include <functional>

namespace korvex::audio {

namespace {

// Runs `ask` against a short-lived connection to the server, iterating until `done`.
bool queryServer(const std::function<pa_operation*(pa_context*, bool& done)>& ask) {
    // Each call builds its own mainloop and context and tears them down before returning, so the
    // caller blocks until the answer arrives or the attempt fails, and nothing is kept between
    // queries.
    pa_mainloop* loop = pa_mainloop_new();
    if (!loop)
        return false;
    pa_context* ctx = pa_context_new(pa_mainloop_get_api(loop), "Korvex");
    bool ok = false;
    // PA_CONTEXT_NOAUTOSPAWN means a query never starts a server; with none running the connect
    // fails and the function returns false.
    if (ctx && pa_context_connect(ctx, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        // Waits at most 2000 blocking iterations for the context, leaving as soon as it is ready
        // or has moved to a failed or terminated state.
        for (int i = 0; i < 2000; ++i) {
            const pa_context_state_t st = pa_context_get_state(ctx);
            if (st == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(st))
                break;
            pa_mainloop_iterate(loop, 1, nullptr);
        }
        if (pa_context_get_state(ctx) == PA_CONTEXT_READY) {
            bool done = false;
            pa_operation* op = ask(ctx, done);
            // Runs the loop until the operation finishes or a callback sets done; a null operation
            // skips the wait but still counts as a reached server.
            while (op && !done && pa_operation_get_state(op) == PA_OPERATION_RUNNING)
                pa_mainloop_iterate(loop, 1, nullptr);
            if (op)
                pa_operation_unref(op);
            // True only says the server answered; what the query found is read from the state the
            // caller's lambda captured.
            ok = true;
        }
        pa_context_disconnect(ctx);
    }
    if (ctx)
        pa_context_unref(ctx);
    pa_mainloop_free(loop);
    return ok;
}

struct SinkRateQuery {
    std::string sink;
    int rate = 0;
};

// An empty name first asks the server for its default sink name; that pass only fills q.sink and
// leaves rate at 0, so the call repeats once with the found name. Example: wanted "" gives sink
// "X", then defaultSinkRate("X") returns X's sample_spec.rate.
int defaultSinkRate(const std::string& wanted) {
    SinkRateQuery q{wanted, 0};
    queryServer([&q](pa_context* ctx, bool& done) -> pa_operation* {
        struct Ctx { SinkRateQuery* q; bool* done; };
        // The C callbacks receive only a void pointer, so the addresses of q and done go in a
        // thread_local struct that stays valid after this lambda returns while queryServer keeps
        // iterating; each call overwrites it.
        static thread_local Ctx c;
        c = {&q, &done};
        if (q.sink.empty()) {
            // The server's default sink, then its sample format.
            pa_operation* op = pa_context_get_server_info(
                ctx,
                [](pa_context*, const pa_server_info* info, void* u) {
                    auto* cc = static_cast<Ctx*>(u);
                    if (info && info->default_sink_name)
                        cc->q->sink = info->default_sink_name;
                },
                &c);
            return op;
        }
        return pa_context_get_sink_info_by_name(
            ctx, q.sink.c_str(),
            [](pa_context*, const pa_sink_info* info, int eol, void* u) {
                auto* cc = static_cast<Ctx*>(u);
                // eol > 0 marks the end of the list and a null info an error; both end the wait,
                // and a rate still 0 means the sink was not found.
                if (eol > 0 || !info) {
                    *cc->done = true;
                    return;
                }
                cc->q->rate = static_cast<int>(info->sample_spec.rate);
            },
            &c);
    });
    // The repeat passes a non-empty name, so this recursion goes at most one level deep.
    if (wanted.empty() && !q.sink.empty() && q.rate == 0)
        return defaultSinkRate(q.sink);
    return q.rate;
}

class PulseOutput final : public Output {
public:
    explicit PulseOutput(std::string sink) : sink_(std::move(sink)) {}
    ~PulseOutput() override { close(); }
    int deviceRate() override { return defaultSinkRate(sink_); }
    bool open(int rate, std::string& error) override {
        // Float32 little-endian stereo is 8 bytes per frame, the factor behind bytesPerMs and the
        // byte count in write().
        pa_sample_spec sampleSpec{PA_SAMPLE_FLOAT32LE, static_cast<std::uint32_t>(rate), 2};
        // Example at 48000 Hz: 384 bytes per ms, so tlength is 38400 bytes (100 ms) and minreq
        // 7680 bytes (20 ms).
        const std::uint32_t bytesPerMs = static_cast<std::uint32_t>(rate) * 8 / 1000;
        pa_buffer_attr attr{};
        // (uint32_t)-1 leaves maxlength, prebuf and fragsize to the server's defaults.
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.tlength = bytesPerMs * 100;  // small enough to follow pause and volume quickly
        attr.prebuf = static_cast<std::uint32_t>(-1);
        attr.minreq = bytesPerMs * 20;
        attr.fragsize = static_cast<std::uint32_t>(-1);
        int err = 0;
        // An empty sink name passes nullptr, which sends the stream to the server's default sink.
        stream_ = pa_simple_new(nullptr, "Korvex", PA_STREAM_PLAYBACK,
                                sink_.empty() ? nullptr : sink_.c_str(), "playback", &sampleSpec, nullptr,
                                &attr, &err);
        if (!stream_) {
            error = std::string("PulseAudio: ") + pa_strerror(err);
            return false;
        }
        return true;
    }
    bool write(const float* stereo, int frames) override {
        int err = 0;
        // Bytes are frames times 8 for stereo float; returns false when no stream is open.
        return stream_ &&
               pa_simple_write(stream_, stereo, static_cast<std::size_t>(frames) * 8, &err) >= 0;
    }
    void close() override {
        if (stream_) {
            int err = 0;
            // Draining before freeing lets queued audio play out; the null check makes a second
            // close, such as the destructor's after an explicit one, do nothing.
            pa_simple_drain(stream_, &err);
            pa_simple_free(stream_);
            stream_ = nullptr;
        }
    }
    bool realtime() const override { return true; }
    // The server plays out what it holds and then waits; the next write starts it again.
    bool idlesWithoutWrites() const override { return true; }
    std::uint64_t latencyMicros() override {
        int err = 0;
        const pa_usec_t usec = stream_ ? pa_simple_get_latency(stream_, &err) : 0;
        // pa_simple_get_latency reports failure as (pa_usec_t)-1, which is returned as 0.
        return usec == static_cast<pa_usec_t>(-1) ? 0 : usec;
    }
    const char* name() const override { return "pulse"; }
    // rate / 50 is 20 ms per block, the same span as minreq; at 48000 Hz that is 960 frames.
    int blockFrames(int rate) const override { return rate / 50; }

private:
    std::string sink_;
    pa_simple* stream_ = nullptr;
};

} // namespace

std::unique_ptr<Output> makePulseOutput(const std::string& sink) {
    return std::make_unique<PulseOutput>(sink);
}

std::vector<std::string> pulseSources() {
    std::vector<std::string> names;
    // Same thread_local hand-off as defaultSinkRate; each source name is appended in the order the
    // server lists them until the end marker.
    queryServer([&names](pa_context* ctx, bool& done) -> pa_operation* {
        struct Ctx { std::vector<std::string>* names; bool* done; };
        static thread_local Ctx c;
        c = {&names, &done};
        return pa_context_get_source_info_list(
            ctx,
            [](pa_context*, const pa_source_info* info, int eol, void* u) {
                auto* cc = static_cast<Ctx*>(u);
                if (eol > 0 || !info) {
                    *cc->done = true;
                    return;
                }
                cc->names->push_back(info->name);
            },
            &c);
    });
    return names;
}

} // namespace korvex::audio
