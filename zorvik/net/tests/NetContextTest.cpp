// Connections, packets and their lists, on socket pairs.

#include "zorvik/net/tests/TcpTestSupport.h"

#include "zorvik/net/NetAnswerBudget.h"
#include "zorvik/net/NetContext.h"
#include "zorvik/net/tests/NetTCPServerProbe.h"
#include "zorvik/net/NetContextList.h"
#include "zorvik/net/NetPacket.h"
#include "zorvik/net/NetTCPServer.h"
#include "zorvik/net/PacketList.h"
#include "zorvik/net/TCPClient.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <thread>
#include <vector>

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
    CNetPacket* first = list.Push(std::make_unique<CNetPacket>(nullptr, 1));
    CNetPacket* second = list.Push(std::make_unique<CNetPacket>(nullptr, 2));
    EXPECT_EQ(list.FindByStatus(PacketStatus::New), first);
    EXPECT_EQ(list.TakeByStatus(PacketStatus::New, PacketStatus::AtActor), first);
    EXPECT_EQ(list.TakeByStatus(PacketStatus::New, PacketStatus::AtActor), second);
    EXPECT_EQ(list.TakeByStatus(PacketStatus::New, PacketStatus::AtActor), nullptr);
    CNetPacket stranger(nullptr, 3);
    list.Remove(&stranger);
    EXPECT_EQ(list.Count(), 2);
}

// A connection runs one request at a time, in the order they came: one
// that waited for the request before it (set aside) keeps those read after
// it waiting too, also when the connection could run one again before the
// waiting ones are resumed.
TEST(PacketList, RequestsOfAConnectionRunInTheOrderTheyCame) {
    SocketPair pair;
    auto connection = std::make_shared<CNetContext>(pair.ours, "127.0.0.1");
    // With an answer budget, its requests wait while one of them runs.
    connection->SetBudget(std::make_shared<Zorvik::CNetAnswerBudget>());
    CPacketList list;
    auto push = [&](int32_t number) { return list.Push(list.NewPacket(connection, number)); };
    auto take = [&] { return list.TakeByStatus(PacketStatus::New, PacketStatus::AtActor); };

    CNetPacket* first = push(1);
    ASSERT_EQ(take(), first);
    CNetPacket* second = push(2);
    EXPECT_EQ(take(), nullptr) << "ran beside the first";
    list.Remove(first);  // answered: the connection may run a request again
    CNetPacket* third = push(3);
    EXPECT_EQ(take(), nullptr) << "the third ran before the second";

    EXPECT_EQ(list.ResumeDeferred(connection.get()), 2);
    EXPECT_EQ(take(), second);
    EXPECT_EQ(take(), nullptr) << "ran beside the second";
    list.Remove(second);
    EXPECT_EQ(list.ResumeDeferred(connection.get()), 1);
    EXPECT_EQ(take(), third);
    list.Remove(third);
}

