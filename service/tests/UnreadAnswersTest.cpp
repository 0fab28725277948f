// Peers that do not read their answers as they come, against the real
// service: a peer that half-closes after a burst of requests, and peers that
// ask for big answers and never read them.

#include "service/tests/ServiceTestClient.h"
#include "zorvik/net/NetWire.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <set>
#include <string>

using namespace Service::Test;

namespace {

using Clock = std::chrono::steady_clock;

int RawConnection(int port, int receiveBuffer) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (receiveBuffer > 0) setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Receives exactly n bytes into out. 1: done; 0: the stream ended normally
// first; -1: a failure (a reset) or the deadline.
int ReceiveExact(int fd, size_t n, std::string& out, Clock::time_point deadline) {
    out.clear();
    char buffer[65536];
    while (out.size() < n) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return -1;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        ssize_t got = recv(fd, buffer, std::min(sizeof buffer, n - out.size()), 0);
        if (got == 0) return 0;
        if (got < 0) return -1;
        out.append(buffer, static_cast<size_t>(got));
    }
    return 1;
}

// The next answer's frame number; 0 when the stream ended normally instead;
// -1 on a reset, a bad frame or nothing within 10 s.
int64_t NextAnswer(int fd, std::string& errNo) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    std::string bytes;
    const int header = ReceiveExact(fd, Zorvik::NetWire::kHeaderSize, bytes, deadline);
    if (header <= 0) return header;
    Zorvik::FrameHeader parsed;
    if (!Zorvik::NetWire::ParseHeader(bytes, parsed)) return -1;
    if (ReceiveExact(fd, static_cast<size_t>(parsed.BodySize()), bytes, deadline) != 1) return -1;
    Zorvik::CPack body;
    Zorvik::NetWire::LoadBody(body, std::string_view(bytes).substr(0, static_cast<size_t>(parsed.L1)));
    errNo = body.GetErrNo();
    return parsed.Number;
}

std::string RetrieveFrames(int first, int count) {
    Zorvik::CPack body;
    body.SetFunNo("TBranch.Retrieve");
    body.AddFieldValue("BranchID", 1, "-1");
    std::string frames;
    for (int i = 0; i < count; ++i) frames += Zorvik::NetWire::BuildFrame(first + i, body);
    return frames;
}

class UnreadAnswers : public AdminSessionTest {
protected:
    // Branches whose list is about `kib` KiB long.
    void AddBranches(int kib) {
        for (int i = 0; i < kib; ++i)
            service_.Rows("INSERT INTO Branch (BranchID, BranchName, ParentID) VALUES (?, ?, '-1')",
                          {"{wide-" + std::to_string(i) + "}", std::string(1000, 'n')});
    }
};

// A client that sends a burst of requests in one write and half-closes
// (SHUT_WR) gets the answer to every one of them, whatever it takes to read
// them, and then a normal end of the stream, not a reset.
TEST_F(UnreadAnswers, HalfClosedPeerGetsEveryAnswerThenANormalClose) {
    AddBranches(64);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const int requests = 20 + 10 * round;
        int fd = RawConnection(service_.Port(), 4096);
        ASSERT_GE(fd, 0);
        const std::string burst = RetrieveFrames(1, requests);
        ASSERT_EQ(send(fd, burst.data(), burst.size(), MSG_NOSIGNAL), static_cast<ssize_t>(burst.size()));
        ASSERT_EQ(shutdown(fd, SHUT_WR), 0);
        std::set<int64_t> answered;
        std::string errNo;
        int64_t number;
        while ((number = NextAnswer(fd, errNo)) > 0) {
            EXPECT_EQ(errNo, "1");
            answered.insert(number);
        }
        EXPECT_EQ(number, 0) << "the stream ended with a reset or not at all";
        EXPECT_EQ(answered.size(), static_cast<size_t>(requests));
        close(fd);
    }
    EXPECT_EQ(admin_->Call("TBranch.Retrieve", {{{"BranchID", "-1"}}}).GetErrNo(), "1");
}

}  // namespace
