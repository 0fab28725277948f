/*
 * Exchanges frames with the service over a bare socket. RequestFrames joins several requests into
 * one buffer for a single write, and NextAnswer takes exactly one frame off the stream, leaving
 * what follows for the next call. Both parts of a frame, header and body, are read by ReceiveExact
 * under one shared deadline. ResidentKiB stands apart and reads a process's memory from /proc.
 */
#include "service/tests/RawPeer.h"

#include "zorvik/net/NetWire.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <fstream>

namespace Service::Test {
namespace {

using Clock = std::chrono::steady_clock;

// Receives exactly n bytes into out. 1: done; 0: the stream ended normally
// first; -1: a failure (a reset) or the deadline.
int ReceiveExact(int fd, size_t n, std::string& out, Clock::time_point deadline) {
    out.clear();
    char buffer[65536];
    while (out.size() < n) {
        // Computed anew each round, so bytes that trickle in do not extend the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return -1;
        pollfd p{fd, POLLIN, 0};
        // A timeout or an interrupted poll goes back to the deadline test, which ends the wait.
        if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        // Asks for the missing bytes at most, so the start of the next frame stays in the socket.
        ssize_t got = recv(fd, buffer, std::min(sizeof buffer, n - out.size()), 0);
        if (got == 0) return 0;
        if (got < 0) return -1;
        out.append(buffer, static_cast<size_t>(got));
    }
    return 1;
}

}  // namespace

int64_t NextAnswer(int fd, Zorvik::CPack& body) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    std::string bytes;
    const int header = ReceiveExact(fd, Zorvik::NetWire::kHeaderSize, bytes, deadline);
    if (header <= 0) return header;
    Zorvik::FrameHeader parsed;
    if (!Zorvik::NetWire::ParseHeader(bytes, parsed)) return -1;
    // An end of stream inside the body is a cut frame, hence -1 and not 0.
    if (ReceiveExact(fd, static_cast<size_t>(parsed.BodySize()), bytes, deadline) != 1) return -1;
    // Just the first L1 bytes of what was read are loaded as the body.
    Zorvik::NetWire::LoadBody(body, std::string_view(bytes).substr(0, static_cast<size_t>(parsed.L1)));
    return parsed.Number;
}

std::string RequestFrames(int32_t first, const std::vector<std::string>& names,
                          const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string frames;
    for (const std::string& name : names) {
        Zorvik::CPack body;
        body.SetFunNo(name);
        for (const auto& [field, value] : fields) body.AddFieldValue(field, 1, value);
        frames += Zorvik::NetWire::BuildFrame(first++, body);
    }
    return frames;
}

long ResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string word;
    while (status >> word)
        if (word == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
    // Also reached when the file could not be opened, as the loop then never runs.
    return -1;
}

}  // namespace Service::Test
