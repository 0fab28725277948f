#include "wayhub/Session.h"
#include "zorvik/base/ErrorText.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <thread>
#include <utility>

#include "wayhub/SessionPool.h"
#include "wayhub/SocketIo.h"

namespace wayhub {

namespace {

constexpr int kWaitMilliseconds = 1000;
// The rest of a message that came in part must follow within this time;
// otherwise what came is handled as the whole message (and so refused as
// malformed) instead of holding the session until its life is over.
constexpr int kRestWaitMilliseconds = 500;

}  // namespace

CSession::CSession(CSessionPool& pool, const SessionTexts& texts) : pool_(pool), texts_(texts), id_(pool.Add(this)) {}

CSession::~CSession() { pool_.Remove(id_); }

int CSession::Open(int socket, const std::string& peerAddress, std::uint16_t peerPort) {
    socket_ = socket;
    peerAddress_ = peerAddress;
    peerPort_ = peerPort;
    try {
        pool_.StartThread(id_, [this] { Run(); });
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
    close(socket_);
    CSessionPool& pool = pool_;
    const std::int32_t id = id_;
    delete this;
    pool.RetireThread(id);
}

void CSession::Serve() {
    const auto start = std::chrono::steady_clock::now();
    const auto life = pool_.SessionLife();
    std::array<std::uint8_t, kMaxMessageSize> buffer{};
    std::size_t size = 0;
    for (;;) {
        if (quit_) {
            Print(texts_.quit);
            return;
        }
        if (std::chrono::steady_clock::now() - start > life) {
            Print(texts_.lifeOver);
            return;
        }
        pollfd watch{socket_, POLLIN, 0};
        const int ready = poll(&watch, 1, size > 0 ? kRestWaitMilliseconds : kWaitMilliseconds);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) {
            Print(texts_.waitError);
            return;
        }
        if (ready == 0 && size > 0) {
            // A stop drops a message still coming in instead of answering it.
            if (quit_) continue;
            // The rest did not follow: the message stands as it came.
            Handle(buffer.data(), std::exchange(size, 0));
            continue;
        }
        if (ready == 0) {
            Print(texts_.idle);
            continue;
        }
        const ssize_t got = recv(socket_, buffer.data() + size, buffer.size() - size, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        heard_ = true;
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
    SendAll(socket_, reply);
    std::this_thread::sleep_for(pause);
    quit_ = true;
}

void CSession::Print(const char* text) const {
    if (text == nullptr) return;
    std::fputs(text, stdout);
    std::fflush(stdout);
}

}  // namespace wayhub
