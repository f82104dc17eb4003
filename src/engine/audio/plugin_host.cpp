// Loading and unloading run on the caller's thread under the layer's lock; decoders made
// by a plug-in run on their channel's decoder thread.
#include "engine/audio/plugin_host.h"

#include "engine/audio/decoder_plugin_api.h"
#include "engine/audio/sample_converter.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

namespace korvex::audio {

// Its destructor closes the library, so the library stays mapped while any shared_ptr to this
// Plugin lives: the host's list, a Snapshot, or a decoder's owner_.
struct PluginHost::Plugin {
    Handle handle = 0;
    void* library = nullptr;
    const KorvexDecoderPlugin* api = nullptr;
    ~Plugin() {
        if (library)
            dlclose(library);
    }
};

namespace {

// Keeps the plug-in loaded while one of its decoders lives.
class PluginDecoder final : public Decoder {
public:
    // owner holds the Plugin as a type-erased shared_ptr; members are destroyed after the
    // destructor body, so api_->close runs while the library is still loaded.
    PluginDecoder(std::shared_ptr<const void> owner, const KorvexDecoderPlugin* api, void* decoder,
                  const KorvexStreamInfo& si, int rate)
        : owner_(std::move(owner)), api_(api), decoder_(decoder), converter_(si.rate, si.channels, rate) {
        info_.rate = si.rate;
        info_.channels = si.channels;
        info_.lengthSeconds = si.length_seconds;
        info_.fileSize = si.file_size;
        info_.ctype = 5;
    }
    ~PluginDecoder() override { api_->close(decoder_); }
    bool valid() const { return converter_.valid(); }
    const SourceInfo& info() const override { return info_; }

    // Unless the source is stereo at the mixing rate, 1024-frame blocks are pulled through the
    // converter into pending_ until it holds enough stereo frames or the stream ends; pos_ counts
    // floats of pending_ already handed out.
    int read(float* out, int frames) override {
        if (converter_.stereoPassthrough())
            return readStraight(out, frames);
        while (static_cast<int>((pending_.size() - pos_) / 2) < frames && !ended_) {
            in_.resize(static_cast<std::size_t>(1024) * info_.channels);
            const int32_t n = api_->read(decoder_, in_.data(), 1024);
            // Dropping consumed floats before converting more keeps pending_ from growing with
            // each call.
            compact();
            if (n < 0)
                return -1;
            // Zero frames means end of stream; the null flush drains the samples the resampler
            // still holds into pending_.
            if (n == 0) {
                converter_.convert(nullptr, 0, pending_);
                ended_ = true;
                break;
            }
            // A count above the buffer's 1024 frames is clamped so the converter never reads past
            // in_.
            converter_.convert(in_.data(), std::min<int32_t>(n, 1024), pending_);
        }
        // Near the end this may return fewer frames than asked, and 0 once pending_ is drained.
        const int n = std::min(frames, static_cast<int>((pending_.size() - pos_) / 2));
        std::memcpy(out, pending_.data() + pos_, static_cast<std::size_t>(n) * 2 * sizeof(float));
        pos_ += static_cast<std::size_t>(n) * 2;
        return n;
    }
    bool seek(double seconds) override {
        if (api_->seek(decoder_, seconds) != 0)
            return false;
        // Samples held by the converter and in pending_ belong to the old position, so both are
        // dropped and ended_ cleared to let reads resume.
        converter_.reset();
        pending_.clear();
        pos_ = 0;
        ended_ = false;
        return true;
    }
    std::string title() const override {
        const char* t = api_->title ? api_->title(decoder_) : nullptr;
        return t ? t : "";
    }

private:
    // Stereo at the mixing rate: the plug-in writes where the channel wants the frames.
    int readStraight(float* out, int frames) {
        int done = 0;
        // Loops because the plug-in may return fewer frames than asked; only 0 or a negative count
        // ends the stream.
        while (done < frames && !ended_) {
            const int32_t n = api_->read(decoder_, out + static_cast<std::ptrdiff_t>(done) * 2, frames - done);
            if (n < 0) {
                ended_ = true;
                // An error after some frames hands those over and stops; -1 comes back only when
                // this call read nothing.
                return done > 0 ? done : -1;
            }
            if (n == 0) {
                ended_ = true;
                break;
            }
            done += std::min<int32_t>(n, frames - done);
        }
        return done;
    }
    void compact() {
        if (pos_ > 0) {
            pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(pos_));
            pos_ = 0;
        }
    }
    std::shared_ptr<const void> owner_;
    const KorvexDecoderPlugin* api_;
    void* decoder_;
    SourceInfo info_;
    SampleConverter converter_;
    std::vector<float> in_, pending_;
    std::size_t pos_ = 0;
    bool ended_ = false;
};

} // namespace

