// The senders against small fake peers on free ports of 127.0.0.1: the
// recording-server and message-server senders, and the alarm push on a
// client's heartbeat connection.

#include "service/alarm/OnlineUserList.h"
#include "service/alarm/OnlineUserTaskList.h"
#include "service/alarm/RTUTaskList.h"
#include "service/alarm/VODSender.h"
#include "service/alarm/VODTaskList.h"
#include "service/tests/AlarmTestSupport.h"
#include "zorvik/NetContext.h"
#include "zorvik/NetPacket.h"
#include "zorvik/TCPClient.h"
#include "zorvik/tests/TcpTestSupport.h"

#include <gtest/gtest.h>

using namespace Service::Alarm;
using namespace AlarmTest;
using namespace std::chrono_literals;

namespace {

CVODTask* Task(const std::string& ip, int port, const std::string& id) {
    auto* t = new CVODTask;
    t->ServerIP = ip;
    t->ServerPort = port;
    t->AlarmInfoID = id;
    t->RemoteHostID = "H1";
    t->ObjectKind = "1";
    t->ObjectID = "H1-c1";
    t->Device_Pwd = "pw-secret";
    t->IsVideo = 1;
    return t;
}

int Records(const std::string& text) {
    Zorvik::CPack body;
    body.LoadFromText(text);
    return body.GetRecordCount();
}

std::string Field(const std::string& text, const char* name, int row) {
    Zorvik::CPack body;
    body.LoadFromText(text);
    return body.GetFieldValue(name, row);
}

// Nothing listens on this port.
int ClosedPort() {
    CRecordingPeer peer;
    auto server = TcpTest::StartServer(&peer);
    int port = server->GetBoundPort();
    server->Stop();
    return port;
}

}  // namespace

TEST(RecordingServerSender, GroupsByServerAndSendsBatchesOfNine) {
    CRecordingPeer a;
    CRecordingPeer b;
    auto serverA = TcpTest::StartServer(&a);
    auto serverB = TcpTest::StartServer(&b);
    ASSERT_TRUE(serverA && serverB);
    int portA = serverA->GetBoundPort();
    int portB = serverB->GetBoundPort();

    CVODTaskList list;
    CVODSender sender(list);
    list.Add(Task("127.0.0.1", portA, "1"));
    list.Add(Task("127.0.0.1", portA, "2"));
    list.Add(Task("localhost", portB, "3"));
    list.Add(Task("127.0.0.1", portB, "4"));  // same address, other port: with the first
    sender.Step();
    ASSERT_EQ(a.Count(), 1u);
    std::string first = a.Requests()[0];
    EXPECT_EQ(Records(first), 3);
    EXPECT_EQ(Field(first, "AlarmInfoID", 3), "4");
    EXPECT_EQ(Field(first, "Device_Pwd", 1), "pw-secret");
    sender.Step();
    ASSERT_EQ(b.Count(), 1u);
    EXPECT_EQ(Field(b.Requests()[0], "AlarmInfoID", 1), "3");

    for (int i = 0; i < 12; ++i) list.Add(Task("127.0.0.1", portA, "t" + std::to_string(i)));
    sender.Step();
    sender.Step();
    ASSERT_EQ(a.Count(), 3u);
    EXPECT_EQ(Records(a.Requests()[1]), 9);
    EXPECT_EQ(Records(a.Requests()[2]), 3);
    EXPECT_EQ(list.GetCount(), 0);
    serverA->Stop();
    serverB->Stop();
}

TEST(RecordingServerSender, FailuresAreLoggedWithoutPasswords) {
    CLogCapture log;
    CRecordingPeer refusing;
    refusing.Answer = "0";
    auto server = TcpTest::StartServer(&refusing);
    ASSERT_TRUE(server);
    CVODTaskList list;
    CVODSender sender(list);
    list.Add(Task("127.0.0.1", server->GetBoundPort(), "1"));
    sender.Step();
    auto lines = log.Lines("vodalarminfo");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(" --request 返回值 =1 失败报文：\n\r"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("<ErrNo>0</ErrNo>"), std::string::npos) << lines[0];

    int closed = ClosedPort();
    list.Add(Task("127.0.0.1", closed, "2"));
    list.Add(Task("", 7000, "3"));        // never leaves the service
    list.Add(Task("127.0.0.2", 0, "4"));  // nor does this one
    sender.Step();
    sender.Step();
    sender.Step();
    lines = log.Lines("vodalarminfo");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "连接VOD服务器失败，IP = 127.0.0.1 port =" + std::to_string(closed));
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(log.All().find("pw-secret"), std::string::npos);
    server->Stop();
}

