// Speed of the whole service: the real MarluneService core (settings,
// database, actor pool, handler table, access check, TCP server) started in
// this process in a temporary home folder; N client connections on 127.0.0.1
// send a request that needs no database (an unknown request name, answered
// "13") one after the other, each waiting for its answer. Prints requests per
// second and p50/p99 latency, beside the floor of the same run: a bare server
// (one blocking thread per connection) that answers each frame with a fixed
// frame.
//
//   ServiceBench [--seconds S] [--no-floor] [N ...]   (default: 1, 16 and 64 connections, 2 s)

#include "service/PublicInfo.h"
#include "zorvik/NetWire.h"
#include "zorvik/Pack.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

bool ReadExact(int fd, char* buffer, size_t n)
{
    size_t got = 0;
    while (got < n) {
        ssize_t r = ::recv(fd, buffer + got, n - got, 0);
        if (r <= 0)
            return false;
        got += static_cast<size_t>(r);
    }
    return true;
}

bool WriteAll(int fd, const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t r = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (r <= 0)
            return false;
        sent += static_cast<size_t>(r);
    }
    return true;
}

bool ReadFrame(int fd, std::string& scratch)
{
    char header[64];
    if (!ReadExact(fd, header, sizeof header))
        return false;
    Zorvik::NetWire::Header parsed;
    if (!Zorvik::NetWire::ParseHeader(std::string_view(header, sizeof header), parsed))
        return false;
    scratch.resize(static_cast<size_t>(parsed.BodySize()));
    return ReadExact(fd, scratch.data(), scratch.size());
}

int Listener(int& port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd, 512);
    socklen_t length = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    port = ntohs(a.sin_port);
    return fd;
}

// The floor: one blocking thread per connection, a fixed answer per frame.
class CBareServer {
public:
    CBareServer()
    {
        listen_ = Listener(port_);
        Zorvik::CPack answer;
        answer.SetFunNo("TUser.login");
        answer.SetErrNo("13");
        answer.SetErrMsg("远程对象不存在!");
        answer_ = Zorvik::NetWire::BuildFrame(1, answer);
        acceptor_ = std::thread([this] {
            for (;;) {
                int fd = ::accept(listen_, nullptr, nullptr);
                if (fd < 0)
                    return;
                workers_.emplace_back([this, fd] {
                    std::string scratch;
                    while (ReadFrame(fd, scratch) && WriteAll(fd, answer_)) {
                    }
                    ::close(fd);
                });
            }
        });
    }
    ~CBareServer()
    {
        ::shutdown(listen_, SHUT_RDWR);
        ::close(listen_);
        acceptor_.join();
        for (auto& worker : workers_)
            worker.join();
    }
    int Port() const { return port_; }

private:
    int listen_ = -1;
    int port_ = 0;
    std::string answer_;
    std::thread acceptor_;
    std::vector<std::thread> workers_;
};

struct Result {
    double perSecond = 0;
    double p50 = 0, p99 = 0;  // microseconds
    long failures = 0;
};

int Connect(int port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) < 0) {
        std::perror("ServiceBench: connect");
        std::exit(1);
    }
    return fd;
}

Result Measure(int port, int connections, double seconds)
{
    Zorvik::CPack request;
    request.SetFunNo("TUser.login");
    request.AddFieldValue("Code", 1, "admin");
    std::atomic<bool> measuring{false}, done{false};
    std::atomic<long> failures{0};
    std::vector<std::vector<float>> latencies(static_cast<size_t>(connections));
    std::vector<std::thread> clients;
    for (int c = 0; c < connections; ++c) {
        clients.emplace_back([&, c] {
            int fd = Connect(port);
            std::string scratch;
            auto& mine = latencies[static_cast<size_t>(c)];
            mine.reserve(1 << 20);
            for (int32_t n = 1; !done; ++n) {
                std::string frame = Zorvik::NetWire::BuildFrame(n, request);
                auto start = Clock::now();
                if (!WriteAll(fd, frame) || !ReadFrame(fd, scratch)) {
                    ++failures;
                    break;
                }
                if (measuring)
                    mine.push_back(std::chrono::duration<float, std::micro>(Clock::now() - start).count());
            }
            ::close(fd);
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // pools reach their working size
    measuring = true;
    auto begin = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    measuring = false;
    double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
    done = true;
    for (auto& client : clients)
        client.join();

    std::vector<float> all;
    for (auto& mine : latencies)
        all.insert(all.end(), mine.begin(), mine.end());
    Result result;
    result.failures = failures;
    if (all.empty())
        return result;
    std::sort(all.begin(), all.end());
    result.perSecond = static_cast<double>(all.size()) / elapsed;
    result.p50 = all[all.size() / 2];
    result.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    return result;
}

void Print(const char* what, int connections, const Result& r)
{
    std::printf("%-8s connections=%-4d requests/s=%10.0f  p50=%8.1f us  p99=%8.1f us%s\n", what, connections,
                r.perSecond, r.p50, r.p99, r.failures ? "  (failures!)" : "");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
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
                std::fprintf(stderr, "usage: ServiceBench [--seconds S] [--no-floor] [connections 1-256 ...]\n");
                return 2;
            }
            counts.push_back(n);
        }
    }
    if (counts.empty())
        counts = {1, 16, 64};

    char pattern[] = "/tmp/marlune-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::perror("ServiceBench: mkdtemp");
        return 1;
    }
    std::string home = pattern;
    setenv("MARLUNE_HOME", home.c_str(), 1);
    int port = 0;
    ::close(Listener(port));
    std::ofstream(home + "/MarluneServiceConfig.ini")
        << "[BaseInfo]\r\nPort=" << port << "\r\nTrace=0\r\nStartRunCompress=0\r\n";

    int status = 0;
    {
        Service::PublicInfo service;
        service.LoadConfig();
        if (!service.Initialize() || !service.Start()) {
            std::fprintf(stderr, "ServiceBench: the service did not start\n");
            status = 1;
        } else {
            for (int n : counts) {
                if (floor) {
                    CBareServer bare;
                    Print("floor", n, Measure(bare.Port(), n, seconds));
                }
                Print("service", n, Measure(port, n, seconds));
            }
        }
        service.Shutdown();
    }
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return status;
}
