/*
 * Plays the service's side of a connection over loopback so that client code can be tested against
 * real sockets. One thread accepts connections and starts a further thread for each; that thread
 * reads a fixed-size header, then the body the header announces, records both under lock_ and
 * sends back what the handler returns. The blocking waits for incoming data use 50 ms polls, so a
 * raised stopping_ flag is noticed even when the peer is silent. Stop has to join the acceptor
 * before it collects the connection threads.
 */
#include "client/lib/tests/TestListener.h"

#include "client/lib/ZorvikPack.h"
#include "zorvik/net/Frame.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace ClientTest {
namespace {

// Reads exactly n bytes; false on close, error or stop.
bool ReadExactly(int fd, std::string& out, size_t n, const std::atomic<bool>& stopping) {
    // A count of 0 returns true at once with an empty string, which is how a frame without a body
    // passes.
    out.clear();
    char buf[65536];
    while (out.size() < n) {
        pollfd p{fd, POLLIN, 0};
        int rc = poll(&p, 1, 50);
        if (stopping) return false;
        if (rc <= 0) continue;
        // Asking for no more than the missing bytes leaves the start of the next frame in the
        // socket for the next call.
        ssize_t got = recv(fd, buf, std::min(sizeof buf, n - out.size()), 0);
        if (got <= 0) return false;
        out.append(buf, size_t(got));
    }
    return true;
}

}  // namespace

TestListener::TestListener(Handler handler, int port) : handler_(std::move(handler)) {
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(uint16_t(port));
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listenFd_, 16) != 0)
        throw std::runtime_error("bind/listen of the test listener failed");
    // With port 0 the system picks the port at bind, so the real number has to be read back before
    // Port() can report it.
    socklen_t len = sizeof addr;
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, because the loop uses listenFd_ as soon as it runs.
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

TestListener::~TestListener() { Stop(); }

void TestListener::Stop() {
    // The destructor calls Stop again after an explicit Stop; the exchange makes that second call
    // return before it joins a thread twice.
    if (stopping_.exchange(true)) return;
    // Once the acceptor has ended, no thread can be added to servers_ and nothing polls the socket
    // about to be closed.
    acceptor_.join();
    close(listenFd_);
    std::vector<std::thread> servers;
    {
        // The threads are moved out under the lock but joined without it: Serve needs lock_ to
        // record a frame, so joining while holding it could deadlock.
        std::lock_guard guard(lock_);
        servers.swap(servers_);
    }
    for (auto& t : servers) t.join();
}

void TestListener::AcceptLoop() {
    while (!stopping_) {
        pollfd p{listenFd_, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        ++connections_;
        std::lock_guard guard(lock_);
        servers_.emplace_back([this, fd] { Serve(fd); });
    }
}

void TestListener::Serve(int fd) {
    std::string header, body;
    while (ReadExactly(fd, header, Zorvik::FrameHeaderSize, stopping_)) {
        Zorvik::FrameHeader parsed;
        if (Zorvik::ParseFrameHeader(header, parsed) != Zorvik::HeaderCheck::Valid) {
            // After a bad header the start of the next frame is unknown, so the connection is
            // dropped instead of read further.
            ++badFrames_;
            break;
        }
        if (!ReadExactly(fd, body, size_t(parsed.BodySize()), stopping_)) break;
        ReceivedFrame frame{parsed.Number, body.substr(0, size_t(parsed.L1)),
                            body.substr(size_t(parsed.L1), size_t(parsed.L2))};
        {
            // The frame is recorded before its answer goes out, so a test that has received the
            // answer finds it in Frames().
            std::lock_guard guard(lock_);
            raw_ += header + body;
            frames_.push_back(frame);
        }
        // Called without lock_, so a handler may itself call Frames(). Handlers of different
        // connections can run at the same time.
        std::string reply = handler_ ? handler_(frame) : std::string();
        if (!reply.empty() && send(fd, reply.data(), reply.size(), MSG_NOSIGNAL) != ssize_t(reply.size())) break;
    }
    close(fd);  // the client sees the peer close, as after a service restart
}

std::vector<ReceivedFrame> TestListener::Frames() {
    std::lock_guard guard(lock_);
    return frames_;
}

std::string TestListener::RawBytes() {
    std::lock_guard guard(lock_);
    return raw_;
}

std::string TestListener::Answer(int64_t number, int errNo, const std::string& field, const std::string& value,
                                 const std::string& part2) {
    Client::Lib::TZorvikPack pack;
    pack.SetFunNo("TTest.Answer");
    if (!field.empty()) pack.SetFieldValue(1, field, value);
    std::string text = pack.GetText();
    // Put the answer code into its line as the service writes it.
    text.replace(text.find("<ErrNo>-1</ErrNo>"), 17, "<ErrNo>" + std::to_string(errNo) + "</ErrNo>");
    return Zorvik::EncodeFrame(number, text, part2);
}

}  // namespace ClientTest
