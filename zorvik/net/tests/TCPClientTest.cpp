// The service's client against a scripted peer on 127.0.0.1.

#include "zorvik/net/tests/TcpTestSupport.h"

#include "zorvik/net/NetWire.h"
#include "zorvik/base/Pack.h"
#include "zorvik/net/TCPClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <thread>

using namespace TcpTest;
using Zorvik::CPack;
using Zorvik::CTCPClient;

namespace {

std::string AnswerFrame(int32_t number, const std::string& value) {
    CPack body;
    body.SetFunNo("TTest.Peer");
    body.SetErrNo("1");
    body.AddFieldValue("Value", 1, value);
    return Zorvik::NetWire::BuildFrame(number, body);
}

// Accepts connections on a free port and runs `script` for each, in order.
class CScriptedPeer {
public:
    using Script = std::function<void(CRawPeer&, int index)>;
    explicit CScriptedPeer(Script script, int connections = 1) : script_(std::move(script)) {
        listen_ = ListenOnFreePort(port_);
        thread_ = std::thread([this, connections] {
            for (int i = 0; i < connections; ++i) {
                pollfd p{listen_, POLLIN, 0};
                if (::poll(&p, 1, 5000) <= 0) return;
                CRawPeer peer(::accept(listen_, nullptr, nullptr), true);
                script_(peer, i);
            }
        });
    }
    ~CScriptedPeer() {
        thread_.join();
        ::close(listen_);
    }
    int Port() const { return port_; }

private:
    Script script_;
    int listen_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// Reads the request and returns its frame number (0 when none came).
int32_t ReadRequest(CRawPeer& peer) {
    auto frame = peer.ReadFrame();
    return frame ? frame->number : 0;
}

TEST(TCPClient, TakesOnlyTheAnswerWithItsFrameNumber) {
    CScriptedPeer peer([](CRawPeer& p, int) {
        int32_t number = ReadRequest(p);
        // A stale answer first, then garbage, then the real one.
        p.Send(AnswerFrame(number + 40, "stale") + std::string(64, '#') + AnswerFrame(number, "mine"));
    });
    CTCPClient client;
    ASSERT_TRUE(client.Connect("127.0.0.1", peer.Port()));
    CPack body;
    body.SetFunNo("TTest.Peer");
    EXPECT_EQ(client.Request(body), 1);
    EXPECT_EQ(body.GetFieldValue("Value", 1), "mine");
    EXPECT_EQ(client.GetAnswersReceived(), 2);
}

TEST(TCPClient, ClosesAfterATimeOutAndReconnects) {
    CScriptedPeer peer(
        [](CRawPeer& p, int index) {
            int32_t number = ReadRequest(p);
            if (index == 0) {
                // Answers only after the client gave up: the late answer
                // must never be read as the next request's.
                p.WaitClosed();
                p.Send(AnswerFrame(number, "late"));
                return;
            }
            p.Send(AnswerFrame(number, "second"));
        },
        2);
    CTCPClient client;
    client.SetTimeLimit(200);
    ASSERT_TRUE(client.Connect("127.0.0.1", peer.Port()));
    CPack body;
    body.SetFunNo("TTest.Peer");
    EXPECT_EQ(client.Request(body), 0);
    EXPECT_FALSE(client.IsConnected());
    EXPECT_TRUE(client.IsIdle());

    client.SetTimeLimit(5000);
    ASSERT_TRUE(client.Connect("127.0.0.1", peer.Port()));
    body.SetFunNo("TTest.Peer");
    EXPECT_EQ(client.Request(body), 1);
    EXPECT_EQ(body.GetFieldValue("Value", 1), "second");
}

TEST(TCPClient, AnswerPartsFollowTheBodyText) {
    CScriptedPeer peer([](CRawPeer& p, int) {
        int32_t number = ReadRequest(p);
        CPack body;
        body.SetFunNo("TTest.Peer");
        p.Send(Zorvik::NetWire::BuildFrame(number, body, "P2", "P3"));
    });
    CTCPClient client;
    ASSERT_TRUE(client.Connect("127.0.0.1", peer.Port()));
    CPack body;
    EXPECT_EQ(client.Request(body), 1);
    std::string text;
    body.GetText(text);
    EXPECT_NE(text.find("P2P3"), std::string::npos);
}

TEST(TCPClient, RefusesOverlongHostsAndDeadPorts) {
    CTCPClient client;
    EXPECT_FALSE(client.Connect(std::string(40, 'a'), 80));
    // A port nobody listens on: the port of a socket bound but not listening.
    int holder = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(holder, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t length = sizeof a;
    ::getsockname(holder, reinterpret_cast<sockaddr*>(&a), &length);
    EXPECT_FALSE(client.Connect("127.0.0.1", ntohs(a.sin_port)));
    EXPECT_FALSE(client.IsConnected());
    ::close(holder);
}

TEST(TCPClient, SendAfterThePeerWentFailsWithoutEndingTheProcess) {
    CScriptedPeer peer([](CRawPeer&, int) {});
    CTCPClient client;
    ASSERT_TRUE(client.Connect("127.0.0.1", peer.Port()));
    CPack body;
    body.SetFunNo("TTest.Peer");
    body.AddFieldValue("Value", 1, std::string(1 << 16, 'v'));
    int result = 1;
    // The peer's reset arrives after a first send; writing on must fail
    // with an error (no SIGPIPE).
    ASSERT_TRUE(WaitFor([&] {
        result = client.Send(body);
        return result != 1;
    }));
    EXPECT_EQ(result, Zorvik::CSocket::kConnectionFailure);
    EXPECT_EQ(client.Send(body), Zorvik::CSocket::kConnectionFailure);
}

}  // namespace

// A cancel flag set from another thread cuts both long waits of a client
// short: a connect that gets no reply (the peer's accept queue is full, so
// its SYNs are dropped) and an exchange whose answer does not come.
TEST(TCPClient, CancelCutsAConnectAndAnExchangeShort) {
    int full = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(full, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(full, 0), 0);
    socklen_t length = sizeof a;
    ::getsockname(full, reinterpret_cast<sockaddr*>(&a), &length);
    std::vector<std::unique_ptr<CTCPClient>> fillers;
    for (int i = 0; i < 2; ++i) {
        fillers.push_back(std::make_unique<CTCPClient>());
        fillers.back()->Connect("127.0.0.1", ntohs(a.sin_port), 100);
    }
    CScriptedPeer silent([](CRawPeer& p, int) {
        ReadRequest(p);
        p.WaitClosed();
    });

    struct Case {
        const char* name;
        std::function<bool(CTCPClient&)> wait;
    } cases[] = {
        {"connect", [&](CTCPClient& c) { return c.Connect("127.0.0.1", ntohs(a.sin_port), 10000); }},
        {"exchange",
         [&](CTCPClient& c) {
             CPack body;
             body.SetFunNo("TTest.Peer");
             return c.Connect("127.0.0.1", silent.Port()) && c.Request(body) == 1;
         }},
    };
    for (const Case& c : cases) {
        std::atomic<bool> cancel{false};
        CTCPClient client;
        client.SetTimeLimit(10000);
        client.SetCancel(&cancel);
        std::thread canceller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            cancel = true;
        });
        auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(c.wait(client)) << c.name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000)) << c.name;
        canceller.join();
    }
    ::close(full);
}
