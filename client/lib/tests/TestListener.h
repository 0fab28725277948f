#pragma once
// A stand-in for the service on 127.0.0.1: reads frames and answers each one
// through a handler. Records every byte received and every frame-boundary fault.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ClientTest {

struct ReceivedFrame {
    int64_t number = 0;
    std::string body;  // GB2312 bytes as received
    std::string part2;
};

class TestListener {
public:
    // Returns the bytes to write back (whole frames); empty: no answer.
    using Handler = std::function<std::string(const ReceivedFrame&)>;

    // Listens on port (0: a free port).
    explicit TestListener(Handler handler, int port = 0);
    ~TestListener();
    void Stop();

    int Port() const { return port_; }
    std::vector<ReceivedFrame> Frames();
    std::string RawBytes();
    int BadFrames() const { return badFrames_.load(); }
    int Connections() const { return connections_.load(); }

    // An answer frame with the given number and a body (UTF-8) with ErrNo and
    // one field, GB2312 on the wire.
    static std::string Answer(int64_t number, int errNo, const std::string& field, const std::string& value,
                              const std::string& part2 = "");

private:
    void AcceptLoop();
    void Serve(int fd);

    Handler handler_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> badFrames_{0};
    std::atomic<int> connections_{0};
    std::thread acceptor_;
    std::mutex lock_;
    std::vector<std::thread> servers_;
    std::vector<int> fds_;
    std::vector<ReceivedFrame> frames_;
    std::string raw_;
};

}  // namespace ClientTest