TEST(MessageServerSender, OneRequestPerTaskAndOneAttempt) {
    CLogCapture log;
    CRecordingPeer peer;
    auto server = TcpTest::StartServer(&peer);
    ASSERT_TRUE(server);
    CRTUTaskList list;
    auto task = [&](int port, const std::string& guid) {
        auto* t = new CRTUTask;
        t->ServerIP = "127.0.0.1";
        t->ServerPort = port;
        t->GUID = guid;
        t->HostID = 12;
        t->Num1 = "n1";
        t->alarmkind = 3;
        return t;
    };
    list.Add(task(server->GetBoundPort(), "g1"));
    list.Step();
    ASSERT_EQ(peer.Count(), 1u);
    std::string sent = peer.Requests()[0];
    EXPECT_EQ(Field(sent, "GUID", 1), "g1");
    EXPECT_EQ(Field(sent, "HostID", 1), "12");
    EXPECT_EQ(Field(sent, "alarmkind", 1), "3");
    EXPECT_TRUE(log.Lines("rtualarminfo").empty());

    peer.Answer = "0";
    list.Add(task(server->GetBoundPort(), "g2"));
    list.Step();
    auto lines = log.Lines("rtualarminfo");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(" 失败--request 返回值 = 1"), std::string::npos);
    EXPECT_NE(lines[0].find("TAlarm.SendMsg"), std::string::npos);

    list.Add(task(ClosedPort(), "g3"));
    list.Add(task(0, "g4"));
    list.Step();
    list.Step();
    lines = log.Lines("rtualarminfo");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "RTU服务器连接失败，IP =127.0.0.1");
    EXPECT_EQ(list.GetCount(), 0);
    server->Stop();
}

// A service stand-in whose only request is the client heartbeat: it records
// the user with the connection the heartbeat came on and answers at once.
class CHeartbeatService : public Zorvik::INetRequestHandler {
public:
    explicit CHeartbeatService(COnlineUserList& users) : users_(users) {}
    void OnRequest(Zorvik::CNetTCPServer&, Zorvik::CNetPacket& packet) override {
        if (users_.Heartbeat(packet.GetRequest().GetFieldValue("Value", 1), packet.GetClientIP(), 0,
                             packet.GetConnection()))
            ++added;
        packet.SendReplyNow();
    }
    std::atomic<int> added{0};

private:
    COnlineUserList& users_;
};

class AlarmPush : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = TcpTest::StartServer(&service_);
        ASSERT_TRUE(server_);
    }
    void TearDown() override {
        tasks_.reset();
        users_.Clear();
        server_->Stop();
    }
    // A client connection that has sent its heartbeat as user code.
    std::unique_ptr<TcpTest::CRawPeer> Client(const std::string& code) {
        auto peer = std::make_unique<TcpTest::CRawPeer>(server_->GetBoundPort());
        EXPECT_TRUE(peer->Send(TcpTest::RequestFrame(7, "THeartBeat.OnlineUser", code)));
        auto answer = peer->ReadFrame();
        EXPECT_TRUE(answer);
        return peer;
    }
    void Queue(int n, const std::string& target = "127.0.0.1") {
        for (int i = 0; i < n; ++i)
            tasks_->Add("id" + std::to_string(i), "H1", "2", target, "1", "2010-11-10 08:05:" + std::to_string(i));
    }

    COnlineUserList users_;
    CHeartbeatService service_{users_};
    std::unique_ptr<Zorvik::CNetTCPServer> server_;
    std::unique_ptr<COnlineUserTaskList> tasks_ = std::make_unique<COnlineUserTaskList>(users_);
};

