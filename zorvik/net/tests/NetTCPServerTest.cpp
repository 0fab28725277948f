// The request server on a free port of 127.0.0.1, driven by real clients.

#include "zorvik/net/tests/TcpTestSupport.h"

#include "zorvik/base/Log.h"
#include "zorvik/net/NetContext.h"
#include "zorvik/net/tests/NetTCPServerProbe.h"
#include "zorvik/net/NetWorkerPool.h"
#include "zorvik/net/NetReaderPool.h"
#include "zorvik/base/NetTrace.h"
#include "zorvik/net/NetWire.h"
#include "zorvik/net/NetWriterPool.h"
#include "zorvik/base/Pack.h"
#include "zorvik/net/TCPClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

using namespace TcpTest;
using Zorvik::CNetContext;
using Zorvik::CNetPacket;
using Zorvik::CPack;
using Zorvik::CTCPClient;

namespace {

class AnswerModes : public ::testing::TestWithParam<CEchoHandler::Mode> {};

// Each of many concurrent clients gets the answers to its own requests:
// same frame number, same request name, its own value.
TEST_P(AnswerModes, ConcurrentClientsGetTheirOwnAnswers) {
    CEchoHandler handler(GetParam());
    auto server = StartServer(&handler);
    ASSERT_TRUE(server);
    const int clients = 24, requests = 25;
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            auto client = CTCPClient::CreateWithSocket();
            if (!client->Connect("127.0.0.1", server->GetBoundPort())) return;
            for (int r = 0; r < requests; ++r) {
                std::string name = "TTest.Client" + std::to_string(c);
                std::string value = "值" + std::to_string(c) + "-" + std::to_string(r);
                CPack body;
                body.SetFunNo(name);
                body.AddFieldValue("Value", 1, value);
                if (client->Request(body) != 1) return;
                if (body.GetFunNo() == name && body.GetFieldValue("Value", 1) == value) ++good;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(good.load(), clients * requests);
    EXPECT_EQ(handler.Requests.load(), clients * requests);
    EXPECT_EQ(handler.ReplyNowFailures.load(), 0);
    EXPECT_TRUE(WaitFor([&] { return Zorvik::CNetTCPServerProbe(*server).Packets().Count() == 0; }));
}

// Every answer arrives exactly once: in a strict request/answer sequence a
// duplicate would show up in place of the next answer.
TEST_P(AnswerModes, EachAnswerIsDeliveredOnce) {
    CEchoHandler handler(GetParam());
    auto server = StartServer(&handler);
    ASSERT_TRUE(server);
    CRawPeer peer(server->GetBoundPort());
    ASSERT_TRUE(peer.IsOpen());
    for (int n = 1; n <= 50; ++n) {
        ASSERT_TRUE(peer.Send(RequestFrame(n, "TTest.Once", std::to_string(n))));
        auto frame = peer.ReadFrame();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->number, n);
        EXPECT_EQ(frame->text, EchoAnswer("TTest.Once", std::to_string(n)));
    }
    EXPECT_EQ(handler.Requests.load(), 50);
}

INSTANTIATE_TEST_SUITE_P(Handlers, AnswerModes,
                         ::testing::Values(CEchoHandler::Mode::WriterPool, CEchoHandler::Mode::ReplyNow),
                         [](const auto& info) {
                             return info.param == CEchoHandler::Mode::WriterPool ? "WriterPool" : "SendReplyNow";
                         });

// A misbehaving peer loses its connection and disturbs nobody else.
struct BadPeerCase {
    const char* name;
    std::string bytes;
    bool closeAfter;  // false: stay silent until the server gives up
};

class BadPeers : public ::testing::TestWithParam<BadPeerCase> {};

TEST_P(BadPeers, DroppedWithoutDisturbingOthers) {
    CEchoHandler handler;
    auto server = StartServer(&handler, 300);
    ASSERT_TRUE(server);
    CRawPeer good(server->GetBoundPort());
    CRawPeer bad(server->GetBoundPort());
    ASSERT_TRUE(good.IsOpen() && bad.IsOpen());
    ASSERT_TRUE(WaitFor([&] { return Zorvik::CNetTCPServerProbe(*server).Contexts().Count() == 2; }));

    ASSERT_TRUE(bad.Send(GetParam().bytes));
    if (GetParam().closeAfter) bad.ShutdownWrite();
    for (int n = 1; n <= 5; ++n) {
        ASSERT_TRUE(good.Send(RequestFrame(n, "TTest.Good", "g")));
        auto frame = good.ReadFrame();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->number, n);
    }
    EXPECT_TRUE(bad.WaitClosed());
    EXPECT_TRUE(WaitFor([&] { return Zorvik::CNetTCPServerProbe(*server).Contexts().Count() == 1; }));
    EXPECT_EQ(handler.Requests.load(), 5);
}

