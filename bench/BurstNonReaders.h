#pragma once
// Non-readers of big answers: each connection sends a burst of requests in
// one write and never reads an answer; when the server closes it, it
// connects and sends the burst again, for as long as the object lives.
// Beside them, a sampler notes the process's resident memory every 20 ms.

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace Bench {

class CBurstNonReaders {
public:
    // `count` connections to 127.0.0.1:port, each sending `burst` (whole
    // frames) at once.
    CBurstNonReaders(int port, int count, std::string burst);
    // Stops and disconnects them all.
    ~CBurstNonReaders();

    // Connections the server has closed so far; bursts sent so far.
    long Closed() const { return closed_.load(); }
    long Bursts() const { return bursts_.load(); }
    // The most resident memory seen since the start (KiB).
    long PeakKiB() const { return peak_.load(); }

private:
    void Run();
    void Sample();

    int port_;
    std::string burst_;
    std::atomic<bool> done_{false};
    std::atomic<long> closed_{0};
    std::atomic<long> bursts_{0};
    std::atomic<long> peak_{0};
    std::vector<std::thread> threads_;
};

}  // namespace Bench
