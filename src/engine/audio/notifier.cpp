/*
 * Runs posted tasks one at a time on one worker thread, in posting order. post() queues a task
 * under the mutex and wakes run(), which unlocks while each task runs. After stop(), posts are
 * dropped.
 */
#include "engine/audio/notifier.h"

namespace korvex::audio {

// thread_ is the last member, so the mutex, queue and flag exist before run() starts.
Notifier::Notifier() : thread_([this] { run(); }) {}

Notifier::~Notifier() { stop(); }

void Notifier::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        if (quit_)
            return;
        queue_.push_back(std::move(task));
    }
    cv_.notify_one();
}

void Notifier::stop() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    cv_.notify_one();
    if (thread_.joinable()) {
        if (onNotifierThread())
            thread_.detach();  // a callback stopping the layer cannot wait for itself
        else
            thread_.join();
    }
}

void Notifier::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        cv_.wait(lock, [this] { return quit_ || !queue_.empty(); });
        // Returns only when quit_ is set and the queue is empty, so tasks posted before stop()
        // still run.
        if (queue_.empty())
            return;
        auto task = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        task();
        lock.lock();
    }
}

} // namespace korvex::audio
