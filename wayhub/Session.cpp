#include "Session.h"
#include "zorvik/base/ErrorText.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <thread>
#include <utility>

#include "SessionPool.h"
#include "SocketIo.h"

namespace wayhub {

namespace {

constexpr int kWaitMilliseconds = 1000;
// The rest of a message that came in part must follow within this time;
// otherwise what came is handled as the whole message (and so refused as
// malformed) instead of holding the session until its life is over.
constexpr int kRestWaitMilliseconds = 500;

}  // namespace

CSession::CSession(CSessionPool& pool, const SessionTexts& texts)
    : m_pool(pool), m_texts(texts), m_id(pool.Add(this)) {}

CSession::~CSession() { m_pool.Remove(m_id); }

int CSession::Open(int socket, const std::string& peerAddress, std::uint16_t peerPort) {
    m_socket = socket;
    m_peerAddress = peerAddress;
    m_peerPort = peerPort;
    try {
        m_pool.StartThread(m_id, [this] { Run(); });
    } catch (...) {
        Zorvik::ReportFailure("Wayhub: CSession::Open", Zorvik::CurrentExceptionText());
        return -1;
    }
    return 0;
}

void CSession::Run() {
    try {
        Serve();
    } catch (...) {
        Zorvik::ReportFailure("Wayhub: CSession::Run", Zorvik::CurrentExceptionText());
        // Out of memory: this connection ends, the library goes on.
    }
    close(m_socket);
    CSessionPool& pool = m_pool;
    const std::int32_t id = m_id;
    delete this;
    pool.RetireThread(id);
}

void CSession::Serve() {
    const auto start = std::chrono::steady_clock::now();
    const auto life = m_pool.SessionLife();
    std::array<std::uint8_t, kMaxMessageSize> buffer{};
    std::size_t size = 0;
    for (;;) {
        if (m_quit) {
            Print(m_texts.quit);
            return;
        }
        if (std::chrono::steady_clock::now() - start > life) {
            Print(m_texts.lifeOver);
            return;
        }
        pollfd watch{m_socket, POLLIN, 0};
        const int ready = poll(&watch, 1, size > 0 ? kRestWaitMilliseconds : kWaitMilliseconds);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) {
            Print(m_texts.waitError);
            return;
        }
        if (ready == 0 && size > 0) {
            // A stop drops a message still coming in instead of answering it.
            if (m_quit) continue;
            // The rest did not follow: the message stands as it came.
            Handle(buffer.data(), std::exchange(size, 0));
            continue;
        }
        if (ready == 0) {
            Print(m_texts.idle);
            continue;
        }
        const ssize_t got = recv(m_socket, buffer.data() + size, buffer.size() - size, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        m_heard = true;
        // A message may arrive in several segments: collect it whole.
        size += static_cast<std::size_t>(got);
        if (IsMessageReady(buffer.data(), size)) Handle(buffer.data(), std::exchange(size, 0));
    }
}

void CSession::Handle(const std::uint8_t* data, std::size_t size) {
    const Bytes message(data, data + size);
    try {
        HandleMessage(message.data(), message.size());
    } catch (...) {
        Zorvik::ReportFailure("Wayhub: CSession::Serve", Zorvik::CurrentExceptionText());
        // A failing callback costs this message its reply, not the session.
    }
}

void CSession::Reply(const Bytes& reply, std::chrono::milliseconds pause) {
    SendAll(m_socket, reply);
    std::this_thread::sleep_for(pause);
    m_quit = true;
}

void CSession::Print(const char* text) const {
    if (text == nullptr) return;
    std::fputs(text, stdout);
    std::fflush(stdout);
}

}  // namespace wayhub
