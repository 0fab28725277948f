#pragma once
// A non-blocking IPv4 stream socket with time-limited sends and receives.
// A send error, a receive error or the peer's close closes the socket, so the
// owner sees !IsOpen() and connects anew instead of reusing a dead connection.

#include "client/lib/ZorvikSocket.h"

#include <string>

namespace Client::Lib {

class TZorvikTCPSocket : public TZorvikSocket {
public:
    // Results of the count-returning calls besides a byte count.
    static constexpr int kClosed = -1;   // the socket is not open
    static constexpr int kError = -2;    // the send or receive failed; the socket was closed
    static constexpr int kNothing = -3;  // nothing arrived in time (Recv only)
    static constexpr int kChunk = 8192;  // bytes per send or receive call
    static constexpr int kBufferSize = 16384;

    // Opens the socket, non-blocking, with 16 KiB buffers.
    TZorvikTCPSocket();

    // Wait at most ms for the socket to become readable / writable / connected
    // (writable or in error).
    void WaitReadable(int ms);
    void WaitWritable(int ms);
    void WaitConnect(int ms);

    // Bytes sent (short of length after the time-out), kClosed or kError.
    int SendBuffer(const char* data, size_t length, int ms);
    int SendLine(const std::string& text, int ms);
    // One receive, waiting up to ms when nothing is there yet: a byte count,
    // 0 when the peer closed (the socket is then closed), kClosed, kError or kNothing.
    int Recv(char* dest, size_t size, int ms);
    // Up to size bytes within ms into text; the count, or kClosed. Stops early
    // when the peer closes or the receive fails (the socket is then closed).
    int RecvBuffer(std::string& text, size_t size, int ms);
    // One line, CR LF included; its length, or kClosed. With maxBytes, at
    // most that many bytes are read (the line is then cut).
    int RecvLine(std::string& text, int ms, size_t maxBytes = 0);

protected:
    // Opens a fresh socket in place of a closed one.
    bool Reopen();
    // Waits for events (POLLIN/POLLOUT); the revents, 0 on time-out.
    int Wait(short events, int ms);
};

}  // namespace Client::Lib
