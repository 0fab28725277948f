#pragma once
// The service's own TCP client: one-way sends and request/answer exchanges
// in frames. Either it owns its connection (Connect), or it is bound to a
// connection the server accepted (an online user's alarm push), which it
// then reaches only through the connection object: a send after that
// connection closed fails instead of reaching whatever socket took its
// number, and it takes the connection's send lock.
//
// Used by one thread at a time.

#include "zorvik/net/TCPSocket.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace Zorvik {

class CNetContext;
class CPack;

class CTCPClient : public CTCPSocket {
public:
    // Without a socket: Connect makes one, or Bind attaches a connection.
    CTCPClient();
    // With a new TCP socket at once.
    static std::unique_ptr<CTCPClient> CreateWithSocket();
    // Closes its own socket; a bound connection is asked to close.
    ~CTCPClient() override;

    // Binds the client to a connection of the server.
    void Bind(std::shared_ptr<CNetContext> connection);
    const std::shared_ptr<CNetContext>& GetConnection() const { return connection_; }
    // The socket number, for log lines.
    int GetSocketNumber() const;

    // Sends `body` as one frame and does not wait. 1: sent whole; 0: cut
    // short (time limit); -2: connection failure. Anything but 1 closes the
    // connection (its byte stream is out of step).
    int Send(CPack& body);
    // Sends `body` as one frame and waits for the answer with the same frame
    // number, which replaces `body`. 1: answer loaded; 0: cut-short send, or
    // no answer within the time limit (from the start of the call); -2:
    // connection failure while sending. Anything but 1 closes the connection,
    // so a late answer can never be taken for the next request's; the next
    // Connect makes a new one. Only for a client with its own connection.
    // A cancel flag (SetCancel) set meanwhile ends the wait with 0.
    int Request(CPack& body);

    // Time limit of each exchange (10,000 ms).
    void SetTimeLimit(int ms) { timeLimit_ = ms; }
    bool IsIdle() const { return idle_; }
    int32_t GetFrameCounter() const { return counter_; }
    int32_t GetAnswersReceived() const { return answersReceived_; }

private:
    explicit CTCPClient(bool create);
    int SendFrame(CPack& body, int32_t& number);
    // RecvExact until `deadline`, in slices when the client can be
    // cancelled; stops early once it is.
    int Receive(size_t n, std::string& out, std::chrono::steady_clock::time_point deadline);
    void Fail();

    std::shared_ptr<CNetContext> connection_;
    bool idle_ = true;
    int32_t counter_ = 0;
    int32_t answersReceived_ = 0;
    int timeLimit_ = kTimeLimitMs;
};

}  // namespace Zorvik
