// The actor pool: answers of the dispatch itself, handler failures, growth
// while requests wait, parking, and retirement of actors parked for a while
// above 30 actors.

#include "service/AccessCheck.h"
#include "service/ActorPool.h"
#include "service/HandlerTable.h"
#include "service/UserSessions.h"
#include "testsupport/Wait.h"
#include "zorvik/net/NetPacket.h"
#include "zorvik/net/NetTCPServer.h"
#include "zorvik/net/TCPClient.h"
#include "zorvik/net/tests/NetTCPServerProbe.h"
#include "zorvik/net/tests/TcpTestSupport.h"

#include <gtest/gtest.h>

#include <sys/ioctl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

using Marlune::Test::WaitUntil;

namespace {

bool Throws(Zorvik::CNetPacket*) { throw std::runtime_error("broken handler"); }

bool AnswersOk(Zorvik::CNetPacket* packet) {
    packet->SetReplyOK("1", "OK");
    return true;
}

// Holds every request until released, so requests pile up.
std::mutex g_gateMutex;
std::condition_variable g_gate;
bool g_open = false;
std::atomic<int> g_inside{0};

bool Blocks(Zorvik::CNetPacket* packet) {
    ++g_inside;
    std::unique_lock<std::mutex> lock(g_gateMutex);
    g_gate.wait(lock, [] { return g_open; });
    packet->SetReplyOK("1", "OK");
    return true;
}

// Runs for the milliseconds its Value names and notes how many requests
// ran at once.
std::atomic<int> g_running{0};
std::atomic<int> g_mostAtOnce{0};

bool TakesItsTime(Zorvik::CNetPacket* packet) {
    const int now = ++g_running;
    int most = g_mostAtOnce.load();
    while (now > most && !g_mostAtOnce.compare_exchange_weak(most, now)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(packet->GetRequest().GetFieldValue("Value", 1))));
    --g_running;
    packet->SetReplyOK("1", "OK");
    return true;
}

// Counts the requests the server hands to the pool.
class CountingHandler : public Zorvik::INetRequestHandler {
public:
    explicit CountingHandler(Service::CActorPool& pool) : pool_(pool) {}
    void OnRequest(Zorvik::CNetTCPServer& server, Zorvik::CNetPacket& packet) override {
        ++handedIn;
        pool_.OnRequest(server, packet);
    }
    std::atomic<int> handedIn{0};

private:
    Service::CActorPool& pool_;
};

class NoDirectory : public Service::IAccessDirectory {
public:
    bool FindUser(const std::string&, std::string&, std::string&) override { return false; }
    bool IsServerAddress(const std::string&) override { return false; }
};

// An actor pool serving a server on a free port of 127.0.0.1, with one raw
// peer connected; both stop when it goes.
struct ServingPool {
    explicit ServingPool(const Service::CHandlerTable& table) : pool(table, nullptr) {}
    ~ServingPool() {
        pool.StopAll();
        if (server) server->Stop();
    }
    bool Start() {
        if (!pool.Start()) return false;
        pool.Resume();
        server = TcpTest::StartServer(&pool);
        if (!server) return false;
        pool.SetServer(server.get());
        peer.emplace(server->GetBoundPort());
        return peer->IsOpen();
    }
    // One request alone, answered: its actor then follows the connection.
    bool AskAlone(int32_t number) {
        return peer->Send(TcpTest::RequestFrame(number, "TCruise.Update", "0")) && peer->ReadFrame().has_value();
    }

    Service::CActorPool pool;
    std::unique_ptr<Zorvik::CNetTCPServer> server;
    std::optional<TcpTest::CRawPeer> peer;
};

class ActorPoolTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(table.RegisterHandlers());
        table.Set("TPreset.Retrieve", Throws);
        table.Set("TPreset.Update", AnswersOk);
        table.Set("TCruise.Retrieve", Blocks);
        table.Set("TCruise.Update", TakesItsTime);
    }
    std::unique_ptr<Zorvik::CNetPacket> Make(const std::string& funNo, const std::string& peer = "127.0.0.1") {
        auto packet = std::make_unique<Zorvik::CNetPacket>(nullptr, 7);
        packet->GetRequest().SetFunNo(funNo);
        packet->SetClientIP(peer);
        return packet;
    }

    Service::CHandlerTable table;
    Service::CUserSessions sessions;
    NoDirectory directory;
};

