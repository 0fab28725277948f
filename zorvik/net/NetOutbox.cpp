#include "zorvik/net/NetOutbox.h"

#include "zorvik/net/Socket.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace Zorvik {

void CNetOutbox::Push(std::string frame, size_t offset, std::chrono::milliseconds limit, Clock::time_point now) {
    if (offset >= frame.size()) return;
    if (Frames_.empty()) {
        Offset_ = offset;
        HeadDeadline_ = now + limit;
        Bytes_ += frame.size() - offset;
    } else {
        frame.erase(0, offset);
        Bytes_ += frame.size();
    }
    Frames_.push_back(Entry{std::move(frame), limit});
}

long CNetOutbox::Flush(int socket, Clock::time_point now) {
    long sent = 0;
    while (!Frames_.empty()) {
        Entry& head = Frames_.front();
        size_t want = std::min(head.Bytes.size() - Offset_, CSocket::kChunk);
        // MSG_NOSIGNAL: a peer that has gone must not end the process.
        ssize_t put = ::send(socket, head.Bytes.data() + Offset_, want, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (put < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) break;
            return CSocket::kConnectionFailure;
        }
        if (put == 0) break;
        Offset_ += static_cast<size_t>(put);
        Bytes_ -= static_cast<size_t>(put);
        sent += put;
        if (Offset_ < head.Bytes.size()) continue;
        Frames_.pop_front();
        Offset_ = 0;
        if (!Frames_.empty()) HeadDeadline_ = now + Frames_.front().Limit;
    }
    if (Frames_.empty()) Frames_ = {};  // gives the queue's blocks back
    return sent;
}

void CNetOutbox::Clear() {
    Frames_ = {};
    Offset_ = 0;
    Bytes_ = 0;
}

std::optional<CNetOutbox::Clock::time_point> CNetOutbox::Deadline() const {
    if (Frames_.empty()) return std::nullopt;
    return HeadDeadline_;
}

}  // namespace Zorvik