// An answered packet goes back to its list and serves a later request: it
// lets its connection go at once and carries nothing of the request it
// served, least of all the answer frame it built for a busy connection.
TEST(PacketList, ARenewedPacketCarriesNothingOfItsLastRequest) {
    SocketPair busyPair, freshPair;
    Zorvik::CNetTCPServer server;  // never started: its writers take nothing
    auto busy = std::make_shared<CNetContext>(busyPair.ours, "10.0.0.1");
    std::unique_ptr<CNetPacket> owned = Zorvik::CNetTCPServerProbe(server).Packets().NewPacket(busy, 41);
    CNetPacket* packet = owned.get();
    packet->SetClientIP(busy->GetPeerIP());
    Zorvik::CPack request;
    request.SetFunNo("TUser.Login");
    request.AddFieldValue("Code", 1, "admin");
    std::string text;
    request.GetText(text);
    packet->GetRequest().LoadFromText(text);
    packet->GetRequestPart2() = "p2";
    packet->GetRequestPart3() = "p3";
    packet->GetAnswer().AddFieldValue("EmployeeName", 1, "管理员");
    packet->GetAnswerPart2() = "a2";
    packet->GetAnswerPart3() = "a3";
    Zorvik::CNetTCPServerProbe(server).Packets().Push(std::move(owned));
    ASSERT_EQ(Zorvik::CNetTCPServerProbe(server).Packets().TakeByStatus(PacketStatus::New, PacketStatus::AtActor),
              packet);
    // Busy once the request runs (a busy connection's requests wait).
    ASSERT_GT(busy->SendFrame(std::string(4u << 20, 'x')), 0);
    packet->ActorId = 3;
    packet->HoldAnswer();
    packet->SetReplyOK("1", "OK");
    packet->DeliverAnswer();  // busy: the frame is built and left for a writer
    ASSERT_EQ(Zorvik::CNetTCPServerProbe(server).Packets().TakeByStatus(PacketStatus::ReplyOK, PacketStatus::AtWriter),
              packet);
    packet->WriterId = 2;
    packet->HoldAnswer();
    Zorvik::CNetTCPServerProbe(server).Packets().Remove(packet);
    EXPECT_EQ(busy.use_count(), 1);

    auto fresh = std::make_shared<CNetContext>(freshPair.ours, "10.0.0.2");
    std::unique_ptr<CNetPacket> renewedOwned = Zorvik::CNetTCPServerProbe(server).Packets().NewPacket(fresh, 7);
    CNetPacket* renewed = renewedOwned.get();
    ASSERT_EQ(renewed, packet);
    EXPECT_EQ(renewed->GetConnection(), fresh);
    EXPECT_EQ(renewed->GetSocket(), freshPair.ours);
    EXPECT_EQ(renewed->GetFrameNumber(), 7);
    EXPECT_EQ(renewed->GetClientIP(), "");
    EXPECT_EQ(renewed->GetStatus(), PacketStatus::New);
    EXPECT_EQ(renewed->ActorId.load(), -1);
    EXPECT_EQ(renewed->WriterId.load(), -1);
    EXPECT_EQ(renewed->GetOwner(), nullptr);
    Zorvik::CPack empty;
    std::string emptyText, requestText, answerText;
    empty.GetText(emptyText);
    renewed->GetRequest().GetText(requestText);
    renewed->GetAnswer().GetText(answerText);
    EXPECT_EQ(requestText, emptyText);
    EXPECT_EQ(answerText, emptyText);
    EXPECT_EQ(renewed->GetRequest().GetFunNo(), "");
    EXPECT_EQ(renewed->GetRequest().GetFieldValue("Code", 1), "");
    EXPECT_EQ(renewed->GetRequestPart2() + renewed->GetRequestPart3(), "");
    EXPECT_EQ(renewed->GetAnswerPart2() + renewed->GetAnswerPart3(), "");

    // Answered on a thread that holds nothing, it goes to the writers, which
    // send a frame built for this request.
    Zorvik::CNetTCPServerProbe(server).Packets().Push(std::move(renewedOwned));
    ASSERT_EQ(Zorvik::CNetTCPServerProbe(server).Packets().TakeByStatus(PacketStatus::New, PacketStatus::AtActor),
              renewed);
    renewed->SetReplyError("13", "none");
    ASSERT_EQ(
        Zorvik::CNetTCPServerProbe(server).Packets().TakeByStatus(PacketStatus::ReplyError, PacketStatus::AtWriter),
        renewed);
    ASSERT_GT(renewed->SendAnswer(), 0);
    Zorvik::CNetTCPServerProbe(server).Packets().Remove(renewed);
    CRawPeer peer(freshPair.theirs, true);
    freshPair.theirs = -1;
    std::optional<RawFrame> frame = peer.ReadFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->number, 7);
    Zorvik::CPack answer;
    answer.LoadFromText(frame->text);
    EXPECT_EQ(answer.GetErrNo(), "13");
    EXPECT_EQ(answer.GetFunNo(), "");
    EXPECT_EQ(answer.GetRecordCount(), 0);
}