TEST_F(AlarmPush, AlarmsLeaveOnTheHeartbeatConnectionUpToFortyNineAFrame) {
    auto client = Client("u1");
    EXPECT_EQ(service_.added.load(), 1);
    Queue(60);
    Queue(1);  // the same alarm again: queued once
    EXPECT_EQ(tasks_->GetCount(), 60);
    tasks_->Step();
    tasks_->Step();
    auto first = client->ReadFrame();
    auto second = client->ReadFrame();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->number, 1);
    EXPECT_EQ(second->number, 2);
    EXPECT_EQ(Records(first->text), 49);
    EXPECT_EQ(Records(second->text), 11);
    EXPECT_EQ(Field(first->text, "AlarmInfoID", 1), "id0");
    Zorvik::CPack body;
    body.LoadFromText(first->text);
    EXPECT_EQ(body.GetFunNo(), "TAlarm.PostAlarmMessage");
    EXPECT_EQ(body.GetErrNo(), "-1");
    EXPECT_EQ(tasks_->GetCount(), 0);

    // A second heartbeat on the same connection adds nothing.
    ASSERT_TRUE(client->Send(TcpTest::RequestFrame(8, "THeartBeat.OnlineUser", "u1")));
    ASSERT_TRUE(client->ReadFrame());
    EXPECT_EQ(users_.GetCount(), 1);
}

TEST_F(AlarmPush, OneTargetAPushInQueueOrder) {
    for (const char* target : {"A", "B", "A", "C"})
        tasks_->Add(std::string("x") + target + std::to_string(tasks_->GetCount()), "H1", "1", target, "1",
                    std::to_string(tasks_->GetCount()));
    std::string target;
    tasks_->FillPack(target);
    EXPECT_EQ(target, "A");
    EXPECT_EQ(tasks_->Body().GetRecordCount(), 2);
    tasks_->FillPack(target);
    EXPECT_EQ(target, "B");
    tasks_->FillPack(target);
    EXPECT_EQ(target, "C");
    tasks_->FillPack(target);
    EXPECT_EQ(target, "");
    EXPECT_EQ(tasks_->Body().GetRecordCount(), 0);
}

TEST_F(AlarmPush, ClosedConnectionDropsTheUserUntilItsNextHeartbeat) {
    CLogCapture log;
    auto client = Client("u1");
    COnlineUser* user = nullptr;
    auto connection = users_.FindConnection("127.0.0.1", user);
    ASSERT_TRUE(connection);
    client.reset();
    ASSERT_TRUE(
        TcpTest::WaitFor([&] { return connection->GetConnection()->GetState() == Zorvik::CNetContext::kClosed; }));
    connection.reset();
    Queue(1);
    tasks_->Step();
    EXPECT_EQ(users_.GetCount(), 0);
    auto lines = log.Lines("useralarminfo");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("client_ip = 127.0.0.1\tsocketid\t\t\t= ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("    WritePack 返回值\t= -2 请求报文：\r\n"), std::string::npos) << lines[0];

    auto again = Client("u1");
    EXPECT_EQ(users_.GetCount(), 1);
    Queue(1);
    tasks_->Step();
    EXPECT_TRUE(again->ReadFrame());
}

TEST_F(AlarmPush, HeartbeatOnANewConnectionMovesThePushesThere) {
    auto old = Client("u1");
    auto fresh = Client("u1");
    EXPECT_EQ(users_.GetCount(), 1);
    EXPECT_EQ(service_.added.load(), 1);
    EXPECT_TRUE(old->WaitClosed());
    Queue(1);
    tasks_->Step();
    auto frame = fresh->ReadFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(Records(frame->text), 1);
}

TEST_F(AlarmPush, SilentUsersExpireOneAStep) {
    users_.Heartbeat("a", "10.0.0.1", 0, nullptr);
    users_.Heartbeat("b", "10.0.0.2", 1, nullptr);
    users_.Heartbeat("c", "10.0.0.3", 0, nullptr);
    users_.AgeUser("a", "10.0.0.1", 29900);
    users_.AgeUser("b", "10.0.0.2", 30001);
    users_.AgeUser("c", "10.0.0.3", 40000);
    tasks_->Step();
    EXPECT_EQ(users_.GetCount(), 2);
    EXPECT_FALSE(users_.Contains("b", "10.0.0.2"));
    tasks_->Step();
    EXPECT_EQ(users_.GetCount(), 1);
    tasks_->Step();
    EXPECT_TRUE(users_.Contains("a", "10.0.0.1"));

    Zorvik::CPack body;
    users_.WriteToPack(body);
    ASSERT_EQ(body.GetRecordCount(), 1);
    EXPECT_EQ(body.GetFieldValue("Code", 1), "a");
    EXPECT_EQ(body.GetFieldValue("IsAdmin", 1), "0");
    EXPECT_EQ(body.GetFieldValue("Login_Datetime", 1).size(), 19u);
    users_.Clear();
    Zorvik::CPack empty;
    users_.WriteToPack(empty);
    EXPECT_EQ(empty.GetRecordCount(), 0);
}
