/*
 * Serves a fixed frame from several independent epoll loops on one port. The constructor builds
 * the answer, sets up the loops and only then starts their threads; from there on each loop's
 * connections belong to its own thread, so no locks are needed. In a loop, Run dispatches events:
 * Accept registers connections, Read collects bytes and queues an answer per whole frame, and
 * Flush sends what the socket takes. Writing to wake_ ends every loop, after which the destructor
 * joins the threads and closes what they left open.
 */
#include "EpollServer.h"

#include "zorvik/net/NetWire.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <exception>
#include <string_view>

namespace Bench {

CEpollServer::CEpollServer(const Zorvik::CPack& answer) {
    Zorvik::CPack copy = answer;
    answer_ = Zorvik::NetWire::BuildFrame(1, copy);
    // Every loop watches it; it stays readable once written, so all end.
    wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // The first loop binds port 0 and stores the port it was given in port_; the later ones bind
    // that same port, which SO_REUSEPORT permits. If one fails, the server runs with the loops
    // made so far.
    for (unsigned i = 0; i < cores; ++i)
        if (!AddLoop()) break;
    // The threads hold references to elements of loops_, so they start only when the vector is
    // complete; a later push_back could move the elements.
    for (auto& loop : loops_) loop->thread = std::thread([this, &loop] { Run(*loop); });
}

CEpollServer::~CEpollServer() {
    const uint64_t one = 1;
    // Without the wake-up the loops would never end.
    if (::write(wake_, &one, sizeof one) < 0) std::terminate();
    for (auto& loop : loops_) {
        loop->thread.join();
        for (auto& [fd, connection] : loop->connections) ::close(fd);
        ::close(loop->listen);
        ::close(loop->epoll);
    }
    ::close(wake_);
}

bool CEpollServer::AddLoop() {
    auto loop = std::make_unique<Loop>();
    loop->listen = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(loop->listen, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port_));
    socklen_t length = sizeof a;
    if (::bind(loop->listen, reinterpret_cast<sockaddr*>(&a), sizeof a) < 0 || ::listen(loop->listen, 512) < 0 ||
        ::getsockname(loop->listen, reinterpret_cast<sockaddr*>(&a), &length) < 0) {
        ::close(loop->listen);
        return false;
    }
    port_ = ntohs(a.sin_port);
    loop->epoll = ::epoll_create1(EPOLL_CLOEXEC);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = loop->listen;
    ::epoll_ctl(loop->epoll, EPOLL_CTL_ADD, loop->listen, &event);
    event.data.fd = wake_;
    ::epoll_ctl(loop->epoll, EPOLL_CTL_ADD, wake_, &event);
    loops_.push_back(std::move(loop));
    return true;
}

void CEpollServer::Run(Loop& loop) {
    epoll_event events[64];
    for (;;) {
        const int ready = ::epoll_wait(loop.epoll, events, 64, -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return;
        for (int i = 0; i < ready; ++i) {
            const int fd = events[i].data.fd;
            // Returns without draining the remaining events; the destructor closes the connections
            // still in the map.
            if (fd == wake_) return;
            if (fd == loop.listen) {
                Accept(loop);
                continue;
            }
            auto found = loop.connections.find(fd);
            if (found == loop.connections.end()) continue;
            bool open = (events[i].events & (EPOLLERR | EPOLLHUP)) == 0;
            if (open && (events[i].events & EPOLLIN)) open = Read(loop, fd, found->second);
            if (open && (events[i].events & EPOLLOUT)) open = Flush(loop, fd, found->second);
            if (!open) Close(loop, fd);
        }
    }
}

// Accepts until accept4 fails, normally because no connection is waiting. The map entry made for
// each one is what lets Run recognise its events.
void CEpollServer::Accept(Loop& loop) {
    for (;;) {
        const int fd = ::accept4(loop.listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = fd;
        ::epoll_ctl(loop.epoll, EPOLL_CTL_ADD, fd, &event);
        loop.connections[fd];
    }
}

// Frames may arrive split or several at once, so the bytes gather in connection.in and only whole
// frames are answered. With three and a half frames buffered, three answers are queued, used ends
// after the third, and the half stays for the next call. A header that does not parse closes the
// connection.
bool CEpollServer::Read(Loop& loop, int fd, Connection& connection) {
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got == 0) return false;
        if (got < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) break;
            return false;
        }
        connection.in.append(buffer, static_cast<size_t>(got));
        if (static_cast<size_t>(got) < sizeof buffer) break;  // emptied: no second call to learn it
    }
    size_t used = 0;
    while (connection.in.size() - used >= Zorvik::NetWire::kHeaderSize) {
        Zorvik::FrameHeader header;
        const std::string_view bytes(connection.in.data() + used, Zorvik::NetWire::kHeaderSize);
        if (!Zorvik::NetWire::ParseHeader(bytes, header)) return false;
        const size_t whole = Zorvik::NetWire::kHeaderSize + static_cast<size_t>(header.BodySize());
        if (connection.in.size() - used < whole) break;
        connection.out += answer_;
        used += whole;
    }
    connection.in.erase(0, used);
    return Flush(loop, fd, connection);
}

bool CEpollServer::Flush(Loop& loop, int fd, Connection& connection) {
    while (!connection.out.empty()) {
        const ssize_t sent = ::send(fd, connection.out.data(), connection.out.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (sent <= 0) return false;
        connection.out.erase(0, static_cast<size_t>(sent));
    }
    // Watched for room only while bytes wait.
    const bool wantRoom = !connection.out.empty();
    // epoll is level-triggered here: a socket with room would report EPOLLOUT on every wait and
    // keep the loop spinning. The remembered state saves an epoll_ctl call when nothing changes.
    if (wantRoom == connection.watchingRoom) return true;
    connection.watchingRoom = wantRoom;
    epoll_event event{};
    event.events = wantRoom ? EPOLLIN | EPOLLOUT : EPOLLIN;
    event.data.fd = fd;
    ::epoll_ctl(loop.epoll, EPOLL_CTL_MOD, fd, &event);
    return true;
}

// Erasing destroys the Connection, so no reference to it may be used afterwards; Run calls this as
// its last step for an event.
void CEpollServer::Close(Loop& loop, int fd) {
    ::epoll_ctl(loop.epoll, EPOLL_CTL_DEL, fd, nullptr);
    ::close(fd);
    loop.connections.erase(fd);
}

}  // namespace Bench
