/*
 * Drives load over loopback TCP and times the answers. Measure starts one thread per connection;
 * each connects, writes a burst of frames, reads as many answers and starts over. The calling
 * thread meanwhile turns recording on after the warm-up, reads the CPU time and thread count at
 * both ends of the measured span, then stops and joins the clients. CBareServer is a peer to
 * measure against, with one accepting thread and a blocking worker per connection. Both sides go
 * through the same whole-frame reads and whole-buffer writes.
 */
#include "BenchDriver.h"

#include "zorvik/net/NetWire.h"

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

namespace Bench {

// recv may return fewer bytes than asked for, so this loops until n have arrived; n = 0 (an empty
// body) succeeds without a call. After false, part of a frame may already be consumed, so the
// connection has to be dropped, not read further.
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
        // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE,
        // which ends the process by default.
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
    Zorvik::FrameHeader parsed;
    if (!Zorvik::NetWire::ParseHeader(std::string_view(header, sizeof header), parsed)) return false;
    number = static_cast<int32_t>(parsed.Number);
    scratch.resize(static_cast<size_t>(parsed.BodySize()));
    return ReadExact(fd, scratch.data(), scratch.size());
}

namespace {
using Clock = std::chrono::steady_clock;
}

int Connect(int port, int waitSeconds) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (waitSeconds > 0) {
        timeval wait{waitSeconds, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) < 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

double CpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // User and system time are summed, whole seconds apart from microseconds: 1 s 700000 us and 0
    // s 600000 us give 1 + 1.3 = 2.3.
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Binding with port 0 lets the kernel choose; getsockname reads the choice back. Nothing holds the
// port after the return, so bind it soon.
int FreePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t length = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    ::close(fd);
    return ntohs(a.sin_port);
}

CBareServer::CBareServer(const Zorvik::CPack& answer) {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listen_, 512);
    socklen_t length = sizeof a;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &length);
    port_ = ntohs(a.sin_port);
    Zorvik::CPack copy = answer;
    answer_ = Zorvik::NetWire::BuildFrame(1, copy);
    acceptor_ = std::thread([this] {
        for (;;) {
            int fd = ::accept(listen_, nullptr, nullptr);
            // The destructor's shutdown of the listening socket makes a blocked accept fail, and
            // that ends this thread.
            if (fd < 0) return;
            workers_.emplace_back([this, fd] { Serve(fd); });
        }
    });
}

CBareServer::~CBareServer() {
    ::shutdown(listen_, SHUT_RDWR);
    ::close(listen_);
    // The acceptor is joined first, because it is the one that appends to workers_. A worker ends
    // once its client hangs up, so the clients must be disconnected by now or this waits for them.
    acceptor_.join();
    for (auto& worker : workers_) worker.join();
}

void CBareServer::Serve(int fd) {
    std::string scratch;
    int32_t number;
    while (ReadFrame(fd, scratch, number))
        if (!WriteAll(fd, answer_)) break;
    ::close(fd);
}

Result Measure(int port, int connections, double seconds, const Zorvik::CPack& request, ThreadCounter threads,
               int burst) {
    std::atomic<bool> measuring{false}, done{false};
    std::atomic<long> failures{0};
    // Sized before any client starts and not resized afterwards, so each thread can keep a
    // reference to its own vector and append without a lock.
    std::vector<std::vector<float>> latencies(connections);
    std::vector<std::thread> clients;
    for (int c = 0; c < connections; ++c) {
        clients.emplace_back([&, c] {
            int fd = Connect(port);
            if (fd < 0) {
                std::perror("connect");
                std::exit(1);
            }
            Zorvik::CPack own = request;  // a pack is one thread's at a time
            std::string scratch;
            auto& mine = latencies[c];
            mine.reserve(1 << 20);
            for (int32_t n = 1; !done; n += burst) {
                std::string frames;
                for (int i = 0; i < burst; ++i) frames += Zorvik::NetWire::BuildFrame(n + i, own);
                auto start = Clock::now();
                int32_t answered = 0;
                bool whole = WriteAll(fd, frames);
                for (int i = 0; whole && i < burst; ++i) whole = ReadFrame(fd, scratch, answered);
                if (!whole) {
                    ++failures;
                    break;
                }
                auto micros = std::chrono::duration<float, std::micro>(Clock::now() - start).count();
                // The flag is read once the answers are in: a burst begun in the warm-up but
                // finished after it counts.
                if (measuring) mine.push_back(micros);
            }
            ::close(fd);
        });
    }
    // The first second lets the pools reach their working size.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    measuring = true;
    auto begin = Clock::now();
    double cpuBegin = CpuSeconds();
    uint64_t threadsBegin = threads != nullptr ? threads() : 0;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    measuring = false;
    double cpu = CpuSeconds() - cpuBegin;
    long started = threads != nullptr ? static_cast<long>(threads() - threadsBegin) : -1;
    double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
    done = true;
    for (auto& client : clients) client.join();

    std::vector<float> all;
    for (auto& mine : latencies) all.insert(all.end(), mine.begin(), mine.end());
    Result result;
    result.failures = failures;
    result.threadsStarted = started;
    // With nothing recorded the rates and percentiles stay 0; going on would divide by zero and
    // index an empty vector.
    if (all.empty()) return result;
    std::sort(all.begin(), all.end());
    const double requests = static_cast<double>(all.size()) * burst;
    result.perSecond = requests / elapsed;
    result.cpuPerRequest = cpu * 1e6 / requests;
    result.p50 = all[all.size() / 2];
    // Integer arithmetic picks the sorted position: 200 samples give 200 * 99 / 100 = 198, a
    // single sample gives 0.
    result.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    return result;
}

void Print(const char* what, int connections, const Result& r) {
    char threads[48] = "";
    if (r.threadsStarted >= 0) std::snprintf(threads, sizeof threads, "  threads started=%ld", r.threadsStarted);
    std::printf("%-8s connections=%-4d requests/s=%10.0f  p50=%8.1f us  p99=%8.1f us  cpu/request=%6.1f us%s%s\n", what,
                connections, r.perSecond, r.p50, r.p99, r.cpuPerRequest, threads, r.failures ? "  (failures!)" : "");
    std::fflush(stdout);
}

}  // namespace Bench
