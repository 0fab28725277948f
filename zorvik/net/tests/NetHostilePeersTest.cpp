// The request server beside peers that send slowly, never read, or ask for
// answers larger than a frame may be.

#include "zorvik/net/tests/TcpTestSupport.h"

#include "zorvik/net/NetContext.h"
#include "zorvik/net/tests/NetTCPServerProbe.h"
#include "zorvik/net/NetReaderPool.h"
#include "zorvik/net/NetWire.h"
#include "zorvik/base/Pack.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

using namespace TcpTest;
using Zorvik::CNetContext;

namespace {

// How long a well-behaved peer may wait for its answer beside hostile ones.
// A starved peer would wait for ever; this only has to outlast the
// sanitizer build on a busy two-core machine.
constexpr std::chrono::milliseconds kServedMeanwhile = 10000ms;

// The largest waiting and pending counts of any connection, now.
struct Bounds {
    int pending = 0;
    size_t waiting = 0;
    bool held = false;
};

Bounds Measure(Zorvik::CNetTCPServer& server) {
    Bounds b;
    Zorvik::CNetTCPServerProbe(server).Contexts().ForEach([&](const std::shared_ptr<CNetContext>& context) {
        b.pending = std::max(b.pending, context->PendingAnswers());
        b.waiting = std::max(b.waiting, context->WaitingBytes());
        b.held = b.held || context->IsHeld();
    });
    return b;
}

}  // namespace

// More peers than there are readers, each with a frame half sent, hold no
// reader: another client is answered at once, and each half frame is kept
// with its connection and answered when its last bytes come.
TEST(HostilePeers, SlowSendersHoldNoReader) {
    CEchoHandler handler;
    auto server = StartServer(&handler);
    ASSERT_TRUE(server);
    const int slow = Zorvik::CNetReaderPool::kMaxReaders + 10;
    std::vector<std::unique_ptr<CRawPeer>> peers;
    std::vector<std::string> frames;
    for (int i = 0; i < slow; ++i) {
        frames.push_back(RequestFrame(i + 1, "TTest.Slow", "慢" + std::to_string(i)));
        peers.push_back(std::make_unique<CRawPeer>(server->GetBoundPort()));
        ASSERT_TRUE(peers.back()->Send(frames.back().substr(0, 10)));
    }
    ASSERT_TRUE(WaitFor([&] { return Zorvik::CNetTCPServerProbe(*server).Contexts().Count() == slow; }));
    // A second piece: inside the header for some, inside the body for others.
    for (int i = 0; i < slow; ++i) ASSERT_TRUE(peers[i]->Send(frames[i].substr(10, i % 2 ? 40 : 70)));

    CRawPeer good(server->GetBoundPort());
    ASSERT_TRUE(good.Send(RequestFrame(99, "TTest.Good", "g")));
    auto answer = good.ReadFrame(kServedMeanwhile);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->number, 99);

    for (int i = 0; i < slow; ++i) {
        const size_t sent = 10 + (i % 2 ? 40 : 70);
        ASSERT_TRUE(peers[i]->Send(frames[i].substr(sent)));
        auto frame = peers[i]->ReadFrame();
        ASSERT_TRUE(frame) << "peer " << i;
        EXPECT_EQ(frame->number, i + 1);
        EXPECT_EQ(frame->text, EchoAnswer("TTest.Slow", "慢" + std::to_string(i)));
    }
    EXPECT_EQ(handler.Requests.load(), slow + 1);
}

// A peer that sends requests and never reads is not read past its bound
// (answers pending, bytes waiting), others are served meanwhile, and it is
// closed when its answers are not taken within the send time limit.
TEST(HostilePeers, NonReaderIsHeldAtItsBoundThenClosed) {
    CEchoHandler handler;
    auto server = StartServer(&handler, 10000, nullptr, 1000);
    ASSERT_TRUE(server);
    CRawPeer hog(server->GetBoundPort(), 4096);
    CRawPeer good(server->GetBoundPort());
    ASSERT_TRUE(hog.IsOpen() && good.IsOpen());
    const std::string value(32 * 1024, 'v');
    const int flood = 1000;
    // Joined even when an assertion ends the case early: the hog is closed
    // by the server within its send time limit, which ends the sender.
    std::jthread sender([&] {
        for (int n = 1; n <= flood; ++n)
            if (!hog.Send(RequestFrame(n, "TTest.Hog", value))) break;
    });
    const size_t answerSize = EchoAnswer("TTest.Hog", value).size() + Zorvik::NetWire::kHeaderSize;
    bool wasHeld = false;
    for (int n = 1; n <= 30; ++n) {
        ASSERT_TRUE(good.Send(RequestFrame(n, "TTest.Good", "g")));
        auto frame = good.ReadFrame(kServedMeanwhile);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->number, n);
        Bounds b = Measure(*server);
        EXPECT_LE(b.pending, CNetContext::kMaxPendingAnswers);
        EXPECT_LE(b.waiting,
                  Zorvik::CNetAnswerBudget::kDefaultPerConnection + CNetContext::kMaxPendingAnswers * answerSize);
        wasHeld = wasHeld || b.held;
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(wasHeld);
    EXPECT_TRUE(WaitFor([&] { return Zorvik::CNetTCPServerProbe(*server).Contexts().Count() == 1; }));
    sender.join();
    EXPECT_LT(handler.Requests.load(), flood);
    EXPECT_TRUE(WaitFor([&] { return Zorvik::CNetTCPServerProbe(*server).Packets().Count() == 0; }));
}

