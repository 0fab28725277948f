#include "wayhub/Listener.h"
#include "zorvik/base/ErrorText.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "wayhub/Session.h"
#include "wayhub/SessionPool.h"

namespace wayhub {

namespace {

constexpr std::chrono::milliseconds kFullPoolPause{200};

void ReuseAddress(int socket) {
    const int on = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
}

// Replies leave at once instead of waiting for the peer's acknowledgement of
// the previous one (only slower without it).
void NoDelay(int socket) {
    const int on = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

}  // namespace

CListener::CListener(CSessionPool& pool) : pool_(pool) {}

CListener::~CListener() { Close(); }

int CListener::Listen(std::uint16_t port) {
    socket_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket_ < 0) return -1;
    ReuseAddress(socket_);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    if (bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(socket_, kBacklog) != 0) {
        close(socket_);
        socket_ = -1;
        return -1;
    }
    running_ = true;
    try {
        thread_ = std::thread([this] { AcceptLoop(); });
    } catch (...) {
        Zorvik::ReportFailure("Wayhub: CListener::Listen", Zorvik::CurrentExceptionText());
        running_ = false;
        return -1;
    }
    return 0;
}

void CListener::Close() {
    {
        std::lock_guard lock(pauseMutex_);
        running_ = false;
    }
    pauseEnded_.notify_all();
    // Shutting the socket down wakes an accept that is blocked on it; it is
    // closed only after the accept thread has gone, so its number cannot be
    // reused under that thread.
    if (socket_ >= 0) shutdown(socket_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    if (socket_ >= 0) close(socket_);
    socket_ = -1;
}

void CListener::AcceptLoop() {
    while (running_) {
        pool_.JoinRetiredThreads();
        // A full pool leaves new connections waiting in the listen backlog;
        // sessions that have said nothing for a while give their places up.
        if (pool_.IsFull()) {
            pool_.QuitSilent();
            Pause(kFullPoolPause);
            continue;
        }
        AcceptOne();
    }
}

void CListener::AcceptOne() {
    sockaddr_in peer{};
    socklen_t peerLength = sizeof peer;
    const int connection = accept4(socket_, reinterpret_cast<sockaddr*>(&peer), &peerLength, SOCK_CLOEXEC);
    if (connection < 0) {
        // Out of descriptors or memory: try again later instead of spinning.
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) Pause(kFullPoolPause);
        return;
    }
    ReuseAddress(connection);
    NoDelay(connection);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
    CSession* session = nullptr;
    try {
        session = pool_.MakeSession();
    } catch (...) {
        Zorvik::ReportFailure("Wayhub: CListener::AcceptOne", Zorvik::CurrentExceptionText());
        close(connection);  // out of memory: the peer may try again
        Pause(kFullPoolPause);
        return;
    }
    if (session->Open(connection, text, ntohs(peer.sin_port)) != 0) {
        std::fputs("CClientSession::Open:create thread err\n", stdout);
        std::fflush(stdout);
        close(connection);
        delete session;
    }
}

void CListener::Pause(std::chrono::milliseconds time) {
    std::unique_lock lock(pauseMutex_);
    pauseEnded_.wait_for(lock, time, [this] { return !running_; });
}

}  // namespace wayhub
