// Answers held back for the answers to requests read behind them, on a
// real TCP connection of 127.0.0.1 (a socket pair knows no segments).

#include "zorvik/net/NetAnswerCork.h"
#include "zorvik/net/NetContext.h"
#include "zorvik/net/tests/TcpTestSupport.h"

#include <gtest/gtest.h>

#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>

using Zorvik::CNetAnswerCork;
using Zorvik::CNetContext;
using Zorvik::SendFlow;

namespace {

// Both ends of one loopback connection; the server's end becomes a
// connection object.
struct LoopbackPair {
    std::optional<TcpTest::CRawPeer> client;
    std::shared_ptr<CNetContext> server;

    LoopbackPair() {
        int port = 0;
        const int listener = TcpTest::ListenOnFreePort(port, 1);
        if (listener < 0) return;
        client.emplace(port);
        const int accepted = client->IsOpen() ? ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC) : -1;
        if (accepted >= 0) {
            server = std::make_shared<CNetContext>(accepted, "127.0.0.1");
            server->SetNoDelay();
        }
        ::close(listener);
    }

    // Bytes the server's end holds unsent.
    int Unsent() const {
        int bytes = -1;
        ::ioctl(server->GetSocket(), SIOCOUTQNSD, &bytes);
        return bytes;
    }
    // Requests read and not answered yet.
    void Read(int requests) {
        for (int i = 0; i < requests; ++i) server->AnswerOpened();
    }
    // What the cork lets through for one answer of `size` bytes; the
    // answer is closed after its send, as the packet list does.
    void Answer(CNetAnswerCork& cork, size_t size) {
        std::string frame(size, 'a');
        const SendFlow flow = cork.MayHold(server) ? SendFlow::MoreFollows : SendFlow::Push;
        ASSERT_EQ(server->TrySendFrame(frame, 10000, flow), CNetContext::TrySend::Sent);
        server->AnswerClosed();
    }
};

// An answer waits only while requests read behind it are unanswered, and
// never past its thread's turn to other work.
TEST(NetAnswerCork, HoldsAnAnswerOnlyUntilTheBurstIsAnsweredOrItsThreadMovesOn) {
    enum class Then { NextAnswer, OtherConnection, SameConnection, CorkGone, RunsElsewhere };
    struct Case {
        const char* name;
        int read;    // requests read together
        Then then;   // after the first answer
        int unsent;  // bytes held at the end
    } cases[] = {
        {"a lone request's answer leaves at once", 1, Then::SameConnection, 0},
        {"the burst's last answer takes the first with it", 2, Then::NextAnswer, 0},
        {"its thread turns to another connection", 2, Then::OtherConnection, 0},
        {"its thread runs the same connection's next request", 2, Then::SameConnection, 100},
        {"the cork goes", 2, Then::CorkGone, 0},
        {"another thread answers the next request", 2, Then::RunsElsewhere, 0},
    };
    for (const Case& c : cases) {
        LoopbackPair pair;
        ASSERT_TRUE(pair.server) << c.name;
        auto cork = std::make_unique<CNetAnswerCork>();
        pair.Read(c.read);
        pair.Answer(*cork, 100);
        EXPECT_EQ(pair.Unsent(), c.read > 1 ? 100 : 0) << c.name;
        switch (c.then) {
            case Then::NextAnswer:
                pair.Answer(*cork, 50);
                break;
            case Then::OtherConnection: {
                LoopbackPair other;
                cork->Release(other.server.get());
                break;
            }
            case Then::SameConnection:
                cork->Release(pair.server.get());
                break;
            case Then::CorkGone:
                cork.reset();
                break;
            case Then::RunsElsewhere: {
                ++pair.server->Running;
                cork->Release();
                EXPECT_EQ(pair.Unsent(), 100) << c.name << ": pushed before the next answer";
                CNetAnswerCork otherThread;
                pair.Answer(otherThread, 50);
                --pair.server->Running;
                break;
            }
        }
        EXPECT_EQ(pair.Unsent(), c.unsent) << c.name;
        EXPECT_EQ(cork && cork->Held() != nullptr, c.unsent > 0) << c.name;
    }
}

}  // namespace