TEST_F(ActorPoolTest, AnswersEveryRequestWithItsCode) {
    Service::CAccessCheck access(sessions, directory);
    Service::CActorPool pool(table, &access);
    sessions.Open("10.0.0.4", "op");
    struct Case {
        const char* funNo;
        const char* peer;
        const char* code;
        const char* message;
    } cases[] = {
        {"", "10.0.0.4", "11", "远程对象为空"},
        {"TPreset.Fetch", "10.0.0.4", "13", "远程对象不存在!"},
        {"TPreset.Retrieve", "10.0.0.4", "31", "执行时发生错误!"},
        {"TPreset.Update", "10.0.0.4", "1", "OK"},
        {"TPreset.Update", "10.9.9.9", "51", "没有权限!"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Zorvik::CNetPacket> packet = Make(c.funNo, c.peer);
        packet->SetStatus(Zorvik::PacketStatus::AtActor);
        pool.Serve(packet.get(), 0);
        EXPECT_EQ(packet->GetAnswer().GetErrNo(), c.code) << c.funNo;
        EXPECT_EQ(packet->GetAnswer().GetErrMsg(), c.message) << c.funNo;
        EXPECT_NE(packet->GetStatus(), Zorvik::PacketStatus::AtActor) << c.funNo;
    }
}

void Release() {
    {
        std::lock_guard<std::mutex> lock(g_gateMutex);
        g_open = true;
    }
    g_gate.notify_all();
}

void Hold() {
    std::lock_guard<std::mutex> lock(g_gateMutex);
    g_open = false;
    g_inside = 0;
}

// Requests that wait while every actor is busy make new actors; once the
// burst is over, actors above 30 retire after they have been parked a while.
TEST_F(ActorPoolTest, GrowsWhileRequestsWaitAndRetiresAbove30) {
    Hold();
    Zorvik::CNetTCPServer server;  // never started: only its packet list is used
    Zorvik::CPacketList& packets = Zorvik::CNetTCPServerProbe(server).Packets();
    Service::CActorPool pool(table, nullptr);
    pool.SetServer(&server);
    pool.SetRetireIdle(300);
    ASSERT_TRUE(pool.Start());
    EXPECT_EQ(pool.ActorCount(), 3);
    pool.Resume();

    const int burst = 34;
    for (int i = 0; i < burst; ++i) {
        Zorvik::CNetPacket* packet = packets.Push(Make("TCruise.Retrieve"));
        pool.OnRequest(server, *packet);  // held by its handler, so still there
    }
    EXPECT_TRUE(WaitUntil([&] { return g_inside.load() == burst; })) << g_inside.load();
    EXPECT_GE(pool.ActorCount(), burst);
    Release();
    // Answered packets go to the server's writers, which drop them unsent.
    EXPECT_TRUE(WaitUntil([&] {
        return packets.FindByStatus(Zorvik::PacketStatus::New) == nullptr &&
               packets.FindByStatus(Zorvik::PacketStatus::AtActor) == nullptr;
    }));
    // A pass may add one more actor while the last request is being handed
    // out; none retires before it has been parked a while.
    EXPECT_GE(pool.ActorCount(), burst) << "retired before being parked a while";
    EXPECT_TRUE(WaitUntil([&] { return pool.ActorCount() == 30; })) << pool.ActorCount();
    pool.StopAll();
}

// Each actor is parked once at most, also one the pool made for a waiting
// request: an actor listed twice could be woken through its second entry
// after it had retired and been deleted.
TEST_F(ActorPoolTest, ParksEachActorOnce) {
    Hold();
    Zorvik::CNetTCPServer server;
    Zorvik::CPacketList& packets = Zorvik::CNetTCPServerProbe(server).Packets();
    Service::CActorPool pool(table, nullptr);
    pool.SetServer(&server);
    ASSERT_TRUE(pool.Start());
    pool.Resume();
    const int burst = 5;  // two more than the actors made at start
    for (int i = 0; i < burst; ++i) {
        Zorvik::CNetPacket* packet = packets.Push(Make("TCruise.Retrieve"));
        pool.OnRequest(server, *packet);
    }
    ASSERT_TRUE(WaitUntil([&] { return g_inside.load() == burst; })) << g_inside.load();
    Release();
    ASSERT_TRUE(WaitUntil([&] { return pool.ParkedCount() >= burst; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(pool.ParkedCount(), pool.ActorCount());

    // Parked actors are woken in turn; requests one at a time find one
    // parked and make no new actor.
    for (int i = 0; i < 20; ++i) {
        Zorvik::CNetPacket* packet = packets.Push(Make("TPreset.Update"));
        pool.OnRequest(server, *packet);
        ASSERT_TRUE(WaitUntil([&] {
            return packets.FindByStatus(Zorvik::PacketStatus::New) == nullptr &&
                   packets.FindByStatus(Zorvik::PacketStatus::AtActor) == nullptr;
        }));
    }
    EXPECT_TRUE(WaitUntil([&] { return pool.ParkedCount() == burst; })) << pool.ParkedCount();
    EXPECT_EQ(pool.ActorCount(), burst);
    pool.StopAll();
}

// A client that sends each request as soon as it has the previous answer is
// followed by the actor that answered it (its requests are not handed to the
// pool), and the others are still served meanwhile: with every actor
// following a client of its own and the pool unable to grow, a request from
// another client stops a follower at once instead of waiting for the follow
// to end (here 10 s, far beyond the bound below).
TEST_F(ActorPoolTest, FollowsAWaitingClientWithoutKeepingOthersWaiting) {
    Service::CActorPool pool(table, nullptr);
    CountingHandler handler(pool);
    pool.SetFollow(std::chrono::microseconds(0), std::chrono::seconds(10));
    // No actor is added for a waiting request: none at once, and no pass
    // within the test for one that waited.
    pool.SetEagerActors(Service::CActorPool::kStartActors);
    pool.SetInterval(600000);
    ASSERT_TRUE(pool.Start());
    pool.Resume();
    std::unique_ptr<Zorvik::CNetTCPServer> server = TcpTest::StartServer(&handler);
    ASSERT_TRUE(server);
    pool.SetServer(server.get());

    auto request = [&](Zorvik::CTCPClient& client, int value) {
        Zorvik::CPack body;
        body.SetFunNo("TPreset.Update");
        body.AddFieldValue("Value", 1, std::to_string(value));
        return client.Request(body) == 1 && body.GetErrNo() == "1";
    };
    auto connect = [&] {
        auto client = Zorvik::CTCPClient::CreateWithSocket();
        EXPECT_TRUE(client->Connect("127.0.0.1", server->GetBoundPort()));
        return client;
    };
    std::vector<std::unique_ptr<Zorvik::CTCPClient>> followed;
    followed.push_back(connect());
    const int requests = 20;
    for (int i = 0; i < requests; ++i) ASSERT_TRUE(request(*followed[0], i)) << i;
    // The first request came through the connection's worker; the actor
    // that answered it took (nearly all) the next ones itself.
    EXPECT_LE(handler.handedIn.load(), requests / 2);

    // One client for each actor still parked: every actor follows one.
    while (static_cast<int>(followed.size()) < Service::CActorPool::kStartActors) {
        followed.push_back(connect());
        ASSERT_TRUE(request(*followed.back(), 0));
    }
    ASSERT_TRUE(WaitUntil([&] { return pool.ParkedCount() == 0; })) << pool.ParkedCount();

    auto other = connect();
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_TRUE(request(*other, 99));
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(5));
    EXPECT_EQ(pool.ActorCount(), Service::CActorPool::kStartActors);

    pool.StopAll();
    server->Stop();
}

// Requests a client sends together run one after the other, in the order
// sent, and their answers come back in that order, however long each takes:
// also when the actor following the connection reads them all at once and
// runs the first itself (the others wait for its answer, not for another
// actor that would run them beside it).
TEST_F(ActorPoolTest, RunsTheRequestsOfABurstOneAtATimeInOrder) {
    const std::vector<std::vector<int>> bursts = {{40, 0, 0}, {0, 40, 0, 0}, {0, 0, 0}, {20, 20, 0, 0, 0, 0}};
    ServingPool serving(table);
    serving.pool.SetFollow(std::chrono::microseconds(100), std::chrono::seconds(2));
    ASSERT_TRUE(serving.Start());
    TcpTest::CRawPeer& peer = *serving.peer;
    int32_t number = 1;
    for (const std::vector<int>& delays : bursts) {
        g_mostAtOnce = 0;
        ASSERT_TRUE(serving.AskAlone(number++));
        std::string frames;
        const int32_t first = number;
        for (int delay : delays) frames += TcpTest::RequestFrame(number++, "TCruise.Update", std::to_string(delay));
        ASSERT_TRUE(peer.Send(frames));
        for (int32_t expected = first; expected < number; ++expected) {
            std::optional<TcpTest::RawFrame> answer = peer.ReadFrame();
            ASSERT_TRUE(answer) << "burst of " << delays.size() << ": no answer for " << expected;
            EXPECT_EQ(answer->number, expected) << "burst of " << delays.size();
        }
        EXPECT_EQ(g_mostAtOnce.load(), 1) << "burst of " << delays.size();
    }
}

// The answers to requests sent in one write arrive together: the first
// waits for the last (a client wakes once for the burst), and none is left
// waiting after it. (The first request takes a while, so that the whole
// burst has been read when its answer is sent.)
TEST_F(ActorPoolTest, AnswersToABurstArriveTogether) {
    ServingPool serving(table);
    ASSERT_TRUE(serving.Start());
    TcpTest::CRawPeer& peer = *serving.peer;
    int32_t number = 1;
    for (const bool followed : {false, true}) {
        // Followed: the actor reads the burst itself.
        if (followed) {
            ASSERT_TRUE(serving.AskAlone(number++));
        }
        std::string frames;
        for (const char* delay : {"10", "30", "0"}) frames += TcpTest::RequestFrame(number++, "TCruise.Update", delay);
        ASSERT_TRUE(peer.Send(frames));
        ASSERT_TRUE(peer.ReadFrame()) << followed;
        int waiting = 0;
        ::ioctl(peer.Fd(), FIONREAD, &waiting);
        EXPECT_GT(waiting, 0) << "the first answer came alone; followed: " << followed;
        ASSERT_TRUE(peer.ReadFrame()) << followed;
        ASSERT_TRUE(peer.ReadFrame()) << followed;
    }
}

}  // namespace
