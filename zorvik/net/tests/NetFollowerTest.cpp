// A thread that follows a connection after answering it: it takes the next
// frame that comes whole and leaves everything else to the server.

#include "zorvik/net/tests/TcpTestSupport.h"

#include "zorvik/net/NetContext.h"
#include "zorvik/net/tests/NetTCPServerProbe.h"
#include "zorvik/net/NetFollower.h"
#include "zorvik/net/NetWire.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace TcpTest;
using Zorvik::CNetContext;
using Zorvik::CNetFollower;
using Zorvik::CNetPacket;

namespace {

// A server with one peer that has had one request answered, so its
// connection is idle and watched.
class FollowerTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = StartServer(&handler_);
        ASSERT_TRUE(server_);
        peer_ = std::make_unique<CRawPeer>(server_->GetBoundPort());
        ASSERT_TRUE(peer_->IsOpen());
        ExpectAnsweredByServer(1);
        Zorvik::CNetTCPServerProbe(*server_).Contexts().ForEach(
            [&](const std::shared_ptr<CNetContext>& context) { context_ = context; });
        ASSERT_TRUE(context_);
        // The peer may hold the answer before the writer has let go of its
        // request; a follower takes nothing while a request is unanswered.
        ASSERT_TRUE(WaitFor(
            [&] { return context_->GetState() == CNetContext::State::Idle && context_->PendingAnswers() == 0; }));
    }

    // A request the server's own path (worker or reader, then the handler)
    // answers.
    void ExpectAnsweredByServer(int32_t number) {
        const int before = handler_.Requests.load();
        ASSERT_TRUE(peer_->Send(RequestFrame(number, "TTest.Server", "s")));
        auto answer = peer_->ReadFrame();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->number, number);
        EXPECT_EQ(handler_.Requests.load(), before + 1);
    }

    CEchoHandler handler_;
    std::unique_ptr<Zorvik::CNetTCPServer> server_;
    std::unique_ptr<CRawPeer> peer_;
    std::shared_ptr<CNetContext> context_;
};

auto NoOtherWork = [] { return false; };

// A second frame (8) may follow the awaited one: its first `together`
// bytes in the same write, the rest once the follower has let go.
constexpr size_t kNoSecondFrame = 0;
constexpr size_t kWhole = std::string::npos;

struct TakeCase {
    const char* label;
    size_t together;
};

class FollowerTakes : public FollowerTest, public ::testing::WithParamInterface<TakeCase> {};

// A frame sent while the follower waits (asleep on the socket by then) is
// its own: queued at status AtActor and never handed to the request handler.
// The connection stays held until the follower lets go of it. What came
// with it in the same read is the server's: each frame answered once, a
// frame partly there read by a reader as the rest comes.
TEST_P(FollowerTakes, TheFrameItWaitsForAndLeavesTheRestToTheServer) {
    const TakeCase& c = GetParam();
    const std::string second = c.together == kNoSecondFrame ? "" : RequestFrame(8, "TTest.Second", "s");
    const std::string behind = second.substr(0, c.together);
    const std::string later = second.substr(behind.size());
    const std::vector<int32_t> answered = second.empty() ? std::vector<int32_t>{} : std::vector<int32_t>{8};
    CNetPacket* packet = nullptr;
    {
        CNetFollower follower(*server_, context_);
        std::thread sender([&] {
            std::this_thread::sleep_for(100ms);
            peer_->Send(RequestFrame(7, "TTest.Followed", "f") + behind);
        });
        packet = follower.Next(10us, 10s, NoOtherWork);
        sender.join();
        ASSERT_NE(packet, nullptr);
        EXPECT_EQ(packet->GetStatus(), Zorvik::PacketStatus::AtActor);
        EXPECT_EQ(packet->GetFrameNumber(), 7);
        EXPECT_EQ(packet->GetRequest().GetFunNo(), "TTest.Followed");
        EXPECT_EQ(context_->GetState(), CNetContext::State::Reading);
    }
    ASSERT_TRUE(later.empty() || peer_->Send(later));
    for (int32_t number : answered) {
        auto answer = peer_->ReadFrame();
        ASSERT_TRUE(answer) << number;
        EXPECT_EQ(answer->number, number);
    }
    EXPECT_FALSE(peer_->ReadFrame(200ms)) << "answered twice";
    EXPECT_EQ(handler_.Requests.load(), 1 + static_cast<int>(answered.size()));
    EXPECT_TRUE(WaitFor([&] { return context_->GetState() == CNetContext::State::Idle; }));
    Zorvik::CNetTCPServerProbe(*server_).Packets().Remove(packet);
    ExpectAnsweredByServer(20);
}

INSTANTIATE_TEST_SUITE_P(Cases, FollowerTakes,
                         ::testing::Values(TakeCase{"OneFrame", kNoSecondFrame},
                                           TakeCase{"TwoFramesInOneWrite", kWhole},
                                           TakeCase{"AFrameAndHalfTheNext", 30},
                                           TakeCase{"AFrameAndAHeaderAlone", Zorvik::NetWire::kHeaderSize}),
                         [](const ::testing::TestParamInfo<TakeCase>& info) { return std::string(info.param.label); });

struct GiveBackCase {
    const char* label;
    // What the peer does once the follower waits; may be empty.
    std::function<void(CRawPeer&)> peer;
    std::function<bool()> otherWork;
    // What follows: the peer completes the half frame it sent, the server
    // closes the connection, or (neither) a new request is answered.
    bool completesFrame;
    bool closes;
};

class FollowerGivesBack : public FollowerTest, public ::testing::WithParamInterface<GiveBackCase> {};

// Whatever the follower does not take stays the server's: the connection is
// idle and watched again, and the server reads what comes (or closes it).
TEST_P(FollowerGivesBack, LeavesTheConnectionToTheServer) {
    const GiveBackCase& c = GetParam();
    const std::string frame = RequestFrame(9, "TTest.After", "a");
    {
        CNetFollower follower(*server_, context_);
        std::thread peer([&] {
            std::this_thread::sleep_for(50ms);
            if (c.peer) c.peer(*peer_);
        });
        EXPECT_EQ(follower.Next(10us, 300ms, c.otherWork), nullptr);
        peer.join();
    }
    if (c.closes) {
        EXPECT_TRUE(WaitFor([&] { return context_->GetState() == CNetContext::State::Closed; }));
        return;
    }
    if (c.completesFrame) {
        // A reader may hold the connection by now, reading the half frame.
        ASSERT_TRUE(peer_->Send(frame.substr(30)));
        auto answer = peer_->ReadFrame();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->number, 9);
        EXPECT_EQ(handler_.Requests.load(), 2);
        return;
    }
    EXPECT_EQ(context_->GetState(), CNetContext::State::Idle);
    ExpectAnsweredByServer(10);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FollowerGivesBack,
    ::testing::Values(
        GiveBackCase{"NothingComes", {}, NoOtherWork, false, false},
        GiveBackCase{"OtherWorkWaits", {}, [] { return true; }, false, false},
        GiveBackCase{"HalfAFrame", [](CRawPeer& peer) { peer.Send(RequestFrame(9, "TTest.After", "a").substr(0, 30)); },
                     NoOtherWork, true, false},
        GiveBackCase{"PeerCloses", [](CRawPeer& peer) { peer.ShutdownWrite(); }, NoOtherWork, false, true}),
    [](const ::testing::TestParamInfo<GiveBackCase>& info) { return std::string(info.param.label); });

}  // namespace
