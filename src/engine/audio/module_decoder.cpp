// Runs on the channel's decoder thread only.
#include "engine/audio/module_decoder.h"

#include "engine/audio/audio_types.h"

#include <libopenmpt/libopenmpt.hpp>

#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace korvex::audio {

// Holds the libopenmpt module and the rate it renders at; info describes that output as stereo at
// that rate.
struct ModuleDecoder::Impl {
    std::unique_ptr<openmpt::module> module;
    SourceInfo info;
    int rate = 44100;
};

ModuleDecoder::ModuleDecoder(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
ModuleDecoder::~ModuleDecoder() = default;

std::unique_ptr<ModuleDecoder> ModuleDecoder::open(const std::string& path, int rate, int& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = kErrorFileOpen;
        return nullptr;
    }
    // The whole file is read into memory, because libopenmpt is handed all the bytes at once.
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) {
        error = kErrorFileForm;
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    try {
        std::ostringstream log;  // libopenmpt's own messages stay out of our output
        // libopenmpt throws on data it cannot read as a module; that is reported as
        // kErrorFileForm, the same as an empty file.
        impl->module = std::make_unique<openmpt::module>(bytes, log);
    } catch (const std::exception&) {
        error = kErrorFileForm;
        return nullptr;
    }
    // The caller's rate is both the render rate of read() and the rate info reports.
    impl->rate = rate;
    impl->info.rate = rate;
    impl->info.channels = 2;
    impl->info.ctype = 3;
    impl->info.fileSize = static_cast<std::int64_t>(bytes.size());
    // Length comes from libopenmpt's own estimate of the song's duration.
    impl->info.lengthSeconds = impl->module->get_duration_seconds();
    error = kOk;
    return std::unique_ptr<ModuleDecoder>(new ModuleDecoder(std::move(impl)));
}

const SourceInfo& ModuleDecoder::info() const { return d->info; }

// Renders `frames` interleaved stereo frames into `out`. Returns the count rendered, 0 at the end
// of the module, and -1 when libopenmpt throws.
int ModuleDecoder::read(float* out, int frames) {
    try {
        return static_cast<int>(
            d->module->read_interleaved_stereo(d->rate, static_cast<std::size_t>(frames), out));
    } catch (const std::exception&) {
        return -1;
    }
}

// False only when libopenmpt throws.
bool ModuleDecoder::seek(double seconds) {
    try {
        d->module->set_position_seconds(seconds);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string ModuleDecoder::title() const {
    try {
        // Returns an empty string when the lookup throws.
        return d->module->get_metadata("title");
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace korvex::audio
