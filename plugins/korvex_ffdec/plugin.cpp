// Decoder plug-in: the formats FFmpeg decodes beyond the player's built-in list.
#include "engine/audio/decoder_plugin_api.h"
#include "engine/audio/ffmpeg_decoder.h"

#include <memory>
#include <string>

namespace {

using korvex::audio::FfmpegDecoder;

// The formats this plug-in offers the host, each as a name and a semicolon-separated pattern list.
// kPlugin takes its format count from this array's size.
const KorvexPluginFormat kFormats[] = {
    {"FLAC", "*.flac;*.fla"},
    {"Opus", "*.opus"},
    {"AAC / MPEG-4 audio", "*.m4a;*.aac;*.m4b"},
    {"Windows Media Audio", "*.wma"},
    {"Monkey's Audio", "*.ape"},
    {"WavPack", "*.wv"},
    {"Musepack", "*.mpc"},
    {"AC-3", "*.ac3"},
    {"True Audio", "*.tta"},
};

// Per-file state handed to the host as an opaque pointer. title keeps the string that titleOf
// returns alive until the next titleOf or closeDecoder.
struct Decoder {
    std::unique_ptr<FfmpegDecoder> ffmpeg;
    std::string title;
};

// Opens the file with builtinOnly off, at the file's own rate and without forcing stereo. It
// copies rate, channels, length and size into the host's info and returns a new Decoder. It
// returns nullptr for a null argument or when FFmpeg cannot open the file.
void* openFile(const char* path, KorvexStreamInfo* info) {
    if (!path || !info)
        return nullptr;
    korvex::audio::FfmpegOpenOptions options;
    options.builtinOnly = false;
    options.outRate = 0;     // the host converts
    options.stereo = false;
    int error = 0;
    auto ffmpeg = FfmpegDecoder::openFile(path, options, error);
    if (!ffmpeg)
        return nullptr;
    const auto& si = ffmpeg->info();
    info->rate = si.rate;
    info->channels = ffmpeg->outChannels();
    info->length_seconds = si.lengthSeconds;
    info->file_size = si.fileSize;
    auto* d = new Decoder{std::move(ffmpeg), {}};
    return d;
}

int32_t readFrames(void* decoder, float* out, int32_t frames) {
    return static_cast<Decoder*>(decoder)->ffmpeg->read(out, frames);
}

int32_t seekTo(void* decoder, double seconds) {
    // Maps the decoder's success to 0 and its failure to -1.
    return static_cast<Decoder*>(decoder)->ffmpeg->seek(seconds) ? 0 : -1;
}

const char* titleOf(void* decoder) {
    auto* d = static_cast<Decoder*>(decoder);
    d->title = d->ffmpeg->title();
    // An empty title is reported as nullptr. Otherwise the pointer stays valid until the next
    // titleOf or closeDecoder on this decoder.
    return d->title.empty() ? nullptr : d->title.c_str();
}

void closeDecoder(void* decoder) { delete static_cast<Decoder*>(decoder); }

const KorvexDecoderPlugin kPlugin = {
    KORVEX_DECODER_PLUGIN_VERSION, "Korvex FFmpeg decoders",
    static_cast<uint32_t>(sizeof(kFormats) / sizeof(kFormats[0])), kFormats,
    openFile, readFrames, seekTo, titleOf, closeDecoder,
};

} // namespace

// The entry looked up by name. It returns the plug-in table only when the host's interface version
// matches exactly, and nullptr otherwise.
extern "C" __attribute__((visibility("default"))) const KorvexDecoderPlugin*
korvex_decoder_plugin(uint32_t host_version) {
    return host_version == KORVEX_DECODER_PLUGIN_VERSION ? &kPlugin : nullptr;
}
