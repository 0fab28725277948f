// Connections, packets and their lists, on socket pairs.

#include "zorvik/net/tests/TcpTestSupport.h"

#include "zorvik/net/NetContext.h"
#include "zorvik/net/NetContextList.h"
#include "zorvik/net/NetPacket.h"
#include "zorvik/net/NetTCPServer.h"
#include "zorvik/net/PacketList.h"
#include "zorvik/net/TCPClient.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace TcpTest;
using Zorvik::CNetContext;
using Zorvik::CNetContextList;
using Zorvik::CNetPacket;
using Zorvik::CPacketList;
using Zorvik::PacketStatus;

namespace {

struct SocketPair {
    int ours = -1, theirs = -1;
    SocketPair() {
        int fds[2];
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds);
        ours = fds[0];
        theirs = fds[1];
    }
    ~SocketPair() {
        if (theirs >= 0) ::close(theirs);
    }
    void CloseTheirs() {
        ::close(theirs);
        theirs = -1;
    }
};

bool IsOpenFile(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

TEST(NetContext, ClosedIsFinal) {
    SocketPair pair;
    CNetContext context(pair.ours, "127.0.0.1");
    context.SetState(CNetContext::State::Idle);
    EXPECT_TRUE(context.ChangeState(CNetContext::State::Idle, CNetContext::State::Readable));
    EXPECT_FALSE(context.ChangeState(CNetContext::State::Idle, CNetContext::State::Reading));
    context.SetState(CNetContext::State::Closed);
    context.SetState(CNetContext::State::Idle);
    EXPECT_EQ(context.GetState(), CNetContext::State::Closed);
}

TEST(NetContextList, KeepsAClosedConnectionWhileAReaderHoldsIt) {
    SocketPair a, b;
    CNetContextList list;
    auto held = std::make_shared<CNetContext>(a.ours, "1");
    auto free = std::make_shared<CNetContext>(b.ours, "2");
    list.Add(held);
    list.Add(free);
    held->Taken = true;
    held->SetState(CNetContext::State::Closed);
    free->SetState(CNetContext::State::Closed);
    EXPECT_EQ(list.RemoveClosed(), 1);
    EXPECT_EQ(list.Count(), 1);
    held->Taken = false;
    EXPECT_EQ(list.RemoveClosed(), 1);
    EXPECT_EQ(list.Count(), 0);
}

TEST(PacketList, FindsTheOlderOfTwoAndIgnoresStrangers) {
    CPacketList list;
    auto* first = new CNetPacket(nullptr, 1);
    auto* second = new CNetPacket(nullptr, 2);
    list.Push(first);
    list.Push(second);
    EXPECT_EQ(list.FindByStatus(PacketStatus::New), first);
    EXPECT_EQ(list.TakeByStatus(PacketStatus::New, PacketStatus::AtActor), first);
    EXPECT_EQ(list.TakeByStatus(PacketStatus::New, PacketStatus::AtActor), second);
    EXPECT_EQ(list.TakeByStatus(PacketStatus::New, PacketStatus::AtActor), nullptr);
    CNetPacket stranger(nullptr, 3);
    list.Remove(&stranger);
    EXPECT_EQ(list.Count(), 2);
}

// The socket number stays open, and unusable, as long as anyone holds the
// connection: nothing can write into a connection that took the number over.
TEST(NetContext, NumberOutlivesTheCloseUntilTheLastHolderLetsGo) {
    SocketPair pair;
    const int fd = pair.ours;
    auto context = std::make_shared<CNetContext>(fd, "127.0.0.1");
    auto packet = std::make_unique<CNetPacket>(context, 5);
    Zorvik::CTCPClient push;
    push.Bind(context);

    context->Shutdown(true);
    context->SetState(CNetContext::State::Closed);
    context.reset();
    EXPECT_TRUE(IsOpenFile(fd));

    EXPECT_FALSE(packet->SendReplyNow());
    EXPECT_EQ(packet->GetStatus(), PacketStatus::Discard);
    Zorvik::CPack body;
    body.SetFunNo("TAlarm.PostAlarmMessage");
    EXPECT_EQ(push.Send(body), Zorvik::CSocket::kConnectionFailure);

    packet.reset();
    EXPECT_TRUE(IsOpenFile(fd));
    push.Bind(nullptr);
    EXPECT_FALSE(IsOpenFile(fd));
}

TEST(NetPacket, SendReplyNowOnAGonePeerFailsAndDiscards) {
    SocketPair pair;
    auto context = std::make_shared<CNetContext>(pair.ours, "127.0.0.1");
    pair.CloseTheirs();
    CNetPacket packet(context, 8);
    EXPECT_FALSE(packet.SendReplyNow());
    EXPECT_EQ(packet.GetStatus(), PacketStatus::Discard);
    // A failed send closes the connection: its stream is out of step.
    EXPECT_EQ(context->GetState(), CNetContext::State::CloseRequested);
}

// The thread that ran a request sends its answer itself when its connection
// is free; behind a frame still waiting (a busy connection) the answer goes
// to the writers. Until the handler is done no writer can take it.
TEST(NetPacket, AnswerLeavesFromTheHandlersThreadUnlessTheConnectionIsBusy) {
    for (const bool busy : {false, true}) {
        SocketPair pair;
        Zorvik::CNetTCPServer server;  // never started: its writers take nothing
        auto context = std::make_shared<CNetContext>(pair.ours, "127.0.0.1");
        if (busy) {
            // More than the socket pair takes while nobody reads.
            ASSERT_GT(context->SendFrame(std::string(4u << 20, 'x')), 0);
            ASSERT_GT(context->WaitingBytes(), 0u);
        }
        auto* packet = new CNetPacket(context, 9);
        server.Packets().Push(packet);
        ASSERT_EQ(server.Packets().TakeByStatus(PacketStatus::New, PacketStatus::AtActor), packet);
        packet->HoldAnswer();
        packet->SetReplyOK("1", "OK");
        EXPECT_EQ(server.Packets().TakeByStatus(PacketStatus::ReplyOK, PacketStatus::AtWriter), nullptr) << busy;
        packet->DeliverAnswer();
        if (busy) {
            EXPECT_EQ(server.Packets().Count(), 1);
            EXPECT_EQ(server.Packets().TakeByStatus(PacketStatus::ReplyOK, PacketStatus::AtWriter), packet);
            continue;
        }
        EXPECT_EQ(server.Packets().Count(), 0);
        char header[64];
        ASSERT_EQ(::recv(pair.theirs, header, sizeof header, MSG_WAITALL), 64);
        EXPECT_EQ(std::string(header + 10, 8), "00000009");
    }
}

// A bound client asks its connection to close when it goes (an online
// user dropped from the list).
TEST(TCPClient, BoundClientClosesItsConnectionWhenDeleted) {
    SocketPair pair;
    auto context = std::make_shared<CNetContext>(pair.ours, "127.0.0.1");
    context->SetState(CNetContext::State::Idle);
    {
        Zorvik::CTCPClient push;
        push.Bind(context);
        Zorvik::CPack body;
        body.SetFunNo("TAlarm.PostAlarmMessage");
        EXPECT_EQ(push.Send(body), 1);
        EXPECT_EQ(push.GetSocketNumber(), pair.ours);
    }
    EXPECT_EQ(context->GetState(), CNetContext::State::CloseRequested);
}

}  // namespace
