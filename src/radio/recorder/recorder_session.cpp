#include "radio/recorder/recorder_session.h"

#include "engine/audio/audio.h"
#include "radio/recorder/title_tag.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace korvex {

struct RecorderSession::Shared {
    struct Item {
        enum Kind { Samples, Open, Close, Quit } kind = Samples;
        std::vector<float> samples;
        int frames = 0;
        int channels = 2;
        int rate = 44100;
        std::unique_ptr<audio::Encoder> encoder;
        std::string path;
        audio::EncoderKind encoderKind = audio::EncoderKind::Wav;
        bool floatInput = true;
        std::int64_t backFrames = 0;  // Close: frames at the end that go to the next file
        std::string title;            // Open: the title tag of the file
        std::uint64_t serial = 0;     // Open: which open this is (see soundSerial)
    };
    // How long the writer holds the newest samples back before they reach the file: longer
    // than the output's buffer plus the way of a title notice to the window.
    static constexpr int kHoldBackMs = 1500;

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Item> queue;
    std::atomic<bool> freed{false};
    // Whether the file opened last may hold sound already: the owner numbers each open, the
    // writer notes the number of the file sound went to. A flag would be set again by samples
    // of the previous file still queued ahead of the open.
    std::atomic<std::uint64_t> openSerial{0};
    std::atomic<std::uint64_t> soundSerial{0};
    std::function<void(std::string)> onWriteError;
    std::thread writer;

    void push(Item item) {
        {
            std::lock_guard lock(mutex);
            queue.push_back(std::move(item));
        }
        wake.notify_one();
    }

    // Writer thread. Between a close and the next open the samples are held (up to a limit),
    // because the next file starts where the previous one ended.
    void run() {
        std::unique_ptr<audio::Encoder> encoder;
        std::string path;
        std::string title;
        std::uint64_t fileSerial = 0;
        audio::EncoderKind kind = audio::EncoderKind::Wav;
        bool floatInput = true;
        int fileRate = 0, fileChannels = 0;
        std::deque<Item> held;
        std::size_t heldFrames = 0;
        bool failed = false;
        // The newest samples of the open file, not written yet (see kHoldBackMs).
        std::deque<Item> tail;
        std::int64_t tailFrames = 0;

        auto writeBlock = [&](const Item& block) {
            if (failed)
                return;
            if (block.rate != fileRate || block.channels != fileChannels) {
                // The channel's real format differs from what it announced: start the file
                // again in the right one (nothing was written to it yet in practice).
                // The file is our own, just begun: it is replaced, nothing else ever is.
                encoder->close();
                std::remove(path.c_str());
                encoder = audio::makeEncoder(kind, floatInput);
                encoder->setCreateNew(true);
                fileRate = block.rate;
                fileChannels = block.channels;
                if (!encoder->open(path, fileRate, fileChannels)) {
                    failed = true;
                    if (onWriteError)
                        onWriteError(encoder->error());
                    return;
                }
            }
            if (!encoder->write(block.samples.data(), block.frames)) {
                failed = true;
                if (onWriteError)
                    onWriteError(encoder->error());
            } else if (block.frames > 0) {
                soundSerial.store(fileSerial);
            }
        };

        // Writes the tail down to `keep` frames; a block is split where the cut falls.
        auto writeTail = [&](std::int64_t keep) {
            while (!tail.empty() && tailFrames > keep) {
                Item& front = tail.front();
                const std::int64_t over = tailFrames - keep;
                if (front.frames <= over) {
                    tailFrames -= front.frames;
                    writeBlock(front);
                    tail.pop_front();
                    continue;
                }
                Item head;
                head.frames = static_cast<int>(over);
                head.channels = front.channels;
                head.rate = front.rate;
                const auto cut = static_cast<std::ptrdiff_t>(over) * front.channels;
                head.samples.assign(front.samples.begin(), front.samples.begin() + cut);
                front.samples.erase(front.samples.begin(), front.samples.begin() + cut);
                front.frames -= head.frames;
                tailFrames -= head.frames;
                writeBlock(head);
            }
        };
        auto closeFile = [&](std::int64_t back) {
            writeTail(std::max<std::int64_t>(0, back));
            // What stays in the tail is the start of the next file.
            for (Item& t : tail) {
                heldFrames += static_cast<std::size_t>(t.frames);
                held.push_back(std::move(t));
            }
            tail.clear();
            tailFrames = 0;
            const bool closed = encoder && encoder->close();
            if (encoder && !closed && !failed && onWriteError)
                onWriteError(encoder->error());
            if (closed && !failed && !title.empty() && !writeTitleTag(path, kind, title) && onWriteError)
                onWriteError("cannot write the title tag of " + path);
            encoder.reset();
        };

        for (;;) {
            Item item;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return !queue.empty(); });
                item = std::move(queue.front());
                queue.pop_front();
            }
            switch (item.kind) {
            case Item::Samples:
                if (encoder) {
                    const std::int64_t limit = static_cast<std::int64_t>(item.rate) * kHoldBackMs / 1000;
                    tailFrames += item.frames;
                    tail.push_back(std::move(item));
                    soundSerial.store(fileSerial);
                    writeTail(limit);
                } else {
                    heldFrames += static_cast<std::size_t>(item.frames);
                    held.push_back(std::move(item));
                    // Hold at most half a minute: a stop that no start follows is cleared by
                    // the owner long before that.
                    while (heldFrames > 30u * 48000u && !held.empty()) {
                        heldFrames -= static_cast<std::size_t>(held.front().frames);
                        held.pop_front();
                    }
                }
                break;
            case Item::Open:
                if (encoder)
                    closeFile(0);
                encoder = std::move(item.encoder);
                path = item.path;
                title = item.title;
                fileSerial = item.serial;
                kind = item.encoderKind;
                floatInput = item.floatInput;
                fileRate = item.rate;
                fileChannels = item.channels;
                failed = false;
                for (const Item& h : held)
                    writeBlock(h);
                held.clear();
                heldFrames = 0;
                break;
            case Item::Close:
                if (encoder)
                    closeFile(item.backFrames);
                break;
            case Item::Quit:
                if (encoder)
                    closeFile(0);
                return;
            }
        }
    }
};

