// A local internet-radio server for tests: serves one MP3 file with ICY metadata blocks,
// a burst first and then real time, optionally stalling once.
#pragma once
#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace korvex::test {

class IcyServer {
public:
    struct Plan {
        std::vector<std::uint8_t> audio;
        int metaint = 16000;
        // Metadata text sent after block N (counted from 0); other blocks carry none.
        std::map<int, std::string> metadata;
        int burstBytes = 48000;   // sent at once before pacing
        int bytesPerSecond = 16000;
        int stallAtByte = -1;     // pause once when this many audio bytes were sent
        int stallMs = 0;
        std::string path = "/stream";
        // Served at any other path: a PLS list naming the stream.
        bool servePlaylist = true;
        // That list's text instead of the one naming the stream.
        std::string playlistBody;
    };
    explicit IcyServer(Plan plan);
    ~IcyServer();
    int port() const { return port_; }
    std::string url() const;
    bool sawIcyRequest() const { return sawIcy_; }

private:
    void run();
    void serve(int fd);
    Plan plan_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> quit_{false};
    std::atomic<bool> sawIcy_{false};
    std::thread thread_;
};

} // namespace korvex::test
