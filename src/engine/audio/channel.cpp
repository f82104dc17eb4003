#include "engine/audio/channel.h"

#include "engine/audio/audio_error.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvex::audio {

namespace {
constexpr int kChunkFrames = 4096;
constexpr std::size_t kHistoryFrames = 8192;
// A real-time output that starts a local channel waits this long at most for the decoder's
// first chunk instead of playing a block of silence first.
constexpr auto kFirstDataWait = std::chrono::milliseconds(40);

// out[i] += src[i] * gain of its side, for n stereo frames.
void mixScaled(float* out, const float* src, int n, float gl, float gr) {
    int i = 0;
#if defined(__SSE2__)
    const __m128 g = _mm_setr_ps(gl, gr, gl, gr);
    for (; i + 2 <= n; i += 2) {
        const __m128 o = _mm_loadu_ps(out + 2 * i);
        _mm_storeu_ps(out + 2 * i, _mm_add_ps(o, _mm_mul_ps(_mm_loadu_ps(src + 2 * i), g)));
    }
#endif
    for (; i < n; ++i) {
        out[2 * i] += src[2 * i] * gl;
        out[2 * i + 1] += src[2 * i + 1] * gr;
    }
}
} // namespace

Channel::Channel(ChannelHost& host, Handle handle, std::uint32_t flags, int outRate,
                 std::unique_ptr<Decoder> decoder, bool network)
    : host_(host), handle_(handle), flags_(flags), outRate_(outRate), network_(network),
      decoder_(std::move(decoder)) {
    if (decoder_) {
        info_ = decoder_->info();
        icy_ = decoder_->icyHeaders();
        title_ = decoder_->title();
        meta_ = decoder_->metaText();
    }
    vol_.value = vol_.target = 1.0f;
    pan_.value = pan_.target = 0.0f;
    const int bufferMs = network_ ? std::max(1000, host_.config(Config::NetBuffer)) : 1000;
    capacity_ = static_cast<std::size_t>(static_cast<std::int64_t>(outRate_) * bufferMs / 1000) +
                kChunkFrames;
    ring_.reset(new float[capacity_ * 2]);
    history_.assign(kHistoryFrames * 2, 0.0f);
}

Channel::~Channel() { shutdown(); }

void Channel::start() {
    if (decoder_)
        thread_ = std::thread([this] { decodeLoop(); });
}

void Channel::shutdown() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        state_ = kStopped;
        vol_.remaining = pan_.remaining = 0;
    }
    if (decoder_)
        decoder_->abort();
    decoderCv_.notify_all();
    dataCv_.notify_all();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

void Channel::notifyFreed() {
    std::lock_guard lock(mutex_);
    fire(SyncType::Free, 0);
}

std::int64_t Channel::prebufFrames() const {
    if (!network_)
        return 0;
    const int pct = std::clamp(host_.config(Config::NetPrebuf), 0, 100);
    return static_cast<std::int64_t>(capacity_ - kChunkFrames) * pct / 100;
}

void Channel::decodeLoop() {
    std::string lastMeta = decoder_->metaText();
    for (;;) {
        std::uint64_t gen = 0;
        float* dst = nullptr;
        int want = 0;
        {
            std::unique_lock lock(mutex_);
            decoderWaiting_ = true;
            decoderCv_.wait(lock, [this] {
                return quit_ || seekPending_ || (!eof_ && freeFrames() >= kChunkFrames);
            });
            decoderWaiting_ = false;
            if (quit_)
                return;
            if (seekPending_) {
                seekPending_ = false;
                const double target = seekTarget_;
                lock.unlock();
                decoder_->seek(target);
                continue;
            }
            gen = generation_;
            // The decoder writes straight into the free part of the ring, which the mixer
            // never reads: the frames count only once they are added to count_ below. At the
            // ring's end a shorter read stops at the edge.
            const std::size_t writePos = (readPos_ + count_) % capacity_;
            dst = &ring_[writePos * 2];
            want = static_cast<int>(std::min<std::size_t>(kChunkFrames, capacity_ - writePos));
        }
        const int n = decoder_->read(dst, want);
        const std::int64_t fileBytes = decoder_->bytesRead();
        if (fileBytes >= 0)
            bytesRead_ = fileBytes;
        std::string meta = decoder_->metaText();
        std::unique_lock lock(mutex_);
        if (meta != lastMeta) {
            lastMeta = meta;
            queueTitle(meta);
        }
        if (gen != generation_) {
            flushPendingTitles();
            continue;  // a seek came in meanwhile: these samples belong to the old place
        }
        if (n <= 0)
            eof_ = true;
        else
            count_ += static_cast<std::size_t>(std::min(n, want));
        // The output waiting for data is woken once there is as much as it asked for.
        const bool wake = outputWaiting_ && (eof_ || static_cast<std::int64_t>(count_) >= dataWanted_);
        lock.unlock();
        if (wake)
            dataCv_.notify_all();
    }
}