std::string PartialFrame() {
    std::string frame = RequestFrame(7, "TTest.Cut", "partial");
    return frame.substr(0, frame.size() - 10);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadPeers,
    ::testing::Values(BadPeerCase{"GarbageThenClose", std::string(200, 'x'), true},
                      BadPeerCase{"ClosesMidFrame", PartialFrame(), true},
                      BadPeerCase{"ClosesMidHeader", RequestFrame(3, "TTest.Cut", "h").substr(0, 30), true},
                      BadPeerCase{"BodyCutShort", PartialFrame(), false},
                      BadPeerCase{"HeaderCutShort", RequestFrame(3, "TTest.Cut", "h").substr(0, 30), false},
                      BadPeerCase{"OversizedFrame", Zorvik::NetWire::BuildHeader(1, 99999999, 99999999, 0), true}),
    [](const auto& info) { return std::string(info.param.name); });

// Blocks that are not headers are skipped 64 bytes at a time; the frame
// behind them is read and answered.
TEST(NetTCPServer, SkipsWrongHeadersAndReadsTheFrameBehind) {
    CEchoHandler handler;
    auto server = StartServer(&handler);
    ASSERT_TRUE(server);
    CRawPeer peer(server->GetBoundPort());
    ASSERT_TRUE(peer.Send(std::string(128, 'z') + RequestFrame(9, "TTest.Skip", "s")));
    auto frame = peer.ReadFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->number, 9);
    EXPECT_EQ(frame->text, EchoAnswer("TTest.Skip", "s"));
}

// Several frames sent in one go are all answered, without waiting for more data.
TEST(NetTCPServer, ReadsFramesThatArriveTogether) {
    CEchoHandler handler;
    auto server = StartServer(&handler);
    ASSERT_TRUE(server);
    CRawPeer peer(server->GetBoundPort());
    std::string burst;
    for (int n = 1; n <= 10; ++n) burst += RequestFrame(n, "TTest.Burst", std::to_string(n));
    ASSERT_TRUE(peer.Send(burst));
    std::vector<bool> seen(11, false);
    for (int i = 0; i < 10; ++i) {
        auto frame = peer.ReadFrame();
        ASSERT_TRUE(frame);
        ASSERT_GE(frame->number, 1);
        ASSERT_LE(frame->number, 10);
        EXPECT_FALSE(seen[frame->number]);
        seen[frame->number] = true;
    }
}

// A peer that half-closes after its request still gets the answer.
TEST(NetTCPServer, AnswersAPeerThatHalfClosedAfterItsRequest) {
    CEchoHandler handler;
    auto server = StartServer(&handler);
    ASSERT_TRUE(server);
    CRawPeer peer(server->GetBoundPort());
    ASSERT_TRUE(peer.Send(RequestFrame(4, "TTest.Half", "h")));
    peer.ShutdownWrite();
    auto frame = peer.ReadFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->number, 4);
    EXPECT_TRUE(WaitFor([&] { return Zorvik::CNetTCPServerProbe(*server).Contexts().Count() == 0; }));
}

