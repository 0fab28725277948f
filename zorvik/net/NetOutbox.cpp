/*
 * Sends frames in order over a socket that may take only part of them. Send tries the socket only
 * when nothing is queued and otherwise appends through Push; Flush later goes on from the head.
 * offset_ is what the head frame has already sent, while bytes_ is what the whole queue still
 * owes, so Flush moves both by the same amount.
 */
#include "zorvik/net/NetOutbox.h"

#include "zorvik/net/Socket.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace Zorvik {
namespace {

// Frames a queue may have held and still keep its blocks when it empties.
constexpr size_t kKeptEntries = 8;

}  // namespace

void CNetOutbox::Push(std::string frame, size_t offset, std::chrono::milliseconds limit, Clock::time_point now) {
    if (offset >= frame.size()) return;
    if (frames_.empty()) {
        offset_ = offset;
        headDeadline_ = now + limit;
        bytes_ += frame.size() - offset;
    } else {
        // Only the head has an offset, so a later frame sheds its sent bytes here: 100 bytes from
        // offset 30 are queued as 70.
        frame.erase(0, offset);
        bytes_ += frame.size();
    }
    frames_.push_back(Entry{std::move(frame), limit});
    peak_ = std::max(peak_, frames_.size());
}

long CNetOutbox::SendSome(int socket, const char* data, size_t size, SendFlow flow) {
    // MSG_NOSIGNAL: a peer that has gone must not end the process.
    const int flags = MSG_NOSIGNAL | MSG_DONTWAIT | (flow == SendFlow::MoreFollows ? MSG_MORE : 0);
    long sent = 0;
    while (static_cast<size_t>(sent) < size) {
        size_t want = std::min(size - static_cast<size_t>(sent), CSocket::kChunk);
        ssize_t put = ::send(socket, data + sent, want, flags);
        if (put < 0) {
            if (errno == EINTR) continue;
            // A full socket buffer is no failure: the count so far, perhaps 0, goes back and the
            // caller keeps the rest.
            if (errno == EAGAIN || errno == EWOULDBLOCK) break;
            return CSocket::kConnectionFailure;
        }
        if (put == 0) break;
        sent += put;
    }
    return sent;
}

long CNetOutbox::Send(int socket, std::string& frame, std::chrono::milliseconds limit, Clock::time_point now,
                      SendFlow flow) {
    if (!frames_.empty()) {
        Push(std::move(frame), 0, limit, now);
        return 0;
    }
    const long sent = SendSome(socket, frame.data(), frame.size(), flow);
    if (sent == CSocket::kConnectionFailure) return sent;
    // With 600 of 1000 bytes taken, the frame becomes the head with offset_ 600 and bytes_ 400,
    // and 600 is returned.
    if (static_cast<size_t>(sent) < frame.size()) Push(std::move(frame), static_cast<size_t>(sent), limit, now);
    return sent;
}

long CNetOutbox::Flush(int socket, Clock::time_point now) {
    long sent = 0;
    while (!frames_.empty()) {
        Entry& head = frames_.front();
        const long put = SendSome(socket, head.Bytes.data() + offset_, head.Bytes.size() - offset_);
        if (put == CSocket::kConnectionFailure) return put;
        offset_ += static_cast<size_t>(put);
        bytes_ -= static_cast<size_t>(put);
        sent += put;
        // The socket is full for now. The head's deadline stays as it was, so a peer taking a few
        // bytes at a time gains no extra time.
        if (offset_ < head.Bytes.size()) break;
        frames_.pop_front();
        offset_ = 0;
        // The next frame's limit starts now, so its time behind others does not count against it.
        if (!frames_.empty()) headDeadline_ = now + frames_.front().Limit;
    }
    // A queue that grew long gives its blocks back; a short one keeps its
    // block (a new deque allocates one anyway).
    if (frames_.empty() && peak_ > kKeptEntries) {
        frames_ = {};
        peak_ = 0;
    }
    return sent;
}

void CNetOutbox::Clear() {
    frames_ = {};
    peak_ = 0;
    offset_ = 0;
    bytes_ = 0;
}

std::optional<CNetOutbox::Clock::time_point> CNetOutbox::Deadline() const {
    if (frames_.empty()) return std::nullopt;
    return headDeadline_;
}

}  // namespace Zorvik
