// Decoder plug-ins loaded by path: their formats, and opening a file through the first
// plug-in that takes it. Plug-ins stay loaded until freed or the layer stops.
#pragma once
#include "engine/audio/audio.h"
#include "engine/audio/decoder.h"

#include <memory>
#include <string>
#include <vector>

namespace korvex::audio {

class PluginHost {
public:
    ~PluginHost();
    Handle load(const std::string& path, int& error);
    bool unload(Handle plugin);
    void unloadAll();
    std::vector<PluginFormat> formats(Handle plugin) const;
    struct Plugin;
    using Snapshot = std::vector<std::shared_ptr<Plugin>>;
    // The loaded plug-ins, to open files with outside the layer's lock.
    Snapshot snapshot() const { return plugins_; }
    // A decoder from the first plug-in that opens the file (converted to `rate`, stereo).
    static std::unique_ptr<Decoder> open(const Snapshot& plugins, const std::string& path, int rate);

private:
    std::vector<std::shared_ptr<Plugin>> plugins_;
    Handle next_ = 1;
};

} // namespace korvex::audio
