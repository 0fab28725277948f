// Peers that send several requests in one write (pipelining), against the
// real service: each connection's requests run one at a time in the order
// they were sent, so their answers come back in that order, also when one of
// them takes a while and the service is busy with other connections.

#include "service/tests/RawPeer.h"
#include "service/tests/ServiceTestClient.h"
#include "testsupport/Ports.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace Service::Test;

namespace {

// The slow request of a burst: the list of every branch.
constexpr const char* kSlow = "TBranch.Retrieve";
// A request no handler serves, answered at once ("13").
constexpr const char* kFast = "TNope.X";

constexpr int kBranches = 800;
constexpr int kConnections = 6;
constexpr int kBursts = 1000;  // on each connection, for each kind of burst

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What one connection saw of its bursts.
struct Tally {
    int bursts = 0;
    int outOfOrder = 0;
    bool failed = false;  // an answer missing, cut or not the request's
    std::string first;    // the first burst out of order or failed, for the report
};

std::string Numbers(const std::vector<int64_t>& numbers) {
    std::string text;
    for (int64_t number : numbers) text += (text.empty() ? "" : " ") + std::to_string(number);
    return text;
}

// Sends `bursts` bursts of `names` on a connection of its own, each in one
// write and each read whole before the next, numbered from `first` on.
Tally SendBursts(int port, const std::vector<std::string>& names, int bursts, int32_t first) {
    Tally tally;
    const int fd = Marlune::Test::ConnectLoopback(port);
    if (fd < 0) {
        tally.failed = true;
        tally.first = "no connection";
        return tally;
    }
    int32_t number = first;
    for (; tally.bursts < bursts && !tally.failed; ++tally.bursts) {
        const std::string frames = RequestFrames(number, names, {{"BranchID", "-1"}});
        if (send(fd, frames.data(), frames.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(frames.size())) {
            tally.failed = true;
            break;
        }
        std::vector<int64_t> sent, answered;
        for (size_t i = 0; i < names.size(); ++i) {
            sent.push_back(number++);
            Zorvik::CPack answer;
            const int64_t got = NextAnswer(fd, answer);
            answered.push_back(got);
            // Each answer is its own request's: the list is answered "1",
            // unknown requests "13", and an answer repeats its request's name.
            const size_t asked = static_cast<size_t>(got - sent.front());
            if (got <= 0 || asked >= names.size() || answer.GetFunNo() != names[asked] ||
                answer.GetErrNo() != (names[asked] == kSlow ? "1" : "13"))
                tally.failed = true;
        }
        const bool inOrder = answered == sent;
        if (!inOrder) ++tally.outOfOrder;
        if ((!inOrder || tally.failed) && tally.first.empty())
            tally.first = "sent " + Numbers(sent) + ", answered " + Numbers(answered);
    }
    close(fd);
    return tally;
}

// Sends a burst and closes after its first answer, over and over, until
// `stop`: the service drops the rest.
void LeaveMidBurst(int port, const std::vector<std::string>& names, const std::atomic<bool>& stop) {
    const std::string frames = RequestFrames(1, names, {{"BranchID", "-1"}});
    while (!stop.load()) {
        const int fd = Marlune::Test::ConnectLoopback(port);
        if (fd < 0) continue;
        Zorvik::CPack answer;
        if (send(fd, frames.data(), frames.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(frames.size()))
            NextAnswer(fd, answer);
        close(fd);
    }
}

class PipelinedBursts : public AdminSessionTest {
protected:
    // Enough branches that their list takes a while.
    void AddBranches(int count) {
        for (int i = 0; i < count; ++i)
            service_.Rows("INSERT INTO Branch (BranchID, BranchName, ParentID) VALUES (?, ?, '-1')",
                          {"{burst-" + std::to_string(i) + "}", "branch " + std::to_string(i)});
    }
};

// Six connections send thousands of bursts, with a slow request among fast
// ones or fast ones only, while another peer leaves in the middle of its
// bursts: every burst is answered whole, in the order sent. (A request read
// behind others that waited for their connection once ran before them,
// about one burst in a thousand.)
TEST_F(PipelinedBursts, AnswersComeBackInTheOrderSent) {
    AddBranches(kBranches);
    const std::vector<std::string> fastTail(8, kFast);
    struct Case {
        const char* name;
        std::vector<std::string> burst;
    } cases[] = {
        {"a slow request behind a fast one", {kFast, kSlow, kFast, kFast, kFast, kFast}},
        {"a slow request with a long tail", Concat({kFast, kSlow}, fastTail)},
        {"fast requests only", Concat({kFast, kFast}, fastTail)},
    };
    for (const Case& c : cases) {
        std::atomic<bool> stop{false};
        std::thread leaver(LeaveMidBurst, service_.Port(), c.burst, std::cref(stop));
        std::vector<Tally> tallies(kConnections);
        std::vector<std::thread> peers;
        for (int i = 0; i < kConnections; ++i)
            peers.emplace_back([&, i] { tallies[i] = SendBursts(service_.Port(), c.burst, kBursts, 1 + i * 1000000); });
        for (std::thread& peer : peers) peer.join();
        stop = true;
        leaver.join();
        int outOfOrder = 0;
        for (int i = 0; i < kConnections; ++i) {
            const Tally& tally = tallies[i];
            outOfOrder += tally.outOfOrder;
            EXPECT_FALSE(tally.failed) << c.name << ": connection " << i << " after " << tally.bursts
                                       << " bursts: " << tally.first;
            EXPECT_EQ(tally.outOfOrder, 0) << c.name << ": connection " << i << ", first " << tally.first;
        }
        std::printf("%s: %d of %d bursts out of order\n", c.name, outOfOrder, kConnections * kBursts);
    }
    EXPECT_EQ(admin_->Call(kSlow, {{{"BranchID", "-1"}}}).GetRecordCount(), kBranches + 1);
}

}  // namespace
