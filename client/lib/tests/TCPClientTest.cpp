// The framed client and the pool against a stand-in for the service.

#include "client/lib/tests/TestListener.h"

#include "client/lib/ZorvikTCPClientPool.h"
#include "client/lib/ZorvikTCPServerSocket.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Client::Lib;
using ClientTest::ReceivedFrame;
using ClientTest::TestListener;

namespace {

// Answers every request with ErrNo 1 and the request's own "Value" field.
std::string Echo(const ReceivedFrame& frame) {
    // The body arrives in GB2312 while the pack works with UTF-8, so it is converted before
    // loading. The answer repeats the request's frame number, by which the client recognises it,
    // and returns the attachment unchanged.
    TZorvikPack request;
    request.LoadFromText(Platform::GbToUtf8(frame.body));
    return TestListener::Answer(frame.number, 1, "Value", request.FieldByName(1, "Value").AsString(), frame.part2);
}

TZorvikPack MakeRequest(const std::string& value) {
    TZorvikPack pack;
    pack.SetFunNo("TTest.Echo");
    pack.SetFieldValue(1, "Value", value);
    return pack;
}

}  // namespace

TEST(TZorvikTCPClient, FirstFrameHasNumberOneAndTheClientBodyAsGb2312) {
    TestListener listener(Echo);
    TZorvikTCPClient client;
    ASSERT_TRUE(client.Connect("127.0.0.1", listener.Port(), 5)) << client.LastError();
    // The pack is left empty so that the body sent is a fixed text that can be compared byte by
    // byte.
    TZorvikPack pack;
    ASSERT_TRUE(client.Request(pack, 5));
    ASSERT_EQ(pack.ErrNo(), 1);

    std::string body =
        "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<Frame>\r\n  <FunNo></FunNo>\r\n"
        "  <ErrNo>-1</ErrNo>\r\n  <ErrMsg></ErrMsg>\r\n  <Fields></Fields>\r\n"
        "  <RecordSets>\r\n  </RecordSets>\r\n</Frame>\r\n";
    // Eight digits and the terminating zero.
    char l1[9];
    std::snprintf(l1, sizeof l1, "%08zu", body.size());
    // Before the body come ten letters and digits, the frame number in eight digits, 22 zeros, the
    // body's length in eight digits and two more fields of eight zeros: 10 + 8 + 22 + 8 + 8 + 8 =
    // 64 bytes.
    std::string expected =
        "KORVEXIAN1"
        "00000001" +
        std::string(22, '0') + l1 +
        "00000000"
        "00000000" +
        body;
    EXPECT_EQ(listener.RawBytes(), expected);

    TZorvikPack second = MakeRequest("x");
    ASSERT_TRUE(client.Request(second, 5));
    ASSERT_EQ(listener.Frames().size(), 2u);
    // Numbers go up by one from request to request on the same connection.
    EXPECT_EQ(listener.Frames()[1].number, 2);
}

TEST(TZorvikTCPClient, ChineseTextTravelsAsGb2312AndComesBackAsUtf8) {
    TestListener listener(Echo);
    TZorvikTCPClient client;
    ASSERT_TRUE(client.Connect("127.0.0.1", listener.Port(), 5));
    TZorvikPack pack = MakeRequest("大门口");
    ASSERT_TRUE(client.Request(pack, 5));
    // Looks at the body as received, because the round trip alone would not show which encoding
    // travelled.
    EXPECT_NE(listener.Frames()[0].body.find(Platform::Utf8ToGb("大门口")), std::string::npos);
    EXPECT_EQ(pack.FieldByName(1, "Value").AsString(), "大门口");
}

