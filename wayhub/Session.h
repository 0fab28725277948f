#ifndef WAYHUB_SESSION_H
#define WAYHUB_SESSION_H

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "wayhub/WireFormat.h"

namespace wayhub {

class CSessionPool;

// Console lines a session prints; a null text is not printed.
struct SessionTexts {
    const char* quit;       // left because it was told to quit
    const char* lifeOver;   // left because its life is over
    const char* waitError;  // waiting for data failed
    const char* idle;       // a second passed without data
};

// One accepted connection with its own thread: collects each message up to
// its announced length (as long as its segments follow one another closely),
// hands it to the port's handler and ends a short
// time after a reply, when the peer closes, or when its life is over. The
// object belongs to its thread, which deletes it.
class CSession {
public:
    // Accept thread: the session enters the pool.
    CSession(CSessionPool& pool, const SessionTexts& texts);
    virtual ~CSession();
    CSession(const CSession&) = delete;
    CSession& operator=(const CSession&) = delete;

    // Accept thread: takes the connection and starts the session thread;
    // -1 when the thread cannot be started (the caller then closes the
    // connection and deletes the session).
    int Open(int socket, const std::string& peerAddress, std::uint16_t peerPort);

    // Any thread: the session ends at its next loop check.
    void Quit() { quit_ = true; }
    // Any thread: true when the session began before `time` and has
    // received no byte since.
    bool IsSilentSince(std::chrono::steady_clock::time_point time) const { return !heard_.load() && made_ < time; }

protected:
    // Session thread: handles one whole message, sending at most one reply.
    virtual void HandleMessage(const std::uint8_t* data, std::size_t size) = 0;

    // Session thread: sends the reply, waits the pause so the peer can read
    // it, then lets the session end.
    void Reply(const Bytes& reply, std::chrono::milliseconds pause);

    const std::string& PeerAddress() const { return peerAddress_; }

private:
    void Run();
    void Serve();
    // Session thread: one message to the port's handler, on a copy of its own.
    void Handle(const std::uint8_t* data, std::size_t size);
    void Print(const char* text) const;

    CSessionPool& pool_;
    const SessionTexts texts_;
    const std::int32_t id_;
    int socket_ = -1;
    std::string peerAddress_;
    std::uint16_t peerPort_ = 0;
    std::atomic<bool> quit_{false};
    const std::chrono::steady_clock::time_point made_ = std::chrono::steady_clock::now();
    std::atomic<bool> heard_{false};
};

}  // namespace wayhub

#endif
