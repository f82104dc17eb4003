#include "icy_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace korvex::test {

namespace {
// Loops until every byte is written, advancing past short sends; an error or a zero return gives
// false so the caller stops serving. MSG_NOSIGNAL turns a closed peer into a failed send instead
// of a SIGPIPE.
bool sendAll(int fd, const void* data, std::size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}
} // namespace

IcyServer::IcyServer(Plan plan) : plan_(std::move(plan)) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    // The zeroed address leaves port 0, so the kernel picks a free port, and getsockname reads it
    // back for port() and url().
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listenFd_, 4);
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // The thread starts only after port_ is set and the socket listens.
    thread_ = std::thread([this] { run(); });
}

IcyServer::~IcyServer() {
    // quit_ is set first so run() leaves within one 50 ms poll, and the socket is closed only
    // after the join, so the thread never polls a closed descriptor.
    quit_ = true;
    ::shutdown(listenFd_, SHUT_RDWR);
    if (thread_.joinable())
        thread_.join();
    ::close(listenFd_);
}

std::string IcyServer::url() const { return "http://127.0.0.1:" + std::to_string(port_) + plan_.path; }

void IcyServer::run() {
    while (!quit_) {
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0)
            continue;
        // Clients are served one at a time: a second connection waits in the backlog of 4 until
        // this one ends.
        serve(fd);
        ::close(fd);
    }
}

void IcyServer::serve(int fd) {
    std::string request;
    char buf[1024];
    // Reads until the blank line that ends the header; anything after it is ignored, and a
    // connection that closes first gets no reply.
    while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            return;
        request.append(buf, static_cast<std::size_t>(n));
    }
    const auto sp = request.find(' ');
    // The text between the first two spaces, e.g. "GET /stream HTTP/1.0" gives "/stream".
    const std::string path = request.substr(sp + 1, request.find(' ', sp + 1) - sp - 1);
    if (path != plan_.path) {
        if (!plan_.servePlaylist)
            return;
        // A set playlistBody wins; otherwise a one-entry PLS points back at url().
        const std::string body = !plan_.playlistBody.empty()
                                     ? plan_.playlistBody
                                     : "[playlist]\r\nNumberOfEntries=1\r\nFile1=" + url() + "\r\nTitle1=Test\r\n";
        const std::string reply = "HTTP/1.0 200 OK\r\nContent-Type: audio/x-scpls\r\nContent-Length: " +
                                  std::to_string(body.size()) + "\r\n\r\n" + body;
        sendAll(fd, reply.data(), reply.size());
        return;
    }
    // Lower-casing makes the header match case-insensitive, so "Icy-MetaData: 1" counts too.
    std::string lower = request;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool icy = lower.find("icy-metadata: 1") != std::string::npos;
    // Only stream requests update this, so it reflects the latest one.
    sawIcy_ = icy;
    std::string head = "HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\nicy-name: Korvex test\r\n";
    if (icy)
        head += "icy-metaint: " + std::to_string(plan_.metaint) + "\r\n";
    head += "\r\n";
    if (!sendAll(fd, head.data(), head.size()))
        return;
    const auto start = std::chrono::steady_clock::now();
    std::size_t sent = 0;
    int block = 0;
    bool stalled = false;
    while (!quit_ && sent < plan_.audio.size()) {
        // The flag stays set, so the pause happens at most once.
        if (!stalled && plan_.stallAtByte >= 0 && sent >= static_cast<std::size_t>(plan_.stallAtByte)) {
            stalled = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(plan_.stallMs));
        }
        // Pace: the burst, then bytesPerSecond (a stall is caught up afterwards).
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // With the defaults, 48000 bytes may go out at once and 16000 more each second, e.g. 56000
        // after 0.5 s.
        const double allowed = plan_.burstBytes + elapsed * plan_.bytesPerSecond +
                               (stalled ? 0.0 : 0.0);
        if (static_cast<double>(sent) >= allowed) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        // With ICY, a chunk ends at the next metaint boundary: metaint 16000 and sent 15500 give n
        // = 500.
        std::size_t n = std::min<std::size_t>(1000, plan_.audio.size() - sent);
        if (icy)
            n = std::min<std::size_t>(n, plan_.metaint - sent % plan_.metaint);
        if (!sendAll(fd, plan_.audio.data() + sent, n))
            return;
        sent += n;
        // block counts completed intervals from 0 and is the key into plan_.metadata.
        if (icy && sent % plan_.metaint == 0) {
            std::string text;
            auto it = plan_.metadata.find(block++);
            if (it != plan_.metadata.end())
                text = it->second;
            // The length byte counts 16-byte units and the text is zero-padded: 20 characters give
            // 2 units and a 33-byte block, while no text gives a single zero byte.
            const std::size_t blocks = (text.size() + 15) / 16;
            std::string meta(1 + blocks * 16, '\0');
            meta[0] = static_cast<char>(blocks);
            std::memcpy(meta.data() + 1, text.data(), text.size());
            if (!sendAll(fd, meta.data(), meta.size()))
                return;
        }
    }
}

} // namespace korvex::test
