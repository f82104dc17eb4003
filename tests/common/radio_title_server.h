// A radio station for the tests whose titles change on a schedule: an ICY (SHOUTcast-style)
// server on 127.0.0.1 that sends a WAV stream in real time with "icy-metaint" metadata
// blocks. Runs on its own thread; stops with the object.
#pragma once
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace korvex::test {

class RadioTitleServer {
public:
    struct Title {
        std::string text;
        double seconds; // how long the title lasts
        double hz = 440.0; // the tone sent while it lasts
    };
    // `titles` play in order; after the last one the stream goes on with the last title.
    explicit RadioTitleServer(std::vector<Title> titles, int metaint = 8192, int rate = 44100);
    ~RadioTitleServer();
    RadioTitleServer(const RadioTitleServer&) = delete;
    RadioTitleServer& operator=(const RadioTitleServer&) = delete;

    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/stream"; }
    // Stop sending audio for a while (the connection stays open).
    void stallFor(std::chrono::milliseconds ms) { stallMs_ = static_cast<int>(ms.count()); }

private:
    void serve();
    void stream(int client);

    std::vector<Title> titles_;
    int metaint_;
    int rate_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> stallMs_{0};
    std::thread thread_;
};

} // namespace korvex::test
