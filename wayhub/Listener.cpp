#include "Listener.h"
#include "zorvik/base/ErrorText.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "Session.h"
#include "SessionPool.h"

namespace wayhub {

namespace {

constexpr std::chrono::milliseconds kFullPoolPause{200};

void ReuseAddress(int socket) {
    const int on = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
}

}  // namespace

CListener::CListener(CSessionPool& pool) : m_pool(pool) {}

CListener::~CListener() { Close(); }

int CListener::Listen(std::uint16_t port) {
    m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_socket < 0) return -1;
    ReuseAddress(m_socket);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    if (bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(m_socket, kBacklog) != 0) {
        close(m_socket);
        m_socket = -1;
        return -1;
    }
    m_running = true;
    try {
        m_thread = std::thread([this] { AcceptLoop(); });
    } catch (...) {
        Zorvik::ReportFailure("Wayhub: CListener::Listen", Zorvik::CurrentExceptionText());
        m_running = false;
        return -1;
    }
    return 0;
}

void CListener::Close() {
    {
        std::lock_guard lock(m_pauseMutex);
        m_running = false;
    }
    m_pauseEnded.notify_all();
    // Shutting the socket down wakes an accept that is blocked on it; it is
    // closed only after the accept thread has gone, so its number cannot be
    // reused under that thread.
    if (m_socket >= 0) shutdown(m_socket, SHUT_RDWR);
    if (m_thread.joinable()) m_thread.join();
    if (m_socket >= 0) close(m_socket);
    m_socket = -1;
}

void CListener::AcceptLoop() {
    while (m_running) {
        m_pool.JoinRetiredThreads();
        // A full pool leaves new connections waiting in the listen backlog;
        // sessions that have said nothing for a while give their places up.
        if (m_pool.IsFull()) {
            m_pool.QuitSilent();
            Pause(kFullPoolPause);
            continue;
        }
        AcceptOne();
    }
}

void CListener::AcceptOne() {
    sockaddr_in peer{};
    socklen_t peerLength = sizeof peer;
    const int connection = accept4(m_socket, reinterpret_cast<sockaddr*>(&peer), &peerLength, SOCK_CLOEXEC);
    if (connection < 0) {
        // Out of descriptors or memory: try again later instead of spinning.
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) Pause(kFullPoolPause);
        return;
    }
    ReuseAddress(connection);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
    CSession* session = nullptr;
    try {
        session = m_pool.MakeSession();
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
    std::unique_lock lock(m_pauseMutex);
    m_pauseEnded.wait_for(lock, time, [this] { return !m_running; });
}

}  // namespace wayhub