TEST(TZorvikTCPClient, AnswerWithAnotherFrameNumberIsSkipped) {
    // Both answers go out as one reply with the wrong number first (8 for request 1), so the
    // client has to read past a complete frame to find its own.
    TestListener listener([](const ReceivedFrame& frame) {
        return TestListener::Answer(frame.number + 7, 1, "Value", "stale") +
               TestListener::Answer(frame.number, 1, "Value", "mine");
    });
    TZorvikTCPClient client;
    ASSERT_TRUE(client.Connect("127.0.0.1", listener.Port(), 5));
    TZorvikPack pack = MakeRequest("q");
    ASSERT_TRUE(client.Request(pack, 5));
    EXPECT_EQ(pack.FieldByName(1, "Value").AsString(), "mine");
}

TEST(TZorvikTCPClient, RequestExCarriesAttachmentsBothWays) {
    TestListener listener([](const ReceivedFrame& frame) {
        // The length is given explicitly because the bytes begin with a zero, at which a plain C
        // string would end. The same holds for the attachment below.
        std::string reply = frame.part2.empty() ? "" : std::string("\0\1back", 6);
        return TestListener::Answer(frame.number, 1, "", "", reply);
    });
    TZorvikTCPClient client;
    ASSERT_TRUE(client.Connect("127.0.0.1", listener.Port(), 5));
    std::string attachment("\xff\0data", 6);
    TZorvikPack pack = MakeRequest("a");
    // The string works both ways: its bytes are sent, and those of the answer take their place.
    ASSERT_TRUE(client.RequestEx(pack, attachment, 5));
    EXPECT_EQ(listener.Frames()[0].part2, std::string("\xff\0data", 6));
    EXPECT_EQ(attachment, std::string("\0\1back", 6));

    // An answer without attachment leaves the caller's bytes alone.
    std::string none;
    TZorvikPack second = MakeRequest("b");
    ASSERT_TRUE(client.RequestEx(second, none, 5));
    EXPECT_EQ(second.ErrNo(), 1);
    EXPECT_TRUE(none.empty());
}

TEST(TZorvikTCPClient, ReceiveTakesAPushedFrameOfAnyNumber) {
    // The number differs from that of the frame sent. Request would skip such an answer, whereas
    // Receive has to take it.
    TestListener listener([](const ReceivedFrame&) { return TestListener::Answer(424242, 1, "Alarm", "门禁"); });
    TZorvikTCPClient client;
    ASSERT_TRUE(client.Connect("127.0.0.1", listener.Port(), 5));
    TZorvikPack hello = MakeRequest("hb");
    // Needed only to make the listener reply, since it sends a frame in answer to one it receives.
    ASSERT_TRUE(client.Send(hello, 5));
    TZorvikPack pushed;
    std::string attachment = "kept";
    ASSERT_TRUE(client.Receive(pushed, attachment, 5));
    EXPECT_EQ(pushed.FieldByName(1, "Alarm").AsString(), "门禁");
    EXPECT_EQ(attachment, "kept");
}

TEST(TZorvikTCPClient, ConnectToAClosedPortFailsAndSendsNothing) {
    int port;
    {
        // Port 0 lets the system pick a free port. The inner block ends the probe's life, so that
        // nobody listens on that port when the client tries it.
        TZorvikTCPServerSocket probe;
        ASSERT_TRUE(probe.Bind(0));
        port = probe.LocalPort();
    }
    TZorvikTCPClient client;
    EXPECT_FALSE(client.Connect("127.0.0.1", port, 5));
    EXPECT_NE(client.LastError().find("connect 127.0.0.1:"), std::string::npos) << client.LastError();
    TZorvikPack pack;
    EXPECT_FALSE(client.Send(pack, 1));
    EXPECT_EQ(client.Handle(), -1);
}

TEST(TZorvikTCPClient, UnresolvableHostFailsWithoutConnecting) {
    TZorvikTCPClient client;
    EXPECT_FALSE(client.Connect("no-such-host.invalid", 18000, 1));
    // The error names the lookup, which shows that the attempt ended there and not at the
    // connection.
    EXPECT_NE(client.LastError().find("getaddrinfo"), std::string::npos);
}

