#pragma once
// A framed request/answer connection from the control to the management
// service. One exchange at a time; used by one thread.

#include <cstdint>
#include <string>

namespace Zorvik {
class CPack;
}

namespace Control {

class CServiceClient {
public:
    static constexpr int kTimeLimitMs = 10000;

    CServiceClient() = default;
    ~CServiceClient();
    CServiceClient(const CServiceClient&) = delete;
    CServiceClient& operator=(const CServiceClient&) = delete;

    // Connects to host (dotted address or name) and port within timeLimitMs;
    // true when connected (also when it already was).
    bool Connect(const std::string& host, int port, int timeLimitMs = kTimeLimitMs);
    void Close();
    bool IsConnected() const { return fd_ >= 0; }

    // Sends body as one frame and loads the answer into the same body.
    // 1: answer loaded; -2: sending failed; 0: cut-short send or no answer
    // within timeLimitMs. Anything but 1 closes the connection, so a late
    // answer can never be taken for the next request's.
    int Request(Zorvik::CPack& body, int timeLimitMs = kTimeLimitMs);

    // Why the last Connect or Request failed, naming the call.
    const std::string& LastError() const { return error_; }

private:
    int fd_ = -1;
    int64_t number_ = 0;
    std::string error_;
};

}  // namespace Control
