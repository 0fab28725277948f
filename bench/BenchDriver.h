#pragma once
// The load driver both benchmarks share: client connections on 127.0.0.1
// that send one framed request after the other and time each answer, and the
// floor server (one blocking thread per connection, a fixed answer per frame).

#include "zorvik/base/Pack.h"

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace Bench {

struct Result {
    double cpuPerRequest = 0;  // microseconds of CPU (clients and server) per request
    double perSecond = 0;
    double p50 = 0, p99 = 0;  // microseconds
    long failures = 0;
    long threadsStarted = -1;  // by the server during the measurement; -1: not counted
};

// How many threads the measured server has started so far (null: not counted).
using ThreadCounter = uint64_t (*)();

// The floor: answers every frame with answer.
class CBareServer {
public:
    explicit CBareServer(const Zorvik::CPack& answer);
    ~CBareServer();
    int Port() const { return port_; }

private:
    void Serve(int fd);
    int listen_;
    int port_;
    std::string answer_;
    std::thread acceptor_;
    std::vector<std::thread> workers_;
};

// Whole reads and writes on a blocking socket; false when the connection
// ended (or a receive time-out passed).
bool ReadExact(int fd, char* buffer, size_t n);
bool WriteAll(int fd, const std::string& bytes);
// Reads one frame: its number, and its body (all three parts) into scratch.
bool ReadFrame(int fd, std::string& scratch, int32_t& number);

// A connection to 127.0.0.1:port without Nagle's delay; waitSeconds > 0
// bounds every receive and send. -1 when it could not be made.
int Connect(int port, int waitSeconds = 0);

// A port of 127.0.0.1 that was free a moment ago.
int FreePort();

// connections clients send request for seconds after a one-second warm-up.
// burst > 1: each client sends that many requests in one write (pipelined)
// and then reads their answers; a latency is then the time of a whole burst,
// and requests/s counts every request of it.
Result Measure(int port, int connections, double seconds, const Zorvik::CPack& request, ThreadCounter threads = nullptr,
               int burst = 1);
// CPU time of this process, in seconds.
double CpuSeconds();
void Print(const char* what, int connections, const Result& r);

}  // namespace Bench