TEST(TZorvikTCPClient, AnswerTimeOutClosesTheConnectionAndTheNextConnectMakesANewOne) {
    // Atomic, because the handler reads it while the test changes it; declared before the listener
    // so that it outlives the handler referring to it.
    std::atomic<bool> answer{false};
    TestListener listener([&](const ReceivedFrame& frame) {
        return answer ? TestListener::Answer(frame.number, 1, "", "") : std::string();
    });
    TZorvikTCPClient client;
    ASSERT_TRUE(client.Connect("127.0.0.1", listener.Port(), 5));
    TZorvikPack pack = MakeRequest("lost");
    EXPECT_TRUE(client.Request(pack, 1));  // sent, but no answer
    // Request returning true says only that the frame was sent. The pack's ErrNo still being -1
    // tells that no answer came, so callers have to check both.
    EXPECT_EQ(pack.ErrNo(), -1);
    EXPECT_FALSE(client.IsOpen());

    answer = true;
    ASSERT_TRUE(client.Connect("127.0.0.1", listener.Port(), 5));
    TZorvikPack again = MakeRequest("found");
    ASSERT_TRUE(client.Request(again, 5));
    EXPECT_EQ(again.ErrNo(), 1);
    // The second connection proves that Connect did not go on with the one given up after the
    // time-out, on which a late answer could still arrive.
    EXPECT_EQ(listener.Connections(), 2);
}

TEST(TZorvikTCPClient, ShortFrameFromThePeerClosesTheConnection) {
    TestListener listener([](const ReceivedFrame& frame) {
        std::string whole = TestListener::Answer(frame.number, 1, "", "");
        // The last five bytes are missing, so the client cannot complete the frame and must not
        // take it for an answer.
        return whole.substr(0, whole.size() - 5);  // then the listener closes
    });
    TZorvikTCPClient client;
    ASSERT_TRUE(client.Connect("127.0.0.1", listener.Port(), 5));
    TZorvikPack pack = MakeRequest("x");
    EXPECT_TRUE(client.Request(pack, 1));
    EXPECT_EQ(pack.ErrNo(), -1);
    // The listener keeps the connection open; the client still must not reuse it.
    EXPECT_FALSE(client.IsOpen());
}

TEST(TZorvikTCPClientPool, RequestSurvivesAServiceRestart) {
    TZorvikTCPClientPool pool;
    pool.AddClient(1);
    // Held by pointer so that the test can destroy the listener and start another on the same
    // port.
    auto listener = std::make_unique<TestListener>(Echo);
    int port = listener->Port();
    auto request = [&](const std::string& value) {
        // The pool has a single client, and the handle gives it back when the lambda returns. The
        // second call therefore gets the same client, whose connection ended with the first
        // listener, and pool.Connect has to replace it.
        auto client = pool.GetIdleClient(1);
        if (!client || !pool.Connect(*client, "127.0.0.1", port)) return std::string("no connection");
        TZorvikPack pack = MakeRequest(value);
        if (!client->Request(pack, 5) || !pack.Succeeded()) return std::string("no answer");
        return pack.FieldByName(1, "Value").AsString();
    };
    EXPECT_EQ(request("before"), "before");
    listener.reset();
    listener = std::make_unique<TestListener>(Echo, port);
    EXPECT_EQ(request("after"), "after");
}

TEST(TZorvikTCPClientPool, IdleClientIsHeldByOneCallerAtATime) {
    TZorvikTCPClientPool pool;
    TZorvikTCPClient* first = pool.AddClient(1);
    TZorvikTCPClient* second = pool.AddClient(1);
    pool.AddClient(2);
    auto a = pool.GetIdleClient(1);
    auto b = pool.GetIdleClient(1);
    // Clients are handed out in the order in which they were added.
    EXPECT_EQ(a.Get(), first);
    EXPECT_EQ(b.Get(), second);
    // The client of group 2 is free but must not be lent to callers of group 1.
    EXPECT_FALSE(pool.GetIdleClient(1));  // both busy: none at once
    EXPECT_FALSE(first->Idle());
    a.Reset();
    EXPECT_TRUE(first->Idle());
    // The handle here is a temporary, so the client is given back at the end of the statement.
    EXPECT_EQ(pool.GetIdleClient(1).Get(), first);
}

