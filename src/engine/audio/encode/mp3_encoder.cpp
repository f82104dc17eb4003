/*
 * Encodes interleaved float recordings to MP3 through LAME. open() configures LAME before creating
 * the file, so a format LAME refuses leaves no file behind. write() encodes each block and appends
 * whatever bytes LAME returns. close() flushes LAME's last frames, then seeks to the start and
 * writes the VBR header frame over the first frame. The LAME state and the file are created and
 * released together.
 */
#include "engine/audio/encode/encoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace korvex::audio {
namespace {

class Mp3Encoder final : public Encoder {
public:
    explicit Mp3Encoder(bool floatInput) : floatInput_(floatInput) {}
    ~Mp3Encoder() override { close(); }

    // Any earlier file is finished first, so one encoder can record several files in turn.
    bool open(const std::string& path, int rate, int channels) override {
        close();
        frames_ = 0;
        if (channels < 1 || channels > 2) {
            error_ = "MP3 holds one or two channels";
            return false;
        }
        lame_ = lame_init();
        if (!lame_) {
            error_ = "cannot start the MP3 encoder";
            return false;
        }
        lame_set_in_samplerate(lame_, rate);
        lame_set_num_channels(lame_, channels);
        // What "lame --alt-preset standard" does: VBR around 190 kbit/s, joint stereo,
        // with the Xing/LAME header so players know the length.
        lame_set_preset(lame_, STANDARD);
        lame_set_bWriteVbrTag(lame_, 1);
        if (lame_init_params(lame_) < 0) {
            error_ = "the MP3 encoder refused the format";
            lame_close(lame_);
            lame_ = nullptr;
            return false;
        }
        systemError_ = 0;
        // The file is opened in update mode ("w+b", or "w+xb" with createNew) because close() goes
        // back to offset 0 to write the header frame.
        file_ = std::fopen(path.c_str(), writeMode(true));
        if (!file_) {
            systemError_ = errno;
            error_ = std::strerror(systemError_);
            lame_close(lame_);
            lame_ = nullptr;
            return false;
        }
        channels_ = channels;
        return true;
    }

    bool write(const float* samples, int frames) override {
        // With no open file this returns false; an empty block on an open file succeeds without
        // writing.
        if (!file_ || frames <= 0)
            return file_ != nullptr;
        // Room for LAME's worst case of 1.25 bytes per frame plus 7200; a 1152-frame block gets
        // 1440 + 7200 = 8640 bytes.
        out_.resize(static_cast<std::size_t>(frames) * 5 / 4 + 7200);
        int n;
        // Mono always goes to LAME as float, whatever floatInput says; the same buffer is passed
        // as both channel pointers.
        if (channels_ == 1) {
            // LAME's interleaved calls want two channels; mono goes through the split call.
            pcm_.assign(samples, samples + frames);
            n = lame_encode_buffer_ieee_float(lame_, pcm_.data(), pcm_.data(), frames, out_.data(),
                                              static_cast<int>(out_.size()));
        } else if (floatInput_) {
            n = lame_encode_buffer_interleaved_ieee_float(lame_, samples, frames, out_.data(),
                                                          static_cast<int>(out_.size()));
        } else {
            shorts_.resize(static_cast<std::size_t>(frames) * 2);
            for (std::size_t i = 0; i < shorts_.size(); ++i) {
                // Clamped to -1..1, then scaled by 32767 and rounded to nearest: 0.5 gives 16384
                // (16383.5 rounds to even), and -1.2 gives -32767.
                const float s = std::fmax(-1.0f, std::fmin(1.0f, samples[i]));
                shorts_[i] = static_cast<short>(std::lrint(s * 32767.0f));
            }
            n = lame_encode_buffer_interleaved(lame_, shorts_.data(), frames, out_.data(),
                                               static_cast<int>(out_.size()));
        }
        if (n < 0) {
            error_ = "MP3 encoding failed";
            return false;
        }
        // frames_ counts a block only once its bytes have reached the file.
        if (!put(out_.data(), static_cast<std::size_t>(n)))
            return false;
        frames_ += static_cast<std::uint64_t>(frames);
        return true;
    }

    bool close() override {
        // Since lame_ and file_ are set and cleared together, a second close() finds nothing to do
        // and returns true.
        if (!lame_)
            return true;
        bool ok = file_ != nullptr;
        if (file_) {
            out_.resize(7200);
            const int n = lame_encode_flush(lame_, out_.data(), static_cast<int>(out_.size()));
            ok = n >= 0 && put(out_.data(), static_cast<std::size_t>(n));
            // The first frame becomes the VBR header now that the whole file is known.
            unsigned char tag[2880];
            const std::size_t tagSize = lame_get_lametag_frame(lame_, tag, sizeof tag);
            if (ok && tagSize > 0 && tagSize <= sizeof tag)
                ok = std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(tag, 1, tagSize, file_) == tagSize;
            // fclose runs even after an earlier failure, so the handle is always released, and its
            // own failure also counts.
            ok = std::fclose(file_) == 0 && ok;
            file_ = nullptr;
        }
        lame_close(lame_);
        lame_ = nullptr;
        if (!ok && error_.empty())
            error_ = std::strerror(errno);
        return ok;
    }

    bool isOpen() const override { return file_ != nullptr; }

private:
    bool put(const unsigned char* data, std::size_t size) {
        if (size && std::fwrite(data, 1, size, file_) != size) {
            error_ = std::strerror(errno);
            return false;
        }
        return true;
    }

    bool floatInput_;
    lame_global_flags* lame_ = nullptr;
    std::FILE* file_ = nullptr;
    int channels_ = 2;
    std::vector<unsigned char> out_;
    std::vector<short> shorts_;
    std::vector<float> pcm_;
};

} // namespace

std::unique_ptr<Encoder> makeMp3Encoder(bool floatInput) {
    return std::make_unique<Mp3Encoder>(floatInput);
}

} // namespace korvex::audio
