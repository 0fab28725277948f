/*
 * Owns one socket handle, with -1 meaning none, and sets its blocking mode and buffer sizes. Adopt
 * and Close replace or release the handle, and the destructor closes what is left.
 */
#include "client/lib/ZorvikSocket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace Client::Lib {

uint64_t TickCount() {
    using namespace std::chrono;
    // The steady clock ignores changes of the system time, so only differences between two ticks
    // mean anything.
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

TZorvikSocket::TZorvikSocket() : lastRecvTick_(TickCount()), lastSendTick_(lastRecvTick_) {}

TZorvikSocket::~TZorvikSocket() {
    if (handle_ != -1) {
        shutdown(handle_, SHUT_RDWR);
        ::close(handle_);
    }
}

void TZorvikSocket::Close() {
    if (handle_ == -1) return;
    shutdown(handle_, SHUT_RDWR);
    ::close(handle_);
    // Marks the handle as gone, so a second Close or the destructor cannot close a number the
    // system has since reused.
    handle_ = -1;
}

void TZorvikSocket::Adopt(int handle) {
    // The handle held so far is closed, not leaked.
    Close();
    handle_ = handle;
}

void TZorvikSocket::SetError(const std::string& call, int err) { lastError_ = call + ": " + std::strerror(err); }

bool TZorvikSocket::SetNonBlocking(bool flag) {
    if (handle_ == -1) return false;
    int flags = fcntl(handle_, F_GETFL, 0);
    if (flags == -1) return false;
    // Changes this one flag and keeps the others.
    flags = flag ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return fcntl(handle_, F_SETFL, flags) == 0;
}

bool TZorvikSocket::SetRecvBufferSize(int bytes) {
    return handle_ != -1 && setsockopt(handle_, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes) == 0;
}

bool TZorvikSocket::SetSendBufferSize(int bytes) {
    return handle_ != -1 && setsockopt(handle_, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes) == 0;
}

}  // namespace Client::Lib
