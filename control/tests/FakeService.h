#pragma once
// A stand-in for the management service: listens on a free port of
// 127.0.0.1, answers every framed request through a responder and keeps the
// requests it saw.

#include "zorvik/base/Pack.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ControlTest {

class FakeService {
public:
    // Fills the answer to one request (the answer starts as a reset body).
    using Responder = std::function<void(Zorvik::CPack& request, Zorvik::CPack& answer)>;

    explicit FakeService(Responder responder);
    ~FakeService();

    int Port() const { return port_; }
    // The request texts seen so far whose FunNo is funNo (UTF-8).
    std::vector<std::string> Requests(const std::string& funNo);
    // Waits up to 10 s until at least count requests named funNo came.
    bool WaitForRequests(const std::string& funNo, size_t count);

private:
    void AcceptLoop();
    void Serve(int fd);

    Responder responder_;
    int listen_ = -1;
    int port_ = 0;
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::pair<std::string, std::string>> requests_;  // FunNo, text
    std::vector<int> connections_;
    std::vector<std::thread> threads_;
    std::thread acceptor_;
    bool stopping_ = false;
};

}  // namespace ControlTest