std::int64_t Channel::refillFrames() const {
    // A local file is refilled in batches of half the buffer, so its decoder wakes about
    // twice a second in real time instead of at every chunk; a network stream keeps reading
    // as its data comes in.
    if (network_)
        return kChunkFrames;
    return std::max<std::int64_t>(kChunkFrames, static_cast<std::int64_t>(capacity_ / 2));
}

bool Channel::waitForData(std::unique_lock<std::mutex>& lock, std::int64_t need, std::int64_t wake,
                          std::chrono::milliseconds limit) {
    const std::int64_t most = static_cast<std::int64_t>(capacity_ - kChunkFrames);
    need = std::min(need, most);
    dataWanted_ = std::clamp(wake, need, most);
    const auto ready = [&] {
        return quit_ || state_ != kPlaying || eof_ || static_cast<std::int64_t>(count_) >= need;
    };
    outputWaiting_ = true;
    bool ok = true;
    if (limit.count() > 0)
        ok = dataCv_.wait_for(lock, limit, ready);
    else
        dataCv_.wait(lock, ready);
    outputWaiting_ = false;
    return ok;
}

bool Channel::play(bool restart) {
    {
        std::lock_guard lock(mutex_);
        if (capture_)
            return true;
        if (restart) {
            seekTarget_ = 0.0;
            seekPending_ = true;
            ++generation_;
            readPos_ = count_ = 0;
            flushPendingTitles();
            eof_ = false;
            basePos_ = 0.0;
            consumed_ = 0;
            fire(SyncType::SetPos, 0);
        } else if (state_ == kPlaying) {
            return true;
        }
        state_ = kPlaying;
        buffering_ = network_;
        awaitingFirst_ = true;
    }
    decoderCv_.notify_all();
    host_.wakeOutput();
    return true;
}

bool Channel::pause() {
    {
        std::lock_guard lock(mutex_);
        if (state_ != kPlaying)
            return false;
        state_ = kPaused;
    }
    dataCv_.notify_all();  // an output waiting for this channel's data moves on
    return true;
}

bool Channel::stop() {
    std::lock_guard lock(mutex_);
    state_ = kStopped;
    // A slide cannot go on on a stopped channel: it ends at its target.
    for (Ramp* r : {&vol_, &pan_}) {
        if (r->remaining > 0) {
            r->value = r->target;
            r->remaining = 0;
        }
    }
    dataCv_.notify_all();
    return true;
}

int Channel::active() {
    std::lock_guard lock(mutex_);
    // Only a network stream stalls; a local file whose decoder is a moment behind (just
    // started, a busy machine) is playing.
    if (state_ == kPlaying && network_ && (buffering_ || (count_ == 0 && !eof_)))
        return kStalled;
    return state_;
}

bool Channel::isPlaying() {
    std::lock_guard lock(mutex_);
    return state_ == kPlaying && !capture_;
}

double Channel::positionSeconds() {
    std::lock_guard lock(mutex_);
    return basePos_ + static_cast<double>(consumed_) / outRate_;
}

bool Channel::setPositionSeconds(double seconds, int& error) {
    std::lock_guard lock(mutex_);
    if (network_ || capture_ || !decoder_) {
        error = kErrorNotAvail;
        return false;
    }
    if (seconds < 0 || (info_.lengthSeconds >= 0 && seconds > info_.lengthSeconds + 1e-6)) {
        error = kErrorPosition;
        return false;
    }
    seekTarget_ = seconds;
    seekPending_ = true;
    ++generation_;
    readPos_ = count_ = 0;
    flushPendingTitles();
    eof_ = false;
    basePos_ = seconds;
    consumed_ = 0;
    awaitingFirst_ = true;
    fire(SyncType::SetPos, 0);
    decoderCv_.notify_all();
    error = kOk;
    return true;
}

