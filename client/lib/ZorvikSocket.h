#pragma once
// Base of the client's sockets: a POSIX socket handle with its last send and
// receive times. Not thread-safe: one thread uses a socket at a time.

#include <cstdint>
#include <string>

namespace Client::Lib {

// Milliseconds of a monotonic clock.
uint64_t TickCount();

class TZorvikSocket {
public:
    TZorvikSocket();
    virtual ~TZorvikSocket();
    TZorvikSocket(const TZorvikSocket&) = delete;
    TZorvikSocket& operator=(const TZorvikSocket&) = delete;

    // Shuts both directions down and closes; Handle becomes -1.
    virtual void Close();
    bool IsOpen() const { return handle_ != -1; }
    int Handle() const { return handle_; }

    bool SetNonBlocking(bool flag);
    bool SetRecvBufferSize(int bytes);
    bool SetSendBufferSize(int bytes);

    uint64_t LastRecvTick() const { return lastRecvTick_; }
    uint64_t LastSendTick() const { return lastSendTick_; }
    // The last failure, naming the call that failed ("connect 10.0.0.1:18000: ...").
    const std::string& LastError() const { return lastError_; }

protected:
    friend class TZorvikTCPServerSocket;  // hands accepted sockets over

    // Takes over handle; the current socket, if any, is closed first.
    void Adopt(int handle);
    void SetError(const std::string& call, int err);

    uint64_t lastRecvTick_;
    uint64_t lastSendTick_;
    std::string lastError_;

private:
    int handle_ = -1;
};

}  // namespace Client::Lib
