#pragma once
// The load driver both benchmarks share: client connections on 127.0.0.1
// that send one framed request after the other and time each answer, and the
// floor server (one blocking thread per connection, a fixed answer per frame).

#include "zorvik/Pack.h"

#include <string>
#include <thread>
#include <vector>

namespace Bench {

struct Result {
    double cpuPerRequest = 0;  // microseconds of CPU (clients and server) per request
    double perSecond = 0;
    double p50 = 0, p99 = 0;  // microseconds
    long failures = 0;
};

// The floor: answers every frame with answer.
class CBareServer {
public:
    explicit CBareServer(const Zorvik::CPack& answer);
    ~CBareServer();
    int Port() const { return Port_; }

private:
    void Serve(int fd);
    int Listen_;
    int Port_;
    std::string Answer_;
    std::thread Acceptor_;
    std::vector<std::thread> Workers_;
};

// A port of 127.0.0.1 that was free a moment ago.
int FreePort();

// connections clients send request for seconds after a 300 ms warm-up.
Result Measure(int port, int connections, double seconds, const Zorvik::CPack& request);
void Print(const char* what, int connections, const Result& r);

}  // namespace Bench