std::int64_t Channel::bytesRead() { return bytesRead_.load(); }

void Channel::setAttribute(Attrib a, float value) {
    std::lock_guard lock(mutex_);
    Ramp& r = ramp(a);
    r.value = r.target = a == Attrib::Pan ? std::clamp(value, -1.0f, 1.0f) : std::max(0.0f, value);
    r.remaining = 0;
    r.freeAtEnd = false;
}

float Channel::attribute(Attrib a) {
    std::lock_guard lock(mutex_);
    return ramp(a).value;
}

void Channel::slideAttribute(Attrib a, float value, int ms) {
    std::lock_guard lock(mutex_);
    Ramp& r = ramp(a);
    r.freeAtEnd = a == Attrib::Volume && value < 0;
    r.target = a == Attrib::Pan ? std::clamp(value, -1.0f, 1.0f) : std::max(0.0f, value);
    r.remaining = static_cast<std::int64_t>(outRate_) * std::max(ms, 0) / 1000;
    // A fade-out of a channel that is not playing has nothing to fade: it ends at once.
    // Other slides on a channel that is not playing wait for it to play, so they stay
    // sample-accurate from its first sample.
    if (r.remaining <= 0 || (r.freeAtEnd && state_ != kPlaying)) {
        r.value = r.target;
        r.remaining = 0;
    } else {
        r.step = (static_cast<double>(r.target) - r.value) / static_cast<double>(r.remaining);
    }
    if (r.remaining == 0 && r.freeAtEnd) {
        state_ = kStopped;
        host_.freeLater(handle_);
    }
}

bool Channel::isSliding(Attrib a) {
    std::lock_guard lock(mutex_);
    return ramp(a).remaining > 0;
}

std::uint32_t Channel::level() {
    std::lock_guard lock(mutex_);
    if (state_ != kPlaying)
        return 0;
    const std::size_t frames = static_cast<std::size_t>(outRate_ / 50);
    float l = 0, r = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const std::size_t p = (historyPos_ + kHistoryFrames - 1 - i) % kHistoryFrames;
        l = std::max(l, std::fabs(history_[p * 2]));
        r = std::max(r, std::fabs(history_[p * 2 + 1]));
    }
    const auto scale = [](float v) {
        return static_cast<std::uint32_t>(std::lround(std::min(v, 1.0f) * 32768.0f));
    };
    return scale(l) | (scale(r) << 16);
}

int Channel::recentData(float* out, int frames) {
    std::lock_guard lock(mutex_);
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(frames, 0)), kHistoryFrames);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t p = (historyPos_ + kHistoryFrames - n + i) % kHistoryFrames;
        out[i * 2] = history_[p * 2];
        out[i * 2 + 1] = history_[p * 2 + 1];
    }
    return static_cast<int>(n);
}

std::string Channel::meta() {
    std::lock_guard lock(mutex_);
    return meta_;
}

void Channel::remember(const float* stereo, int frames) {
    std::size_t n = static_cast<std::size_t>(std::max(frames, 0));
    // An empty block may come without a buffer, and memcpy wants a valid pointer even for
    // no bytes.
    if (n == 0 || stereo == nullptr)
        return;
    if (n > kHistoryFrames) {
        stereo += (n - kHistoryFrames) * 2;
        n = kHistoryFrames;
    }
    const std::size_t first = std::min(n, kHistoryFrames - historyPos_);
    std::memcpy(&history_[historyPos_ * 2], stereo, first * 2 * sizeof(float));
    std::memcpy(&history_[0], stereo + first * 2, (n - first) * 2 * sizeof(float));
    historyPos_ = (historyPos_ + n) % kHistoryFrames;
}

void Channel::queueTitle(std::string text) {
    // The decoder reads ahead of what is heard by the whole buffer: the title belongs to the
    // samples of the chunk just decoded, which follow everything already in the ring.
    titles_.push_back({mixed_ + static_cast<std::int64_t>(count_), std::move(text)});
}

