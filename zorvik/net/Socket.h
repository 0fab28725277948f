#pragma once
// A TCP/IPv4 socket handle with the library's exchange rules: receive exactly
// n bytes, send a whole buffer, each within a time limit. Sockets are
// non-blocking; a wait for data or for room is a poll, never a busy loop.
//
// Results follow the library's convention: a count of bytes, or
// kConnectionFailure when the connection has failed.
//
// Not thread-safe: one thread uses a socket at a time (the server's
// connections add their own locking, see CNetContext).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

struct in_addr;

namespace Zorvik {

class CSocket {
public:
    static constexpr int kNoSocket = -1;
    static constexpr int kConnectionFailure = -2;
    static constexpr int kTimeLimitMs = 10000;
    static constexpr size_t kChunk = 65536;

    // Creates a new TCP socket; a socket that cannot be created leaves the
    // handle at kNoSocket.
    CSocket();
    // Adopts `socket` (kNoSocket adopts nothing).
    explicit CSocket(int socket);
    virtual ~CSocket();

    CSocket(const CSocket&) = delete;
    CSocket& operator=(const CSocket&) = delete;

    bool IsValid() const { return socket_ != kNoSocket; }
    int GetSocket() const { return socket_; }
    int GetLastError() const { return lastError_; }
    uint32_t GetLastActivity() const { return lastActivity_.load(); }

    // Closes the handle; afterwards the object holds no socket.
    void Close();

    bool SetNonBlocking();
    bool SetBlocking();
    bool SetReuseAddr();
    // Keep-alive probes after 5 s idle, then every 5 s.
    bool SetKeepAlive();
    // Small frames leave at once instead of waiting for the acknowledgement
    // of the previous one (Nagle's delay): the answers to pipelined requests
    // would otherwise wait for the peer's delayed acknowledgement.
    bool SetNoDelay();
    // Closing resets the connection at once, discarding unsent data.
    bool SetLingerReset();

    // Receives exactly n bytes into `out` within the time limit; returns the
    // bytes received (fewer when the limit passed) or kConnectionFailure
    // (peer closed, or an error), after which the socket is closed.
    int RecvExact(size_t n, std::string& out, int limitMs = kTimeLimitMs);
    // Sends the whole buffer within the time limit; returns the bytes sent
    // (fewer when the limit passed) or kConnectionFailure, after which the
    // socket is closed.
    int SendAll(const char* data, size_t n, int limitMs = kTimeLimitMs);

    // The exchange rules on a bare handle; they never close it.
    static int RecvExactOn(int socket, size_t n, std::string& out, int limitMs);
    static int SendAllOn(int socket, const char* data, size_t n, int limitMs);

    static std::string AddressToText(const in_addr& address);
    // Milliseconds of a monotonic clock (wraps like a 32-bit tick counter).
    static uint32_t Tick();

protected:
    // Turns a boolean socket option on; false (with the error kept) when it failed.
    bool SetFlag(int level, int option);
    void Touch() { lastActivity_ = Tick(); }
    void SetError(int error) { lastError_ = error; }
    void Adopt(int socket);

    int socket_ = kNoSocket;
    int lastError_ = 0;
    std::atomic<uint32_t> lastActivity_{0};
};

}  // namespace Zorvik