PluginHost::~PluginHost() = default;

Handle PluginHost::load(const std::string& path, int& error) {
    // RTLD_NOW resolves every symbol now, so a library with unresolved symbols fails here instead
    // of mid-playback; RTLD_LOCAL keeps its symbols out of the global namespace.
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        error = kErrorFileOpen;
        return 0;
    }
    // The Plugin owns lib from here, so each early return below frees the shared_ptr and its
    // destructor closes the library.
    auto plugin = std::make_shared<Plugin>();
    plugin->library = lib;
    auto entry = reinterpret_cast<KorvexDecoderPluginEntry>(dlsym(lib, KORVEX_DECODER_PLUGIN_ENTRY));
    if (!entry) {
        error = kErrorFileForm;
        return 0;
    }
    const KorvexDecoderPlugin* api = entry(KORVEX_DECODER_PLUGIN_VERSION);
    // The version must match and open, read, seek and close must all be present; title is optional
    // and checked where it is called.
    if (!api || api->version != KORVEX_DECODER_PLUGIN_VERSION || !api->open || !api->read ||
        !api->seek || !api->close) {
        error = kErrorVersion;
        return 0;
    }
    // A library loaded twice hands back the same table, so the repeat is refused; dropping plugin
    // then closes this load's extra reference.
    for (const auto& p : plugins_)
        if (p->api == api) {
            error = kErrorAlready;
            return 0;
        }
    plugin->api = api;
    // Handles start at 1 and only increase, so 0 is free to signal failure and an unloaded handle
    // is never reused.
    plugin->handle = next_++;
    plugins_.push_back(plugin);
    error = kOk;
    return plugin->handle;
}

bool PluginHost::unload(Handle plugin) {
    auto it = std::find_if(plugins_.begin(), plugins_.end(),
                           [plugin](const auto& p) { return p->handle == plugin; });
    if (it == plugins_.end())
        return false;
    plugins_.erase(it);  // decoders still open keep the library loaded
    return true;
}

void PluginHost::unloadAll() { plugins_.clear(); }

// An unknown handle gives an empty list; null names or extension lists become empty strings.
std::vector<PluginFormat> PluginHost::formats(Handle plugin) const {
    std::vector<PluginFormat> out;
    for (const auto& p : plugins_)
        if (p->handle == plugin)
            for (std::uint32_t i = 0; i < p->api->format_count; ++i)
                out.push_back({p->api->formats[i].name ? p->api->formats[i].name : "",
                               p->api->formats[i].exts ? p->api->formats[i].exts : ""});
    return out;
}

// Plug-ins are tried in load order. One is skipped when its open fails, it reports a non-positive
// rate or channel count, or no converter can be built; in that last case the discarded decoder's
// destructor closes dec.
std::unique_ptr<Decoder> PluginHost::open(const Snapshot& plugins, const std::string& path, int rate) {
    for (const auto& p : plugins) {
        KorvexStreamInfo si{};
        void* dec = p->api->open(path.c_str(), &si);
        if (!dec)
            continue;
        if (si.rate <= 0 || si.channels <= 0) {
            p->api->close(dec);
            continue;
        }
        auto decoder = std::make_unique<PluginDecoder>(p, p->api, dec, si, rate);
        if (decoder->valid())
            return decoder;
    }
    return nullptr;
}

} // namespace korvex::audio