void Channel::announceHeardTitles() {
    if (titles_.empty())
        return;
    const std::int64_t heard = mixed_ - host_.outputLatencyFrames();
    std::size_t done = 0;
    while (done < titles_.size() && titles_[done].frame <= heard) {
        meta_ = std::move(titles_[done].text);
        titleFrame_ = titles_[done].frame;
        fire(SyncType::Meta, 0);
        ++done;
    }
    titles_.erase(titles_.begin(), titles_.begin() + static_cast<std::ptrdiff_t>(done));
}

void Channel::flushPendingTitles() {
    // The samples they belonged to are gone: the last one read is what holds from here on.
    if (titles_.empty())
        return;
    meta_ = std::move(titles_.back().text);
    titleFrame_ = mixed_;
    titles_.clear();
    fire(SyncType::Meta, 0);
}

std::int64_t Channel::framesSinceTitle() {
    std::lock_guard lock(mutex_);
    if (titleFrame_ < 0)
        return 0;
    return std::max<std::int64_t>(0, tapped_.load() - titleFrame_);
}

void Channel::fire(SyncType type, std::uint32_t data) {
    for (const Sync& s : syncs_) {
        if (s.type != type)
            continue;
        if (type == SyncType::Meta) {
            host_.post([proc = s.proc, sync = s.handle, ch = handle_, data, text = meta_] {
                detail::setNotifiedMeta(ch, &text);
                proc(sync, ch, data);
                detail::setNotifiedMeta(0, nullptr);
            });
            continue;
        }
        host_.post([proc = s.proc, sync = s.handle, ch = handle_, data] { proc(sync, ch, data); });
    }
}

Handle Channel::addSync(SyncType type, SyncProc proc) {
    const Handle h = host_.newHandle();
    std::lock_guard lock(mutex_);
    syncs_.push_back({h, type, std::move(proc)});
    return h;
}

bool Channel::removeSync(Handle sync) {
    std::lock_guard lock(mutex_);
    const auto n = std::erase_if(syncs_, [sync](const Sync& s) { return s.handle == sync; });
    return n > 0;
}

Handle Channel::addDsp(DspProc proc, int priority) {
    const Handle h = host_.newHandle();
    std::lock_guard lock(procMutex_);
    auto pos = std::find_if(dsps_.begin(), dsps_.end(),
                            [priority](const Dsp& d) { return d.priority < priority; });
    dsps_.insert(pos, {h, priority, std::move(proc)});
    return h;
}

bool Channel::removeDsp(Handle dsp) {
    std::lock_guard lock(procMutex_);
    return std::erase_if(dsps_, [dsp](const Dsp& d) { return d.handle == dsp; }) > 0;
}

Handle Channel::addTap(TapProc proc) {
    const Handle h = host_.newHandle();
    std::lock_guard lock(procMutex_);
    taps_.push_back({h, std::move(proc)});
    return h;
}

bool Channel::removeTap(Handle tap) {
    std::lock_guard lock(procMutex_);
    return std::erase_if(taps_, [tap](const Tap& t) { return t.handle == tap; }) > 0;
}

