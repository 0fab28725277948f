// Peers that do not read their answers as they come, against the real
// service: a peer that half-closes after a burst of requests, and peers that
// ask for big answers and never read them.

#include "service/tests/RawPeer.h"
#include "testsupport/Ports.h"
#include "service/tests/ServiceTestClient.h"
#include "testsupport/Wait.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

using namespace Service::Test;

namespace {

using Clock = std::chrono::steady_clock;

std::string RetrieveFrames(int first, int count) {
    return RequestFrames(first, std::vector<std::string>(count, "TBranch.Retrieve"), {{"BranchID", "-1"}});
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
        int fd = Marlune::Test::ConnectLoopback(service_.Port(), 4096);
        ASSERT_GE(fd, 0);
        const std::string burst = RetrieveFrames(1, requests);
        ASSERT_EQ(send(fd, burst.data(), burst.size(), MSG_NOSIGNAL), static_cast<ssize_t>(burst.size()));
        ASSERT_EQ(shutdown(fd, SHUT_WR), 0);
        std::set<int64_t> answered;
        Zorvik::CPack answer;
        int64_t number;
        while ((number = NextAnswer(fd, answer)) > 0) {
            EXPECT_EQ(answer.GetErrNo(), "1");
            answered.insert(number);
        }
        EXPECT_EQ(number, 0) << "the stream ended with a reset or not at all";
        EXPECT_EQ(answered.size(), static_cast<size_t>(requests));
        close(fd);
    }
    EXPECT_EQ(admin_->Call("TBranch.Retrieve", {{{"BranchID", "-1"}}}).GetErrNo(), "1");
}

// 100 clients each ask for a big list seven times in one write and never
// read: each connection holds little more than its share of unsent answers
// (64 KiB here) and all of them together stay within the budget (4 MiB
// here; connections whose peers take nothing are closed to make room), so
// the service's memory grows by a few megabytes instead of the 160 MB the
// answers would take; an operator's requests are answered at once all along.
class BigAnswerNonReaders : public UnreadAnswers {
protected:
    void SetUp() override {
        service_.SetSetting("AnswerBudgetMB", "4");
        service_.SetSetting("ConnectionAnswerKB", "64");
        UnreadAnswers::SetUp();
    }
};

TEST_F(BigAnswerNonReaders, MemoryStaysWithinTheBudgetAndOthersAreAnswered) {
    AddBranches(256);
    ASSERT_GT(admin_->Call("TBranch.Retrieve", {{{"BranchID", "-1"}}}).GetRecordCount(), 256);
    const long before = ResidentKiB(service_.Process().Pid());
    ASSERT_GT(before, 0);

    const std::string burst = RetrieveFrames(1, 7);
    std::vector<int> fds;
    for (int i = 0; i < 100; ++i) {
        int fd = Marlune::Test::ConnectLoopback(service_.Port(), 4096);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(send(fd, burst.data(), burst.size(), MSG_NOSIGNAL), static_cast<ssize_t>(burst.size()));
        fds.push_back(fd);
    }
    long peak = before;
    for (int r = 0; r < 20; ++r) {
        const auto start = Clock::now();
        EXPECT_EQ(admin_->Call("TBranch.Retrieve", {{{"BranchID", "-1"}}}).GetErrNo(), "1");
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(2)) << "request " << r;
        peak = std::max(peak, ResidentKiB(service_.Process().Pid()));
    }
    std::printf("service memory: %ld KiB before, at most %ld KiB beside 100 non-readers of big answers\n", before,
                peak);
    EXPECT_LT(peak - before, 48 * 1024) << before << " KiB before, " << peak << " KiB beside the non-readers";
    for (int fd : fds) close(fd);
    EXPECT_EQ(admin_->Call("TBranch.Retrieve", {{{"BranchID", "-1"}}}).GetErrNo(), "1");
}

class ConnectionsPerAddress : public AdminSessionTest {
protected:
    void SetUp() override {
        service_.SetSetting("ConnectionsPerAddress", "3");
        AdminSessionTest::SetUp();
    }
};

// One address has at most as many connections open as the setting says: the
// next is closed at once, other addresses are not affected, and a connection
// that closes makes room for another.
TEST_F(ConnectionsPerAddress, TheConnectionOverTheLimitIsClosedAtOnce) {
    // The administrator's connection is the first of 127.0.0.1.
    std::vector<int> fds;
    for (int i = 0; i < 2; ++i) fds.push_back(Marlune::Test::ConnectLoopback(service_.Port(), 0));
    const std::string request = RetrieveFrames(1, 1);
    auto answered = [&](int fd) {
        Zorvik::CPack answer;
        return send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size()) &&
               NextAnswer(fd, answer) == 1;
    };
    for (int fd : fds) EXPECT_TRUE(answered(fd));
    int over = Marlune::Test::ConnectLoopback(service_.Port(), 0);
    ASSERT_GE(over, 0);
    EXPECT_FALSE(answered(over)) << "the connection over the limit was not closed";
    close(over);

    CTestClient other(service_.Port(), "127.0.0.2");
    ASSERT_TRUE(other.Connected());
    EXPECT_EQ(other.Login(kAdminCode, ClientDigest(kDefaultAdminPassword)), "1");

    close(fds.back());
    fds.pop_back();
    EXPECT_TRUE(Marlune::Test::WaitUntil([&] {
        int again = Marlune::Test::ConnectLoopback(service_.Port(), 0);
        const bool admitted = answered(again);
        close(again);
        return admitted;
    }));
    for (int fd : fds) close(fd);
}

}  // namespace