RecorderSession::RecorderSession(audio::Handle channel)
    : channel_(channel), shared_(std::make_shared<Shared>()) {
    shared_->writer = std::thread([s = shared_.get()] { s->run(); });
}

RecorderSession::~RecorderSession() {
    detach();
}

bool RecorderSession::attach(std::function<void()> onChannelFreed,
                             std::function<void(std::string)> onWriteError) {
    shared_->onWriteError = std::move(onWriteError);
    std::weak_ptr<Shared> weak = shared_;
    tap_ = audio::channelSetTap(channel_, [weak](const float* samples, int frames, int channels,
                                                 int rate) {
        auto s = weak.lock();
        if (!s || frames <= 0)
            return;
        Shared::Item item;
        item.samples.assign(samples, samples + static_cast<std::size_t>(frames) * channels);
        item.frames = frames;
        item.channels = channels;
        item.rate = rate;
        s->push(std::move(item));
    });
    if (!tap_)
        return false;
    freeSync_ = audio::channelSetSync(
        channel_, audio::SyncType::Free,
        [weak, cb = std::move(onChannelFreed)](audio::Handle, audio::Handle, std::uint32_t) {
            if (auto s = weak.lock()) {
                s->freed = true;
                Shared::Item close;
                close.kind = Shared::Item::Close;
                s->push(std::move(close));
            }
            if (cb)
                cb();
        });
    return true;
}

void RecorderSession::openFile(std::unique_ptr<audio::Encoder> encoder, const std::string& path,
                               audio::EncoderKind kind, bool floatInput, int rate, int channels,
                               const std::string& titleTag) {
    Shared::Item item;
    item.kind = Shared::Item::Open;
    item.title = titleTag;
    item.rate = rate;
    item.channels = channels;
    item.encoder = std::move(encoder);
    item.path = path;
    item.encoderKind = kind;
    item.floatInput = floatInput;
    item.serial = ++shared_->openSerial;
    shared_->push(std::move(item));
}

bool RecorderSession::fileHasSound() const {
    const std::uint64_t open = shared_->openSerial.load();
    return open != 0 && shared_->soundSerial.load() == open;
}

void RecorderSession::closeFile(std::int64_t backFrames) {
    Shared::Item item;
    item.kind = Shared::Item::Close;
    item.backFrames = backFrames;
    shared_->push(std::move(item));
}

void RecorderSession::detach() {
    if (!shared_->writer.joinable())
        return;
    if (tap_)
        audio::channelRemoveTap(channel_, tap_);
    if (freeSync_)
        audio::channelRemoveSync(channel_, freeSync_);
    tap_ = freeSync_ = 0;
    Shared::Item quit;
    quit.kind = Shared::Item::Quit;
    shared_->push(std::move(quit));
    shared_->writer.join();
}

bool RecorderSession::channelFreed() const {
    return shared_->freed;
}

} // namespace korvex
