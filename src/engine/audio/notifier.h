// The one notification thread: runs posted tasks (sync callbacks, deferred frees) in the
// order they were posted. Lock: the queue mutex, never held while a task runs.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace korvex::audio {

class Notifier {
public:
    Notifier();
    ~Notifier();
    void post(std::function<void()> task);
    // Runs what is queued, then stops the thread.
    void stop();
    bool onNotifierThread() const { return std::this_thread::get_id() == thread_.get_id(); }

private:
    void run();
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> queue_;
    bool quit_ = false;
    std::thread thread_;
};

} // namespace korvex::audio
