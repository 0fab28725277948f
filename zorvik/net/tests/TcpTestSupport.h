#pragma once
// Helpers of the TCP tests: waiting on conditions with a deadline, a raw
// peer connection that speaks frames byte by byte, a server on a free port
// of 127.0.0.1, and counts of the process's threads and open files.

#include "zorvik/net/NetPacket.h"
#include "zorvik/net/NetRequestHandler.h"
#include "zorvik/net/NetTCPServer.h"
#include "testsupport/Wait.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace TcpTest {

using namespace std::chrono_literals;

// The shared wait with the TCP tests' shorter default limit.
inline bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = 5000ms) {
    return Marlune::Test::WaitUntil(condition, limit);
}

int CountThreads();
int CountOpenFiles();

// A socket listening on a free port of 127.0.0.1 (the port in `port`), or
// -1; the caller closes it.
int ListenOnFreePort(int& port, int backlog = 8);

struct RawFrame {
    int32_t number = 0;
    std::string text;   // part 1, UTF-8
    std::string bytes;  // part 1 as it came
};

// A request frame whose body has FunNo `name` and one field Value.
std::string RequestFrame(int32_t number, const std::string& name, const std::string& value);
// The body text CEchoHandler answers such a request with.
std::string EchoAnswer(const std::string& name, const std::string& value);

// A peer connection driven byte by byte.
class CRawPeer {
public:
    // `receiveBuffer` > 0: the socket's receive buffer (a peer slow to read).
    explicit CRawPeer(int port, int receiveBuffer = 0);
    // Adopts a connected socket.
    explicit CRawPeer(int socket, bool adopt);
    ~CRawPeer();

    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    bool Send(const std::string& bytes);
    void ShutdownWrite();
    // The next whole frame, or nothing when none came within `limit`.
    std::optional<RawFrame> ReadFrame(std::chrono::milliseconds limit = 5000ms);
    // True when the server closed the connection within `limit`.
    bool WaitClosed(std::chrono::milliseconds limit = 5000ms);
    // True when the server closed the connection within `limit` with a
    // normal close (the end of the stream), not with a reset; bytes still
    // arriving first are read and dropped.
    bool WaitNormalClose(std::chrono::milliseconds limit = 5000ms);

private:
    bool ReadExact(size_t n, std::string& out, std::chrono::steady_clock::time_point deadline);
    int fd_ = -1;
};

// Answers each request with FunNo copied and the request's Value, through
// the writer pool or with SendReplyNow.
class CEchoHandler : public Zorvik::INetRequestHandler {
public:
    enum class Mode { WriterPool, ReplyNow };
    explicit CEchoHandler(Mode mode = Mode::WriterPool) : mode_(mode) {}
    void OnRequest(Zorvik::CNetTCPServer& server, Zorvik::CNetPacket& packet) override;
    std::atomic<int> Requests{0};
    std::atomic<int> ReplyNowFailures{0};

private:
    Mode mode_;
};

// A started server on a free port of 127.0.0.1.
std::unique_ptr<Zorvik::CNetTCPServer> StartServer(Zorvik::INetRequestHandler* handler, int readLimitMs = 10000,
                                                   Zorvik::CLog* log = nullptr, int sendLimitMs = 10000);

}  // namespace TcpTest