void Channel::mixInto(float* out, int frames, bool fast) {
    std::unique_lock lock(mutex_);
    if (state_ != kPlaying || capture_)
        return;
    if (fast) {
        // As fast as read: wait for the decoder rather than inserting silence. A local file's
        // decoder is let run ahead a refill's worth before the wait ends, so the two threads
        // hand over in batches rather than at every block.
        const std::int64_t need = buffering_ ? std::max<std::int64_t>(prebufFrames(), frames) : frames;
        if (static_cast<std::int64_t>(count_) < need && !eof_ && !quit_)
            waitForData(lock, need, network_ ? need : refillFrames(), std::chrono::milliseconds(0));
        if (state_ != kPlaying)
            return;
    } else if (awaitingFirst_ && !network_ && count_ == 0 && !eof_ && decoder_) {
        // A local item just started (or moved): its first chunk is a moment away, and an
        // output that plays silence meanwhile would put off its first sound by a whole block.
        waitForData(lock, 1, 1, kFirstDataWait);
        awaitingFirst_ = false;  // once: a decoder that stays late is not waited for every block
        if (state_ != kPlaying)
            return;
    }
    if (buffering_) {
        if (static_cast<std::int64_t>(count_) >= prebufFrames() || eof_)
            buffering_ = false;
    }
    int n = 0;
    if (!buffering_) {
        n = static_cast<int>(std::min<std::size_t>(count_, static_cast<std::size_t>(frames)));
        scratch_.resize(static_cast<std::size_t>(frames) * 2);
        const std::size_t first = std::min<std::size_t>(static_cast<std::size_t>(n), capacity_ - readPos_);
        std::memcpy(scratch_.data(), &ring_[readPos_ * 2], first * 2 * sizeof(float));
        std::memcpy(scratch_.data() + first * 2, &ring_[0], (static_cast<std::size_t>(n) - first) * 2 * sizeof(float));
        readPos_ = (readPos_ + static_cast<std::size_t>(n)) % capacity_;
        count_ -= static_cast<std::size_t>(n);
        consumed_ += n;
        mixed_ += n;
        if (n > 0)
            awaitingFirst_ = false;
        // An underrun of a network stream waits for the pre-buffer again.
        if (network_ && count_ == 0 && !eof_ && n < frames)
            buffering_ = true;
    }
    const bool ended = eof_ && count_ == 0;
    // Wake a sleeping decoder only when it has room for a refill: fewer wake-ups.
    const bool wakeDecoder = n > 0 && !eof_ && decoderWaiting_ &&
                             static_cast<std::int64_t>(freeFrames()) >= refillFrames();
    lock.unlock();
    if (wakeDecoder)
        decoderCv_.notify_all();

    if (n > 0) {
        std::lock_guard proc(procMutex_);
        for (Dsp& d : dsps_)
            d.proc(scratch_.data(), n, 2, outRate_);
        for (Tap& t : taps_)
            t.proc(scratch_.data(), n, 2, outRate_);
        tapped_ += n;
    }

    lock.lock();
    remember(scratch_.data(), n);
    announceHeardTitles();
    // Volume and pan, ramped per frame; the ramps advance over the whole block even where
    // the source had nothing (a stalled stream keeps its fade on time).
    bool freeNow = false;
    if (vol_.remaining == 0 && pan_.remaining == 0) {
        const float p = pan_.value;
        const float gl = vol_.value * (p > 0 ? 1.0f - p : 1.0f);
        const float gr = vol_.value * (p < 0 ? 1.0f + p : 1.0f);
        mixScaled(out, scratch_.data(), n, gl, gr);
    } else for (int i = 0; i < frames; ++i) {
        for (Ramp* r : {&vol_, &pan_}) {
            if (r->remaining > 0) {
                r->value = static_cast<float>(r->value + r->step);
                if (--r->remaining == 0) {
                    r->value = r->target;
                    if (r->freeAtEnd)
                        freeNow = true;
                }
            }
        }
        if (i >= n)
            continue;
        const float p = pan_.value;
        const float gl = vol_.value * (p > 0 ? 1.0f - p : 1.0f);
        const float gr = vol_.value * (p < 0 ? 1.0f + p : 1.0f);
        out[i * 2] += scratch_[static_cast<std::size_t>(i) * 2] * gl;
        out[i * 2 + 1] += scratch_[static_cast<std::size_t>(i) * 2 + 1] * gr;
    }
    if (freeNow) {
        state_ = kStopped;
        host_.freeLater(handle_);
        return;
    }
    if (ended && state_ == kPlaying) {
        state_ = kStopped;
        for (Ramp* r : {&vol_, &pan_}) {
            if (r->remaining > 0) {
                r->value = r->target;
                r->remaining = 0;
            }
        }
        fire(SyncType::End, 0);
        if (flags_ & kStreamAutoFree)
            host_.freeLater(handle_);
    }
}

void Channel::deliverCaptured(const float* samples, int frames, int channels, int rate) {
    {
        std::lock_guard proc(procMutex_);
        for (Tap& t : taps_)
            t.proc(samples, frames, channels, rate);
    }
    std::lock_guard lock(mutex_);
    if (channels == 2) {
        remember(samples, frames);
    } else {
        float two[2];
        for (int i = 0; i < frames; ++i) {
            two[0] = two[1] = samples[static_cast<std::size_t>(i) * channels];
            remember(two, 1);
        }
    }
}

} // namespace korvex::audio
