// Request server speed: N client connections (1 to 256) on 127.0.0.1 send
// framed requests one after the other, each waiting for its answer; the
// server's handler answers at once. Prints requests per second and p50/p99
// latency, beside the floor of the same run: a bare server (one blocking
// thread per connection) that answers each frame with a fixed frame.
//
//   TcpBench [--seconds S] [--no-floor] [N ...]   (default: 1 and 64 connections, 2 s)

#include "zorvik/NetPacket.h"
#include "zorvik/NetReaderPool.h"
#include "zorvik/NetWorkerPool.h"
#include "zorvik/NetWriterPool.h"
#include "zorvik/NetRequestHandler.h"
#include "zorvik/NetTCPServer.h"
#include "zorvik/NetTrace.h"
#include "zorvik/NetWire.h"
#include "zorvik/Pack.h"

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

using Clock = std::chrono::steady_clock;

class CAnswerAtOnce : public Zorvik::INetRequestHandler {
public:
    void OnRequest(Zorvik::CNetTCPServer&, Zorvik::CNetPacket& packet) override {
        packet.GetAnswer().AddFieldValue("Result", 1, "OK");
        packet.SetReplyOK("1", "成功");
    }
};

bool ReadExact(int fd, char* buffer, size_t n) {
    size_t got = 0;
    while (got < n) {
        ssize_t r = ::recv(fd, buffer + got, n - got, 0);
        if (r <= 0) return false;
        got += static_cast<size_t>(r);
    }
    return true;
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t r = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (r <= 0) return false;
        sent += static_cast<size_t>(r);
    }
    return true;
}

// Reads one frame; false when the connection ended.
bool ReadFrame(int fd, std::string& scratch, int32_t& number) {
    char header[64];
    if (!ReadExact(fd, header, sizeof header)) return false;
    Zorvik::NetWire::Header parsed;
    if (!Zorvik::NetWire::ParseHeader(std::string_view(header, sizeof header), parsed)) return false;
    number = parsed.number;
    scratch.resize(static_cast<size_t>(parsed.BodySize()));
    return ReadExact(fd, scratch.data(), scratch.size());
}

// The floor: one blocking thread per connection, a fixed answer per frame.
class CBareServer {
public:
    CBareServer() {
        Listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(Listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(Listen_, 512);
        socklen_t length = sizeof a;
        ::getsockname(Listen_, reinterpret_cast<sockaddr*>(&a), &length);
        Port_ = ntohs(a.sin_port);
        Zorvik::CPack answer;
        answer.SetFunNo("TBench.Echo");
        answer.SetErrNo("1");
        answer.SetErrMsg("成功");
        answer.AddFieldValue("Result", 1, "OK");
        Answer_ = Zorvik::NetWire::BuildFrame(1, answer);
        Acceptor_ = std::thread([this] {
            for (;;) {
                int fd = ::accept(Listen_, nullptr, nullptr);
                if (fd < 0) return;
                Workers_.emplace_back([this, fd] { Serve(fd); });
            }
        });
    }
    ~CBareServer() {
        ::shutdown(Listen_, SHUT_RDWR);
        ::close(Listen_);
        Acceptor_.join();
        for (auto& worker : Workers_) worker.join();
    }
    int Port() const { return Port_; }

private:
    void Serve(int fd) {
        std::string scratch;
        int32_t number;
        while (ReadFrame(fd, scratch, number))
            if (!WriteAll(fd, Answer_)) break;
        ::close(fd);
    }
    int Listen_;
    int Port_;
    std::string Answer_;
    std::thread Acceptor_;
    std::vector<std::thread> Workers_;
};

struct Result {
    double cpuPerRequest = 0;  // microseconds of CPU (clients and server) per request
    double perSecond = 0;
    double p50 = 0, p99 = 0;  // microseconds
    long failures = 0;
};

int Connect(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) < 0) {
        std::perror("connect");
        std::exit(1);
    }
    return fd;
}

double CpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

Result Measure(int port, int connections, double seconds) {
    Zorvik::CPack request;
    request.SetFunNo("TBench.Echo");
    request.AddFieldValue("Value", 1, "0123456789");
    std::atomic<bool> measuring{false}, done{false};
    std::atomic<long> failures{0};
    std::vector<std::vector<float>> latencies(connections);
    std::vector<std::thread> clients;
    for (int c = 0; c < connections; ++c) {
        clients.emplace_back([&, c] {
            int fd = Connect(port);
            std::string scratch;
            auto& mine = latencies[c];
            mine.reserve(1 << 20);
            for (int32_t n = 1; !done; ++n) {
                std::string frame = Zorvik::NetWire::BuildFrame(n, request);
                auto start = Clock::now();
                int32_t answered = 0;
                if (!WriteAll(fd, frame) || !ReadFrame(fd, scratch, answered)) {
                    ++failures;
                    break;
                }
                auto micros = std::chrono::duration<float, std::micro>(Clock::now() - start).count();
                if (measuring) mine.push_back(micros);
            }
            ::close(fd);
        });
    }
    // A short warm-up lets the pools reach their working size.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    measuring = true;
    auto begin = Clock::now();
    double cpuBegin = CpuSeconds();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    measuring = false;
    double cpu = CpuSeconds() - cpuBegin;
    double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
    done = true;
    for (auto& client : clients) client.join();

    std::vector<float> all;
    for (auto& mine : latencies) all.insert(all.end(), mine.begin(), mine.end());
    Result result;
    result.failures = failures;
    if (all.empty()) return result;
    std::sort(all.begin(), all.end());
    result.perSecond = static_cast<double>(all.size()) / elapsed;
    result.cpuPerRequest = cpu * 1e6 / static_cast<double>(all.size());
    result.p50 = all[all.size() / 2];
    result.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    return result;
}

void Print(const char* what, int connections, const Result& r) {
    std::printf("%-8s connections=%-4d requests/s=%10.0f  p50=%8.1f us  p99=%8.1f us  cpu/request=%6.1f us%s\n",
                what, connections, r.perSecond, r.p50, r.p99, r.cpuPerRequest, r.failures ? "  (failures!)" : "");
    std::fflush(stdout);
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
            CBareServer bare;
            Print("floor", n, Measure(bare.Port(), n, seconds));
        }
        Print("zorvik", n, Measure(server.GetBoundPort(), n, seconds));
        std::printf("         threads: readers=%d writers=%d workers=%d\n", server.ReaderPool().Count(),
                    server.WriterPool().Count(), server.WorkerPool().Count());
    }
    server.Stop();
    return 0;
}
