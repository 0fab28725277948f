#pragma once
// A client-side TCP connection.
//
// Used by one thread at a time.

#include "zorvik/net/Socket.h"

#include <atomic>
#include <mutex>
#include <string>

namespace Zorvik {

class CTCPSocket : public CSocket {
public:
    static constexpr size_t kMaxHostLength = 39;

    // `create`: make the TCP socket now; otherwise Connect makes it.
    explicit CTCPSocket(bool create);
    // Adopts an existing socket.
    explicit CTCPSocket(int socket);

    // Connects to host:port (dotted IPv4 or a host name of at most 39
    // bytes) without blocking longer than `limitMs`; the socket is left
    // non-blocking. True when connected (also when it already was).
    bool Connect(const std::string& host, int port, int limitMs = kTimeLimitMs);
    // Closes the socket; the next Connect makes a new one.
    void Disconnect();
    bool IsConnected() const { return connected_ && IsValid(); }

    // Owner, before use: a flag that, once set from any thread, cuts a
    // Connect or an exchange in progress short within kCancelSliceMs (the
    // waits then run in slices of that length). Null: no cancelling.
    static constexpr int kCancelSliceMs = 50;
    void SetCancel(const std::atomic<bool>* cancel) { cancel_ = cancel; }
    bool IsCancelled() const { return cancel_ != nullptr && cancel_->load(); }

protected:
    // One wait of at most leftMs: a slice of it when it can be cancelled.
    int SliceMs(int leftMs) const { return cancel_ != nullptr && leftMs > kCancelSliceMs ? kCancelSliceMs : leftMs; }

    bool connected_ = false;
    const std::atomic<bool>* cancel_ = nullptr;
    std::mutex lock_;
};

}  // namespace Zorvik
