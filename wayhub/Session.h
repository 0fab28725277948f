#ifndef WAYHUB_SESSION_H
#define WAYHUB_SESSION_H

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "WireFormat.h"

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
    void Quit() { m_quit = true; }
    // Any thread: true when the session began before `time` and has
    // received no byte since.
    bool IsSilentSince(std::chrono::steady_clock::time_point time) const { return !m_heard.load() && m_made < time; }

protected:
    // Session thread: handles one whole message, sending at most one reply.
    virtual void HandleMessage(const std::uint8_t* data, std::size_t size) = 0;

    // Session thread: sends the reply, waits the pause so the peer can read
    // it, then lets the session end.
    void Reply(const Bytes& reply, std::chrono::milliseconds pause);

    const std::string& PeerAddress() const { return m_peerAddress; }

private:
    void Run();
    void Serve();
    // Session thread: one message to the port's handler, on a copy of its own.
    void Handle(const std::uint8_t* data, std::size_t size);
    void Print(const char* text) const;

    CSessionPool& m_pool;
    const SessionTexts m_texts;
    const std::int32_t m_id;
    int m_socket = -1;
    std::string m_peerAddress;
    std::uint16_t m_peerPort = 0;
    std::atomic<bool> m_quit{false};
    const std::chrono::steady_clock::time_point m_made = std::chrono::steady_clock::now();
    std::atomic<bool> m_heard{false};
};

}  // namespace wayhub

#endif
