// Tracker modules (.mod .xm .it .s3m .mtm .umx .mo3) rendered by libopenmpt at the mixing rate.
#pragma once
#include "engine/audio/decoder.h"

#include <memory>
#include <string>

namespace korvex::audio {

class ModuleDecoder final : public Decoder {
public:
    ~ModuleDecoder() override;
    static std::unique_ptr<ModuleDecoder> open(const std::string& path, int rate, int& error);

    const SourceInfo& info() const override;
    int read(float* out, int frames) override;
    bool seek(double seconds) override;
    std::string title() const override;

private:
    struct Impl;
    explicit ModuleDecoder(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

} // namespace korvex::audio