TEST(TZorvikTCPClientPool, TwoThreadsNeverInterleaveFramesOnOneSocket) {
    TestListener listener(Echo);
    TZorvikTCPClientPool pool;
    // One client for two threads forces them to compete for the same socket.
    pool.AddClient(1);
    std::atomic<int> wrong{0}, done{0};
    auto worker = [&](char mark) {
        // Bodies larger than one send piece, so interleaving would break frames.
        std::string value(20000, mark);
        for (int i = 0; i < 20; ++i) {
            auto client = pool.GetIdleClient(1);
            if (!client) {
                std::this_thread::yield();
                // Takes back the loop's step, so a try that found the client busy does not count
                // and each worker still finishes 20 requests, 40 in all.
                --i;
                continue;
            }
            TZorvikPack pack = MakeRequest(value);
            if (!pool.Connect(*client, "127.0.0.1", listener.Port()) || !client->Request(pack, 5) ||
                pack.FieldByName(1, "Value").AsString() != value)
                ++wrong;
            ++done;
        }
    };
    std::thread t1(worker, 'a'), t2(worker, 'b');
    // Both threads must have ended before the counters and the listener's frames are compared.
    t1.join();
    t2.join();
    EXPECT_EQ(done.load(), 40);
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(listener.BadFrames(), 0);
    EXPECT_EQ(listener.Frames().size(), 40u);
}

TEST(TZorvikTCPClientPool, CloseGroupClosesOnlyThatGroup) {
    TestListener listener(Echo);
    TZorvikTCPClientPool pool;
    TZorvikTCPClient* one = pool.AddClient(1);
    TZorvikTCPClient* two = pool.AddClient(2);
    ASSERT_TRUE(pool.Connect(*one, "127.0.0.1", listener.Port()));
    ASSERT_TRUE(pool.Connect(*two, "127.0.0.1", listener.Port()));
    {
        // The handle lives only in this block. CloseGroup cannot close the client while it is
        // held, so the closing waits until the handle is gone.
        auto held = pool.GetIdleClient(2);
        pool.CloseGroup(2);
        EXPECT_TRUE(two->IsOpen());  // in use: closed when given back
    }
    EXPECT_FALSE(two->IsOpen());
    EXPECT_TRUE(one->IsOpen());
    // No client was added under 0, yet the one in group 1 closes: 0 reaches beyond a single group.
    pool.CloseGroup(0);
    EXPECT_FALSE(one->IsOpen());
}

TEST(TZorvikTCPClient, MessagePumpRunsWhileWaitingForTheAnswer) {
    std::atomic<bool> release{false};
    TestListener listener([&](const ReceivedFrame& frame) {
        while (!release) std::this_thread::yield();
        return TestListener::Answer(frame.number, 1, "", "");
    });
    TZorvikTCPClient client;
    ASSERT_TRUE(client.Connect("127.0.0.1", listener.Port(), 5));
    int pumped = 0;
    TZorvikTCPClient::SetMessagePump([&] {
        // The handler holds its answer back until the third call. A client that did not run the
        // pump while waiting would thus get no answer within its five seconds.
        if (++pumped == 3) release = true;
    });
    TZorvikPack pack = MakeRequest("p");
    ASSERT_TRUE(client.Request(pack, 5));
    // The pump is set for the class, not for one client, and refers to local variables of this
    // test, so it is cleared before they go away.
    TZorvikTCPClient::SetMessagePump({});
    EXPECT_GE(pumped, 3);
    EXPECT_EQ(pack.ErrNo(), 1);
}
