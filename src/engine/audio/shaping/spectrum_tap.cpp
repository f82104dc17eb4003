/*
 * Stores pushed frames in two ring buffers, left and right, under one mutex and reads windows of
 * them back for the FFT and the peak meter. push writes at write_, setHeardDelay sets how far back
 * the readers look, and fft512 and levels copy their window out under the lock before doing the
 * math, so the audio thread only waits for a copy.
 */
#include "engine/audio/shaping/spectrum_tap.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace korvex::audio {

SpectrumTap::SpectrumTap(int capacityFrames)
    : left_(static_cast<size_t>(std::max(capacityFrames, Fft512::kSize))),
      right_(left_.size()),
      capacity_(static_cast<int>(left_.size())) {}

void SpectrumTap::push(const float* samples, int frames, int channels, int rate) {
    if (frames <= 0 || channels <= 0)
        return;
    std::lock_guard lock(mutex_);
    channels_ = channels;
    if (rate > 0)
        rate_ = rate;
    for (int f = 0; f < frames; ++f) {
        const float* frame = samples + static_cast<ptrdiff_t>(f) * channels;
        float l, r;
        if (channels == 1) {
            // Mono fills both sides; with more than two channels only the first two are kept.
            l = r = frame[0];
        } else {
            l = frame[0];
            r = frame[1];
        }
        left_[static_cast<size_t>(write_)] = l;
        right_[static_cast<size_t>(write_)] = r;
        if (++write_ == capacity_)
            write_ = 0;
    }
    total_ += frames;
}

void SpectrumTap::setHeardDelay(int frames) {
    std::lock_guard lock(mutex_);
    // The delay is capped so the 512-frame window still lies within the ring: at most 15872 with
    // the default capacity.
    heardDelay_ = std::clamp(frames, 0, capacity_ - Fft512::kSize);
}

void SpectrumTap::clear() {
    std::lock_guard lock(mutex_);
    std::fill(left_.begin(), left_.end(), 0.0f);
    std::fill(right_.begin(), right_.end(), 0.0f);
    write_ = 0;
    total_ = 0;
}

void SpectrumTap::copyRecent(int count, int back, float* left, float* right) const {
    // Frames never pushed read as silence (the ring starts zeroed and clear() zeroes it).
    int start = write_ - back - count;
    while (start < 0)
        start += capacity_;
    for (int i = 0; i < count; ++i) {
        const size_t at = static_cast<size_t>((start + i) % capacity_);
        left[i] = left_[at];
        right[i] = right_[at];
    }
}

void SpectrumTap::fft512(float* out) {
    std::array<float, Fft512::kSize> l{}, r{};
    {
        std::lock_guard lock(mutex_);
        copyRecent(Fft512::kSize, heardDelay_, l.data(), r.data());
    }
    // The channels are mixed to one signal, as one combined FFT.
    for (size_t i = 0; i < l.size(); ++i)
        l[i] = 0.5f * (l[i] + r[i]);
    // A separate lock for the FFT object lets push go on while the transform runs.
    std::lock_guard lock(fftMutex_);
    fft_.magnitudes(l.data(), out);
}

PeakLevels SpectrumTap::levels() const {
    std::vector<float> l, r;
    {
        std::lock_guard lock(mutex_);
        // 20 ms of frames, 960 at 48 kHz, at least 1 and no more than fits in the ring before the
        // delay.
        const int count = std::clamp(rate_ / 50, 1, capacity_ - heardDelay_);
        l.resize(static_cast<size_t>(count));
        r.resize(static_cast<size_t>(count));
        copyRecent(count, heardDelay_, l.data(), r.data());
    }
    PeakLevels p;
    for (size_t i = 0; i < l.size(); ++i) {
        p.left = std::max(p.left, std::abs(l[i]));
        p.right = std::max(p.right, std::abs(r[i]));
    }
    return p;
}

} // namespace korvex::audio
