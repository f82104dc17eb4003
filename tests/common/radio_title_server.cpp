/*
 * Streams an endless WAV of sine tones over HTTP, ICY style, from its own thread on a loopback
 * port the system picks. serve accepts one client at a time and hands it to stream, which reads
 * the request head, answers, then sends 20 ms chunks paced to real time, with a metadata block
 * every metaint audio bytes when the client asked. Each entry of titles_ plays its tone for its
 * seconds and announces its text once; stallMs_ lets a test pause the output, and stop_ ends both
 * loops.
 */
#include "radio_title_server.h"

#include <arpa/inet.h>
#include <cmath>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korvex::test {
namespace {

bool sendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of SIGPIPE; the
        // loop covers partial sends.
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string metadataBlock(const std::string& title) {
    std::string text = "StreamTitle='" + title + "';";
    // The leading byte counts 16-byte blocks: "StreamTitle='Ab';" is 17 bytes, padded with zero
    // bytes to 32, so the block is the byte 2 and then 32 bytes.
    const std::size_t blocks = (text.size() + 15) / 16;
    text.resize(blocks * 16, '\0');
    return std::string(1, static_cast<char>(blocks)) + text;
}

} // namespace

RadioTitleServer::RadioTitleServer(std::vector<Title> titles, int metaint, int rate)
    : titles_(std::move(titles)), metaint_(metaint), rate_(rate) {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listen_, 4);
    socklen_t len = sizeof addr;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    // The bound port is read back, since port 0 lets the system pick it.
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
}

RadioTitleServer::~RadioTitleServer() {
    // Setting stop_ and shutting down the listening socket end both loops; the socket is closed
    // only after join, so the thread has finished with it.
    stop_ = true;
    ::shutdown(listen_, SHUT_RDWR);
    thread_.join();
    ::close(listen_);
}

void RadioTitleServer::serve() {
    while (!stop_) {
        pollfd p{listen_, POLLIN, 0};
        // The 50 ms timeout rechecks stop_ while nobody connects; a second client waits in the
        // backlog until stream returns.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int client = ::accept(listen_, nullptr, nullptr);
        if (client < 0)
            continue;
        stream(client);
        ::close(client);
    }
}

void RadioTitleServer::stream(int client) {
    // Read the request up to its blank line.
    std::string request;
    char buf[1024];
    // Reading stops at the blank line or 16384 bytes; a client silent for 2 s, or closing, gets no
    // answer.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
        pollfd p{client, POLLIN, 0};
        if (::poll(&p, 1, 2000) <= 0)
            return;
        const ssize_t n = ::recv(client, buf, sizeof buf, 0);
        if (n <= 0)
            return;
        request.append(buf, static_cast<std::size_t>(n));
    }
    // Only these two exact spellings count as a request for metadata.
    const bool wantsMeta = request.find("Icy-MetaData: 1") != std::string::npos ||
                           request.find("icy-metadata: 1") != std::string::npos;
    std::string head = "HTTP/1.0 200 OK\r\nContent-Type: audio/wav\r\nicy-name: Test Radio\r\n";
    if (wantsMeta)
        head += "icy-metaint: " + std::to_string(metaint_) + "\r\n";
    head += "\r\n";
    if (!sendAll(client, head.data(), head.size()))
        return;

    // A WAV header with an open-ended size, then each title's tone, paced in real time.
    std::string audio(44, '\0');
    auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(&audio[at], &v, 4); };
    auto put16 = [&](std::size_t at, std::uint16_t v) { std::memcpy(&audio[at], &v, 2); };
    std::memcpy(&audio[0], "RIFF", 4);
    put32(4, 0xFFFFFFFFu);
    std::memcpy(&audio[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, 2);
    put32(24, static_cast<std::uint32_t>(rate_));
    put32(28, static_cast<std::uint32_t>(rate_ * 4));
    put16(32, 4);
    put16(34, 16);
    std::memcpy(&audio[36], "data", 4);
    put32(40, 0xFFFFFFFFu);

    const auto start = std::chrono::steady_clock::now();
    long long frame = 0;
    int untilMeta = metaint_;
    std::size_t titleIndex = 0;
    double titleEnds = titles_.empty() ? 1e9 : titles_[0].seconds;
    bool titlePending = !titles_.empty();
    std::size_t headerLeft = audio.size();
    // At 44100 Hz this is 882 frames of 4 bytes, 3528 bytes per chunk.
    const int chunkFrames = rate_ / 50; // 20 ms
    double phase = 0.0;

    while (!stop_) {
        // exchange takes the request and clears it, so each stall is served once.
        if (const int stall = stallMs_.exchange(0); stall > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(stall));
        const double now = frame / static_cast<double>(rate_);
        // The last title never advances, so its tone plays on; titles of 2 s and 3 s switch once 2
        // s of audio are generated.
        if (!titles_.empty() && now >= titleEnds && titleIndex + 1 < titles_.size()) {
            ++titleIndex;
            titleEnds += titles_[titleIndex].seconds;
            titlePending = true;
        }
        std::string chunk;
        // The header goes out inside the first chunk, so its 44 bytes count toward the first
        // metaint interval.
        if (headerLeft) {
            chunk = audio;
            headerLeft = 0;
        }
        const double hz = titles_.empty() ? 440.0 : titles_[titleIndex].hz;
        for (int i = 0; i < chunkFrames; ++i, ++frame) {
            const auto v = static_cast<std::int16_t>(std::lrint(12000 * std::sin(phase)));
            phase = std::fmod(phase + 2 * M_PI * hz / rate_, 2 * M_PI);
            char s[4];
            std::memcpy(s, &v, 2);
            std::memcpy(s + 2, &v, 2);
            chunk.append(s, 4);
        }
        // Interleave the metadata blocks every metaint bytes of audio.
        std::string out;
        std::size_t at = 0;
        while (at < chunk.size()) {
            const std::size_t take = wantsMeta ? std::min<std::size_t>(static_cast<std::size_t>(untilMeta), chunk.size() - at)
                                               : chunk.size() - at;
            out.append(chunk, at, take);
            at += take;
            if (!wantsMeta)
                continue;
            // untilMeta carries across chunks; at zero comes the pending title block or a single
            // zero byte, a block of length zero.
            untilMeta -= static_cast<int>(take);
            if (untilMeta == 0) {
                if (titlePending) {
                    out += metadataBlock(titles_[titleIndex].text);
                    titlePending = false;
                } else {
                    out += '\0';
                }
                untilMeta = metaint_;
            }
        }
        if (!sendAll(client, out.data(), out.size()))
            return;
        // Stay about half a second ahead of real time, as a real server's burst does.
        const auto due = start + std::chrono::microseconds(static_cast<long long>(
                                     (static_cast<double>(frame) / rate_ - 0.5) * 1e6));
        std::this_thread::sleep_until(due);
    }
}

} // namespace korvex::test