// A peer that sends a burst of requests, half-closes and reads its answers
// slowly (they wait in the server's outbox) gets every one of them, then a
// normal close: no answer is dropped and the connection is not reset.
TEST(NetTCPServer, HalfClosedPeerGetsEveryAnswerThenANormalClose) {
    CEchoHandler handler;
    auto server = StartServer(&handler);
    ASSERT_TRUE(server);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        CRawPeer peer(server->GetBoundPort(), 4096);
        const int requests = 40;
        std::string burst;
        for (int i = 1; i <= requests; ++i) burst += RequestFrame(i, "TTest.Half", std::string(16 * 1024, 'v'));
        std::thread sender([&] {
            peer.Send(burst);
            peer.ShutdownWrite();
        });
        std::vector<bool> seen(requests + 1, false);
        int answers = 0;
        for (; answers < requests; ++answers) {
            auto frame = peer.ReadFrame();
            if (!frame || frame->number < 1 || frame->number > requests || seen[frame->number]) break;
            seen[frame->number] = true;
        }
        sender.join();
        EXPECT_EQ(answers, requests);
        EXPECT_TRUE(peer.WaitNormalClose());
    }
    EXPECT_TRUE(WaitFor([&] { return Zorvik::CNetTCPServerProbe(*server).Contexts().Count() == 0; }));
}

// 1,000 connections opened and closed leave no connection, packet, socket
// or thread behind; Stop joins every thread of the server.
// Answers to requests sent together, and requests sent one after the other,
// must not wait for the peer's delayed acknowledgement of the previous
// segment: both ends of the library's connections send small frames at once.
TEST(NetTCPServer, BothEndsSendWithoutNaglesDelay) {
    CEchoHandler handler;
    auto server = StartServer(&handler);
    ASSERT_TRUE(server);
    auto client = Zorvik::CTCPClient::CreateWithSocket();
    ASSERT_TRUE(client->Connect("127.0.0.1", server->GetBoundPort()));
    ASSERT_TRUE(WaitFor([&] { return Zorvik::CNetTCPServerProbe(*server).Contexts().Count() == 1; }));
    std::vector<std::pair<std::string, int>> ends{{"client", client->GetSocket()}};
    Zorvik::CNetTCPServerProbe(*server).Contexts().ForEach(
        [&](const std::shared_ptr<CNetContext>& context) { ends.emplace_back("accepted", context->GetSocket()); });
    for (const auto& [end, socket] : ends) {
        int on = 0;
        socklen_t length = sizeof on;
        ASSERT_EQ(::getsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, &length), 0) << end;
        EXPECT_NE(on, 0) << end;
    }
}

TEST(NetTCPServer, ThousandConnectionsLeaveNothingBehind) {
    const int threadsBefore = CountThreads();
    const int filesBefore = CountOpenFiles();
    CEchoHandler handler;
    auto server = StartServer(&handler);
    ASSERT_TRUE(server);
    const int filesStarted = CountOpenFiles();
    for (int wave = 0; wave < 125; ++wave) {
        std::vector<std::unique_ptr<CRawPeer>> peers;
        for (int i = 0; i < 8; ++i) peers.push_back(std::make_unique<CRawPeer>(server->GetBoundPort()));
        // Every other connection sends a request first.
        for (int i = 0; i < 8; i += 2) {
            ASSERT_TRUE(peers[i]->Send(RequestFrame(1, "TTest.Wave", "w")));
            ASSERT_TRUE(peers[i]->ReadFrame());
        }
    }
    EXPECT_TRUE(WaitFor([&] {
        return Zorvik::CNetTCPServerProbe(*server).Contexts().Count() == 0 &&
               Zorvik::CNetTCPServerProbe(*server).Packets().Count() == 0;
    }));
    EXPECT_TRUE(WaitFor([&] { return CountOpenFiles() == filesStarted; }));
    EXPECT_EQ(handler.Requests.load(), 500);
    server->Stop();
    server.reset();
    EXPECT_EQ(CountThreads(), threadsBefore);
    EXPECT_EQ(CountOpenFiles(), filesBefore);
}

// Stop while clients are connected and requests are in flight ends cleanly.
TEST(NetTCPServer, StopWithConnectionsInFlight) {
    const int threadsBefore = CountThreads();
    CEchoHandler handler;
    auto server = StartServer(&handler);
    ASSERT_TRUE(server);
    std::vector<std::unique_ptr<CRawPeer>> peers;
    for (int i = 0; i < 20; ++i) {
        peers.push_back(std::make_unique<CRawPeer>(server->GetBoundPort()));
        peers.back()->Send(i % 2 ? PartialFrame() : RequestFrame(1, "TTest.Stop", "s"));
    }
    server->Stop();
    for (auto& peer : peers) EXPECT_TRUE(peer->WaitClosed());
    server.reset();
    EXPECT_EQ(CountThreads(), threadsBefore);
}

