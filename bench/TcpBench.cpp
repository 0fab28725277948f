// Request server speed: N client connections (1 to 256) on 127.0.0.1 send
// framed requests one after the other, each waiting for its answer; the
// server's handler answers at once. Prints requests per second and p50/p99
// latency, beside the floor of the same run: a bare server (one blocking
// thread per connection) that answers each frame with a fixed frame.
//
//   TcpBench [--seconds S] [--no-floor] [N ...]   (default: 1 and 64 connections, 2 s)

#include "zorvik/net/NetPacket.h"
#include "zorvik/net/NetRequestHandler.h"
#include "zorvik/net/NetTCPServer.h"
#include "zorvik/base/NetTrace.h"
#include "zorvik/net/NetWire.h"
#include "zorvik/base/Pack.h"
#include "BenchDriver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

class CAnswerAtOnce : public Zorvik::INetRequestHandler {
public:
    void OnRequest(Zorvik::CNetTCPServer&, Zorvik::CNetPacket& packet) override {
        packet.GetAnswer().AddFieldValue("Result", 1, "OK");
        packet.SetReplyOK("1", "成功");
    }
};

Zorvik::CPack Request() {
    Zorvik::CPack request;
    request.SetFunNo("TBench.Echo");
    request.AddFieldValue("Value", 1, "0123456789");
    return request;
}

// What the floor server answers.
Zorvik::CPack FloorAnswer() {
    Zorvik::CPack answer;
    answer.SetFunNo("TBench.Echo");
    answer.SetErrNo("1");
    answer.SetErrMsg("成功");
    answer.AddFieldValue("Result", 1, "OK");
    return answer;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 2;
    bool floor = true;
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-floor") == 0) {
            floor = false;
        } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else {
            int n = std::atoi(argv[i]);
            if (n < 1 || n > 256) {
                std::fprintf(stderr, "usage: TcpBench [--seconds S] [--no-floor] [connections 1-256 ...]\n");
                return 2;
            }
            counts.push_back(n);
        }
    }
    if (counts.empty()) counts = {1, 64};
    Zorvik::NetTrace::SetOn(false);

    CAnswerAtOnce handler;
    Zorvik::CNetTCPServer server;
    server.SetPort(0);
    server.SetBindAddress("127.0.0.1");
    server.SetInitialReaders(3);
    server.SetInitialWriters(3);
    server.SetInitialWorkers(3);
    server.SetRequestHandler(&handler);
    if (!server.Start()) {
        std::fprintf(stderr, "TcpBench: the server did not start\n");
        return 1;
    }
    server.Resume();

    for (int n : counts) {
        if (floor) {
            Bench::CBareServer bare(FloorAnswer());
            Bench::Print("floor", n, Bench::Measure(bare.Port(), n, seconds, Request()));
        }
        Bench::Print("zorvik", n, Bench::Measure(server.GetBoundPort(), n, seconds, Request()));
        const Zorvik::CNetTCPServer::Figures figures = server.GetFigures();
        std::printf("         threads: readers=%d writers=%d workers=%d\n", figures.Readers, figures.Writers,
                    figures.Workers);
    }
    server.Stop();
    return 0;
}