// A frame goes out straight from the caller's buffer while nothing waits;
// what the socket does not take waits, and later frames queue behind it, so
// the peer gets every byte once and in order. A frame taken whole stays the
// caller's, for its next frame.
TEST(NetContext, FramesLeaveWholeAndInOrderWhateverTheSocketTakes) {
    SocketPair pair;
    auto context = std::make_shared<CNetContext>(pair.ours, "127.0.0.1");
    std::string first(100, 'a');
    ASSERT_EQ(context->TrySendFrame(first), CNetContext::TrySend::Sent);
    EXPECT_EQ(first, std::string(100, 'a'));
    std::string big(4u << 20, 'b');
    big[big.size() / 2] = 'B';
    ASSERT_GT(context->SendFrame(big), 0);
    ASSERT_GT(context->WaitingBytes(), 0u);
    std::string last(50, 'c');
    EXPECT_EQ(context->TrySendFrame(last), CNetContext::TrySend::Busy);
    ASSERT_GT(context->SendFrame(last), 0);

    const std::string expected = std::string(100, 'a') + big + last;
    std::string received;
    std::thread reader([&] {
        char chunk[65536];
        while (received.size() < expected.size()) {
            ssize_t got = ::recv(pair.theirs, chunk, sizeof chunk, 0);
            if (got <= 0) break;
            received.append(chunk, static_cast<size_t>(got));
        }
    });
    ASSERT_TRUE(WaitFor([&] { return context->FlushOutbox() >= 0 && context->WaitingBytes() == 0; }));
    reader.join();
    EXPECT_TRUE(received == expected) << received.size() << " of " << expected.size() << " bytes";
}

// Kept packets are bounded in number and in the buffers each keeps.
TEST(PacketList, KeepsAnsweredPacketsUpToItsBoundAndNoBigOnes) {
    struct Case {
        const char* name;
        size_t packets;
        size_t answerBytes;
        size_t kept;
    } cases[] = {
        {"one small", 1, 0, 1},
        {"one with a big answer", 1, 1u << 20, 0},
        {"more than the bound", CPacketList::kMaxKept + 10, 0, CPacketList::kMaxKept},
    };
    for (const Case& c : cases) {
        CPacketList list;
        std::vector<CNetPacket*> packets;
        for (size_t i = 0; i < c.packets; ++i) {
            std::unique_ptr<CNetPacket> packet = list.NewPacket(nullptr, static_cast<int32_t>(i));
            packet->GetAnswerPart2().assign(c.answerBytes, 'x');
            packets.push_back(list.Push(std::move(packet)));
        }
        for (CNetPacket* packet : packets) list.Remove(packet);
        EXPECT_EQ(list.Count(), 0) << c.name;
        EXPECT_EQ(list.KeptCount(), c.kept) << c.name;
    }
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

    context->Shutdown();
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
        CNetPacket* packet =
            Zorvik::CNetTCPServerProbe(server).Packets().Push(std::make_unique<CNetPacket>(context, 9));
        ASSERT_EQ(Zorvik::CNetTCPServerProbe(server).Packets().TakeByStatus(PacketStatus::New, PacketStatus::AtActor),
                  packet);
        if (busy) {
            // More than the socket pair takes while nobody reads (once the
            // request runs: a busy connection's requests wait).
            ASSERT_GT(context->SendFrame(std::string(4u << 20, 'x')), 0);
            ASSERT_GT(context->WaitingBytes(), 0u);
        }
        packet->HoldAnswer();
        packet->SetReplyOK("1", "OK");
        EXPECT_EQ(
            Zorvik::CNetTCPServerProbe(server).Packets().TakeByStatus(PacketStatus::ReplyOK, PacketStatus::AtWriter),
            nullptr)
            << busy;
        packet->DeliverAnswer();
        if (busy) {
            EXPECT_EQ(Zorvik::CNetTCPServerProbe(server).Packets().Count(), 1);
            EXPECT_EQ(Zorvik::CNetTCPServerProbe(server).Packets().TakeByStatus(PacketStatus::ReplyOK,
                                                                                PacketStatus::AtWriter),
                      packet);
            continue;
        }
        EXPECT_EQ(Zorvik::CNetTCPServerProbe(server).Packets().Count(), 0);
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