// More connections than the workers hold (16 each) add workers.
TEST(NetTCPServer, AddsAWorkerWhenEveryWorkerIsFull) {
    CEchoHandler handler;
    auto server = StartServer(&handler);
    ASSERT_TRUE(server);
    std::vector<std::unique_ptr<CRawPeer>> peers;
    for (int i = 0; i < 3 * 16 + 1; ++i) peers.push_back(std::make_unique<CRawPeer>(server->GetBoundPort()));
    ASSERT_TRUE(WaitFor([&] { return Zorvik::CNetTCPServerProbe(*server).Contexts().Count() == 49; }));
    EXPECT_EQ(Zorvik::CNetTCPServerProbe(*server).WorkerPool().Count(), 4);
    ASSERT_TRUE(peers.back()->Send(RequestFrame(2, "TTest.Fourth", "4")));
    auto frame = peers.back()->ReadFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->number, 2);
}

// A reader that finishes while the pool holds 16 readers or more, and a
// writer while it holds more than 50, retire only after they have been
// parked a while, so a steady load keeps a steady set of threads. (Each
// frame arrives in two pieces: a frame there whole is read by the
// connection's worker, without a reader.)
TEST(NetTCPServer, SurplusReadersAndWritersRetireAfterAWhileParked) {
    CEchoHandler handler;
    Zorvik::NetTrace::SetOn(false);
    Zorvik::CNetTCPServer server;
    server.SetPort(0);
    server.SetBindAddress("127.0.0.1");
    server.SetInitialReaders(17);
    server.SetInitialWriters(52);
    server.SetRequestHandler(&handler);
    // Long enough that none retires before the steady load below has run on
    // a busy machine.
    Zorvik::CNetTCPServerProbe(server).ReaderPool().SetRetireIdle(1500);
    Zorvik::CNetTCPServerProbe(server).WriterPool().SetRetireIdle(1500);
    ASSERT_TRUE(server.Start());
    server.Resume();
    CRawPeer peer(server.GetBoundPort());
    for (int i = 1; i <= 3; ++i) {
        const std::string frame = RequestFrame(i, "TTest.Steady", "v");
        ASSERT_TRUE(peer.Send(frame.substr(0, 70)));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(peer.Send(frame.substr(70)));
        ASSERT_TRUE(peer.ReadFrame());
    }
    EXPECT_EQ(Zorvik::CNetTCPServerProbe(server).ReaderPool().Count(), 17);
    EXPECT_EQ(Zorvik::CNetTCPServerProbe(server).WriterPool().Count(), 52);
    EXPECT_TRUE(WaitFor([&] {
        return Zorvik::CNetTCPServerProbe(server).ReaderPool().Count() < 17 &&
               Zorvik::CNetTCPServerProbe(server).WriterPool().Count() < 52;
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_GE(Zorvik::CNetTCPServerProbe(server).ReaderPool().Count(), 15);
    EXPECT_GE(Zorvik::CNetTCPServerProbe(server).WriterPool().Count(), 50);
    server.Stop();
}

// A port that is taken makes Start fail with the logged line.
TEST(NetTCPServer, StartFailsWhenThePortIsTaken) {
    int holder = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(holder, 1), 0);
    socklen_t length = sizeof a;
    ::getsockname(holder, reinterpret_cast<sockaddr*>(&a), &length);
    const int port = ntohs(a.sin_port);

    auto folder = std::filesystem::temp_directory_path() / ("tcp-log-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    {
        Zorvik::CLog log(folder.string());
        log.Resume();
        Zorvik::CNetTCPServer server;
        server.SetLog(&log);
        server.SetPort(port);
        server.SetBindAddress("127.0.0.1");
        EXPECT_FALSE(server.Start());
        EXPECT_EQ(Zorvik::CNetTCPServerProbe(server).WorkerPool().Count(), 0);
        server.Stop();
        log.Stop();
    }
    std::string logged;
    for (auto& day : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(day.path() / "CNetTCPServer_Error.log", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        logged += text.str();
    }
    EXPECT_NE(logged.find("SVR Set Port: " + std::to_string(port) + " Error!"), std::string::npos) << logged;
    std::filesystem::remove_all(folder);
    ::close(holder);
}

}  // namespace