// A peer held at its bound that then reads, within the send time limit, gets
// every answer: holding it loses nothing.
TEST(HostilePeers, HeldPeerThatDrainsGetsEveryAnswer) {
    CEchoHandler handler;
    auto server = StartServer(&handler);
    ASSERT_TRUE(server);
    CRawPeer peer(server->GetBoundPort(), 4096);
    const std::string value(64 * 1024, 'd');
    const int requests = 120;
    std::jthread sender([&] {
        for (int n = 1; n <= requests; ++n)
            if (!peer.Send(RequestFrame(n, "TTest.Drain", value))) break;
    });
    ASSERT_TRUE(WaitFor([&] { return Measure(*server).held; }));
    std::set<int> seen;
    for (int n = 1; n <= requests; ++n) {
        auto frame = peer.ReadFrame();
        ASSERT_TRUE(frame) << "answer " << n;
        EXPECT_EQ(frame->text, EchoAnswer("TTest.Drain", value));
        seen.insert(frame->number);
    }
    sender.join();
    EXPECT_EQ(static_cast<int>(seen.size()), requests);
    EXPECT_EQ(handler.Requests.load(), requests);
}

// An answer that would pass the frame limit is answered "41" instead; the
// stream stays in step for the next request.
TEST(HostilePeers, AnswerOverTheFrameLimitIsAnsweredWithAnError) {
    CEchoHandler handler;
    auto server = StartServer(&handler);
    ASSERT_TRUE(server);
    CRawPeer peer(server->GetBoundPort());
    const size_t overhead = RequestFrame(1, "TTest.Big", "").size() - Zorvik::NetWire::kHeaderSize;
    // The request is exactly at the limit; its echo is a few bytes over.
    const std::string value(Zorvik::NetWire::kMaxBody - overhead, 'b');
    ASSERT_TRUE(peer.Send(RequestFrame(1, "TTest.Big", value)));
    auto frame = peer.ReadFrame(10000ms);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->number, 1);
    Zorvik::CPack answer;
    answer.LoadFromText(frame->text);
    EXPECT_EQ(answer.GetErrNo(), "41");
    EXPECT_EQ(answer.GetFunNo(), "TTest.Big");
    EXPECT_LT(frame->text.size(), 1000u);

    ASSERT_TRUE(peer.Send(RequestFrame(2, "TTest.Small", "s")));
    frame = peer.ReadFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->text, EchoAnswer("TTest.Small", "s"));
}

// Many peers that each leave a frame partly sent and then close: the part
// goes with its connection (its reader meets the close after it has been
// read once), every connection is closed and forgotten, and the server
// still answers. Run under the address sanitizer this catches the reader
// touching the partial frame it has just dropped.
TEST(HostilePeers, PeersClosingMidFrameAreForgotten) {
    CEchoHandler handler;
    auto server = StartServer(&handler);
    ASSERT_TRUE(server);
    const int peersPerRound = 200;
    const std::string frame = RequestFrame(1, "TTest.Cut", std::string(300, 'c'));
    for (int round = 0; round < 2; ++round) {
        std::vector<std::unique_ptr<CRawPeer>> peers;
        for (int i = 0; i < peersPerRound; ++i) {
            peers.push_back(std::make_unique<CRawPeer>(server->GetBoundPort()));
            ASSERT_TRUE(peers.back()->Send(frame.substr(0, 100))) << "round " << round << " peer " << i;
        }
        // Each part read and kept, its connection idle again: the close
        // then reaches the reader that goes on with the part.
        const auto partKept = [&] {
            int kept = 0;
            const auto later = CNetContext::Clock::now() + std::chrono::hours(1);
            Zorvik::CNetTCPServerProbe(*server).Contexts().ForEach([&](const std::shared_ptr<CNetContext>& context) {
                if (context->GetState() == CNetContext::State::Idle && context->ReadIsLate(later)) ++kept;
            });
            return kept == peersPerRound;
        };
        ASSERT_TRUE(WaitFor(partKept)) << "round " << round;
        peers.clear();
        ASSERT_TRUE(WaitFor([&] { return Zorvik::CNetTCPServerProbe(*server).Contexts().Count() == 0; }))
            << "round " << round;
    }
    CRawPeer good(server->GetBoundPort());
    ASSERT_TRUE(good.Send(RequestFrame(7, "TTest.Good", "g")));
    auto answer = good.ReadFrame(kServedMeanwhile);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->number, 7);
    EXPECT_EQ(handler.Requests.load(), 1);
}
