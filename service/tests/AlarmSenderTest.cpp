// The senders against small fake peers on free ports of 127.0.0.1: the
// recording-server and message-server senders, and the alarm push on a
// client's heartbeat connection.

#include "service/alarm/OnlineUserList.h"
#include "service/alarm/OnlineUserTaskList.h"
#include "service/alarm/RTUTaskList.h"
#include "service/alarm/VODTaskList.h"
#include "service/tests/AlarmTestSupport.h"
#include "zorvik/net/NetContext.h"
#include "zorvik/net/NetPacket.h"
#include "zorvik/net/TCPClient.h"
#include "zorvik/net/tests/TcpTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <tuple>
#include <sys/socket.h>
#include <unistd.h>

using namespace Service::Alarm;
using namespace AlarmTest;
using namespace std::chrono_literals;

namespace {

// Makes a recording task for channel H1-c1 in which only the target and the alarm id vary. The
// password is a fixed text that the tests can look for in requests and in the log.
std::unique_ptr<CVODTask> Task(const std::string& ip, int port, const std::string& id) {
    auto t = std::make_unique<CVODTask>();
    t->ServerIP = ip;
    t->ServerPort = port;
    t->AlarmInfoID = id;
    t->RemoteHostID = "H1";
    t->ObjectKind = "1";
    t->ObjectID = "H1-c1";
    t->Device_Pwd = "pw-secret";
    t->Actions.IsVideo = 1;
    return t;
}

int Records(const std::string& text) {
    Zorvik::CPack body;
    body.LoadFromText(text);
    return body.GetRecordCount();
}

// Rows are counted from 1, as in CPack itself.
std::string Field(const std::string& text, const char* name, int row) {
    Zorvik::CPack body;
    body.LoadFromText(text);
    return body.GetFieldValue(name, row);
}

// Nothing listens on this port.
int ClosedPort() {
    // Starts a server just to be given a free port and stops it again, so that a connection to
    // that number is refused.
    CRecordingPeer peer;
    auto server = TcpTest::StartServer(&peer);
    int port = server->GetBoundPort();
    server->Stop();
    return port;
}

}  // namespace

// FillPack takes the target of the oldest task and collects the tasks with the same address and
// port, in queue order and nine at most. Tasks 1, 2 and 5 share a pack although 3 and 4 lie
// between them; these differ in address or port and get packs of their own.
TEST(RecordingServerSender, BatchesGroupByAddressAndPortUpToNine) {
    Zorvik::CSafePtrVector<CVODTask> queue;
    for (auto [ip, port, id] : std::vector<std::tuple<const char*, int, const char*>>{{"10.0.0.1", 7001, "1"},
                                                                                      {"10.0.0.1", 7001, "2"},
                                                                                      {"10.0.0.2", 7001, "3"},
                                                                                      {"10.0.0.1", 7002, "4"},
                                                                                      {"10.0.0.1", 7001, "5"}})
        queue.Add(Task(ip, port, id));
    struct Expected {
        std::string target;
        std::vector<std::string> ids;
    } expected[] = {{"10.0.0.1:7001", {"1", "2", "5"}}, {"10.0.0.2:7001", {"3"}}, {"10.0.0.1:7002", {"4"}}};
    for (const Expected& e : expected) {
        std::string ip;
        int32_t port = 0;
        Zorvik::CPack body;
        CVODTaskList::FillPack(queue, ip, port, body);
        EXPECT_EQ(ip + ":" + std::to_string(port), e.target);
        ASSERT_EQ(body.GetRecordCount(), static_cast<int>(e.ids.size())) << e.target;
        for (size_t r = 0; r < e.ids.size(); ++r)
            EXPECT_EQ(body.GetFieldValue("AlarmInfoID", static_cast<int>(r) + 1), e.ids[r]);
        EXPECT_EQ(body.GetFieldValue("Device_Pwd", 1), "pw-secret");
    }
    EXPECT_EQ(queue.GetCount(), 0);

    // Twelve tasks for one target do not fit into one pack: nine go first, the other three with
    // the next call.
    for (int i = 0; i < 12; ++i) queue.Add(Task("10.0.0.1", 7001, "t" + std::to_string(i)));
    std::string ip;
    int32_t port = 0;
    Zorvik::CPack body;
    CVODTaskList::FillPack(queue, ip, port, body);
    EXPECT_EQ(body.GetRecordCount(), 9);
    CVODTaskList::FillPack(queue, ip, port, body);
    EXPECT_EQ(body.GetRecordCount(), 3);
}

// Two recording servers on one host, told apart by their ports, and the
// running senders.
class RecordingServers : public ::testing::Test {
protected:
    void SetUp() override {
        serverA_ = TcpTest::StartServer(&a_);
        serverB_ = TcpTest::StartServer(&b_);
        ASSERT_TRUE(serverA_ && serverB_);
        portA_ = serverA_->GetBoundPort();
        portB_ = serverB_->GetBoundPort();
    }
    // The senders go first, so that none is still connecting or waiting for an answer while the
    // servers stop.
    void TearDown() override {
        list_.reset();
        serverA_->Stop();
        serverB_->Stop();
    }
    // The limits are set before the senders start. Fields a test does not name keep their
    // defaults.
    void Start(const CVODTaskList::Limits& limits = {}) {
        list_->SetLimits(limits);
        list_->Resume();
    }
    // Every AlarmInfoID a peer got, in arrival order.
    static std::vector<std::string> Ids(const CRecordingPeer& peer) {
        // How many tasks share a request depends on when the sender wakes up, so tests compare the
        // ids received and not the number of requests.
        std::vector<std::string> ids;
        for (const std::string& text : peer.Requests()) {
            for (int r = 1; r <= Records(text); ++r) ids.push_back(Field(text, "AlarmInfoID", r));
        }
        return ids;
    }

    // The servers hold pointers to these peers. Members are destroyed in reverse order, so the
    // peers have to be declared before them.
    CRecordingPeer a_;
    CRecordingPeer b_;
    std::unique_ptr<Zorvik::CNetTCPServer> serverA_;
    std::unique_ptr<Zorvik::CNetTCPServer> serverB_;
    int portA_ = 0;
    int portB_ = 0;
    // Made but not started: tasks added before Resume stay in the queue.
    std::unique_ptr<CVODTaskList> list_ = std::make_unique<CVODTaskList>();
};

// The tasks are added in turn for B and A. Each server must get its own four in the order they
// were added; nothing is promised about the order between servers.
TEST_F(RecordingServers, EveryTaskReachesItsOwnServer) {
    Start();
    for (int i = 1; i <= 4; ++i) {
        list_->Add(Task("127.0.0.1", portB_, "b" + std::to_string(i)));
        list_->Add(Task("127.0.0.1", portA_, "a" + std::to_string(i)));
    }
    ASSERT_TRUE(TcpTest::WaitFor([&] { return Ids(a_).size() == 4 && Ids(b_).size() == 4; }));
    EXPECT_EQ(Ids(a_), (std::vector<std::string>{"a1", "a2", "a3", "a4"}));
    EXPECT_EQ(Ids(b_), (std::vector<std::string>{"b1", "b2", "b3", "b4"}));
    // A task counts until its exchange is settled, which can be a moment after the peer has
    // recorded the request, hence the second wait.
    EXPECT_TRUE(TcpTest::WaitFor([&] { return list_->GetCount() == 0; }));
}

// With B never answering, tasks for A must still arrive quickly. That holds only if each server
// has a sender of its own.
TEST_F(RecordingServers, SilentServerHoldsUpOnlyItsOwnTasks) {
    // Silent is the number of requests the peer leaves unanswered; 1000 is more than this test can
    // send.
    b_.Silent = 1000;
    Start();  // the full ten seconds for an answer
    list_->Add(Task("127.0.0.1", portB_, "b1"));
    // Timing starts once B holds its first request, so its sender is certain to be waiting by
    // then.
    ASSERT_TRUE(TcpTest::WaitFor([&] { return b_.Count() == 1; }));
    std::vector<long> latencies;
    for (int round = 1; round <= 3; ++round) {
        auto start = std::chrono::steady_clock::now();
        list_->Add(Task("127.0.0.1", portA_, "a" + std::to_string(round)));
        list_->Add(Task("127.0.0.1", portB_, "b" + std::to_string(round + 1)));
        ASSERT_TRUE(TcpTest::WaitFor([&] { return a_.Count() == static_cast<size_t>(round); }, 2000ms));
        latencies.push_back(static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count()));
    }
    // B is still waiting for its first answer all along, with three behind.
    EXPECT_EQ(b_.Count(), 1u);
    // The batch being exchanged still counts: b1 in flight and b2 to b4 queued make 4, while the
    // tasks for A are all settled.
    EXPECT_TRUE(TcpTest::WaitFor([&] { return list_->GetCount() == 4; }));
    // Far below the ten seconds B holds its own sender; a loaded machine
    // must not make this fail.
    EXPECT_LT(*std::min_element(latencies.begin(), latencies.end()), 1000) << ::testing::PrintToString(latencies);
}

// Stop must break off the wait for an answer and log how many tasks are lost. The one in flight
// counts as well: b1, b2 and b3 make 3.
TEST_F(RecordingServers, StopCutsTheExchangeShortAndCountsWhatIsDropped) {
    CLogCapture log;
    b_.Silent = 1000;
    Start();
    list_->Add(Task("127.0.0.1", portB_, "b1"));
    // Without this wait the stop could come before the connection is made, and no exchange would
    // be cut short.
    ASSERT_TRUE(TcpTest::WaitFor([&] { return b_.Count() == 1; }));
    list_->Add(Task("127.0.0.1", portB_, "b2"));
    list_->Add(Task("127.0.0.1", portB_, "b3"));
    auto start = std::chrono::steady_clock::now();
    list_->Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5000ms);  // uncut: 10 s
    auto lines = log.Lines("vodalarminfo");
    ASSERT_EQ(lines.size(), 1u) << log.All();
    EXPECT_EQ(lines[0], "服务停止，丢弃未发送的VOD任务 3 个");
    list_->Add(Task("127.0.0.1", portA_, "late"));  // after the stop: freed
    EXPECT_EQ(list_->GetCount(), 0);
    EXPECT_EQ(a_.Count(), 0u);
}

// Covers the three ways an attempt can go wrong. A missing answer and a refused connection are
// tried again; an answer that says no is final.
TEST_F(RecordingServers, UnansweredBatchIsRetriedWithGrowingPausesThenDropped) {
    CLogCapture log;
    a_.Silent = 1;
    int closed = ClosedPort();
    // Two retries mean three attempts in all. The pause starts at 40 ms and doubles, and each
    // attempt waits at most 200 ms for its answer.
    Start({.timeLimitMs = 200, .retries = 2, .firstPauseMs = 40});
    // A answers the second attempt with the same request.
    list_->Add(Task("127.0.0.1", portA_, "1"));
    ASSERT_TRUE(TcpTest::WaitFor([&] { return a_.Count() == 2; }));
    // The retry sends the same text again, so a server can receive one alarm twice.
    EXPECT_EQ(a_.Requests()[0], a_.Requests()[1]);
    // Nobody listens at the closed port: three attempts, 40 then 80 ms apart.
    auto start = std::chrono::steady_clock::now();
    list_->Add(Task("127.0.0.1", closed, "2"));
    // Five lines in all: one for the attempt A left unanswered, three failed connections and one
    // for giving the task up.
    ASSERT_TRUE(TcpTest::WaitFor([&] { return list_->GetCount() == 0 && log.Lines("vodalarminfo").size() == 5; }));
    // The two pauses add up to 40 + 80 = 120 ms. This is a lower bound only, as a slow machine may
    // take longer.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 120ms);
    auto lines = log.Lines("vodalarminfo");
    EXPECT_EQ(lines[0].rfind(" --request 返回值 =0 失败报文：\n\r", 0), 0u) << lines[0];
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(lines[i], "连接VOD服务器失败，IP = 127.0.0.1 port =" + std::to_string(closed));
    EXPECT_EQ(lines[4], "VOD服务器无应答，重试2次后丢弃 1 个任务，IP = 127.0.0.1 port =" + std::to_string(closed));
    EXPECT_EQ(a_.Count(), 2u);

    // A refusal is an answer: logged once, not sent again.
    b_.Answer = "0";
    list_->Add(Task("127.0.0.1", portB_, "3"));
    ASSERT_TRUE(TcpTest::WaitFor([&] { return log.Lines("vodalarminfo").size() == 6; }));
    EXPECT_NE(log.Lines("vodalarminfo")[5].find("<ErrNo>0</ErrNo>"), std::string::npos);
    // Longer than the first pause of 40 ms, so a wrongly repeated request would have arrived by
    // now.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(b_.Count(), 1u);
    // Failed requests are logged with their text, and that text must not show the recorder's
    // password.
    EXPECT_EQ(log.All().find("pw-secret"), std::string::npos);
}

// The senders are not started yet, so nothing leaves the queue while it is filled. With room for
// three, task 4 pushes out 1 and task 5 pushes out 2.
TEST_F(RecordingServers, QueueBoundDropsTheOldestWithALogLine) {
    CLogCapture log;
    list_->SetLimits({.maxQueued = 3});
    for (int i = 1; i <= 5; ++i) list_->Add(Task("127.0.0.1", portA_, std::to_string(i)));
    // A task without an address or port is turned away when it is added. It takes no place in the
    // full queue, so it pushes out no older task and adds no line to the two expected.
    list_->Add(Task("", 7000, "no address"));  // never leaves the service
    list_->Add(Task("127.0.0.2", 0, "no port"));
    EXPECT_EQ(list_->GetCount(), 3);
    auto lines = log.Lines("vodalarminfo");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "VOD任务队列已满，丢弃最早的任务 AlarmInfoID = 1 IP = 127.0.0.1 port =" + std::to_string(portA_));
    EXPECT_NE(lines[1].find("AlarmInfoID = 2 "), std::string::npos);
    // The three remaining tasks wait for one target before the sender starts, so they leave in a
    // single request.
    list_->Resume();
    ASSERT_TRUE(TcpTest::WaitFor([&] { return a_.Count() == 1; }));
    EXPECT_EQ(Ids(a_), (std::vector<std::string>{"3", "4", "5"}));
}

// A sender ends after 20 ms without work. The sleep gives it time to do so, and the second task
// arrives only if Add brings up a new one.
TEST_F(RecordingServers, ASenderThatEndedIdleIsMadeAgainForTheNextTask) {
    Start({.idleEndMs = 20});
    list_->Add(Task("127.0.0.1", portA_, "1"));
    ASSERT_TRUE(TcpTest::WaitFor([&] { return a_.Count() == 1; }));
    std::this_thread::sleep_for(150ms);
    list_->Add(Task("127.0.0.1", portA_, "2"));
    ASSERT_TRUE(TcpTest::WaitFor([&] { return a_.Count() == 2; }));
    EXPECT_EQ(Ids(a_), (std::vector<std::string>{"1", "2"}));
}

// This sender takes one task per step and drops it whatever comes of it. A success leaves no log
// line; a refusal or a failed connection leaves one.
TEST(MessageServerSender, OneRequestPerTaskAndOneAttempt) {
    CLogCapture log;
    CRecordingPeer peer;
    auto server = TcpTest::StartServer(&peer);
    ASSERT_TRUE(server);
    CRTUTaskList list;
    auto task = [&](int port, const std::string& guid) {
        auto t = std::make_unique<CRTUTask>();
        t->ServerIP = "127.0.0.1";
        t->ServerPort = port;
        t->GUID = guid;
        t->HostID = 12;
        t->Num1 = "n1";
        t->alarmkind = 3;
        return t;
    };
    list.Add(task(server->GetBoundPort(), "g1"));
    // The exchange runs inside Step, so the peer's count can be read directly afterwards without
    // waiting.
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
    // The exchange itself worked, which is the 1 in this line; the task failed because of the
    // error number in the answer.
    EXPECT_NE(lines[0].find(" 失败--request 返回值 = 1"), std::string::npos);
    EXPECT_NE(lines[0].find("TAlarm.SendMsg"), std::string::npos);

    list.Add(task(ClosedPort(), "g3"));
    // Port 0 gives no line: after both steps the log has only the line for the closed port besides
    // the earlier refusal.
    list.Add(task(0, "g4"));
    list.Step();
    list.Step();
    lines = log.Lines("rtualarminfo");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "RTU服务器连接失败，IP =127.0.0.1");
    EXPECT_EQ(list.GetCount(), 0);
    server->Stop();
}

// The sender is in the middle of an exchange when Abort and Stop are called. Both together must
// take less than five seconds instead of sitting out the ten-second wait.
TEST(MessageServerSender, StopCutsAnExchangeWithASilentServerShort) {
    CRecordingPeer silent;
    silent.Silent = 1;
    auto server = TcpTest::StartServer(&silent);
    ASSERT_TRUE(server);
    CRTUTaskList list;
    auto task = std::make_unique<CRTUTask>();
    task->ServerIP = "127.0.0.1";
    task->ServerPort = server->GetBoundPort();
    list.Add(std::move(task));
    list.Resume();
    ASSERT_TRUE(TcpTest::WaitFor([&] { return silent.Count() == 1; }));
    auto start = std::chrono::steady_clock::now();
    list.Abort();
    EXPECT_TRUE(list.Stop(5000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5000ms);  // uncut: 10 s
    server->Stop();
}

// A service stand-in whose only request is the client heartbeat: it records
// the user with the connection the heartbeat came on and answers at once.
class CHeartbeatService : public Zorvik::INetRequestHandler {
public:
    // Keeps a reference, so the user list has to outlive the service.
    explicit CHeartbeatService(COnlineUserList& users) : users_(users) {}
    void OnRequest(Zorvik::CNetTCPServer&, Zorvik::CNetPacket& packet) override {
        // Heartbeat returns true when it records a new user. A repeated beat or one on a closed
        // connection returns false, so added counts users and not beats.
        if (users_.Heartbeat(packet.GetRequest().GetFieldValue("Value", 1), packet.GetClientIP(), 0,
                             packet.GetConnection()))
            ++added;
        // The reply goes out after the user is recorded. A client that has its answer can
        // therefore rely on being in the list.
        packet.SendReplyNow();
    }
    std::atomic<int> added{0};

private:
    COnlineUserList& users_;
};

// A server with real client connections, the online users they register and the push queue that
// writes to them. No push thread is started: tests call Step themselves.
class AlarmPush : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = TcpTest::StartServer(&service_);
        ASSERT_TRUE(server_);
        // The counter goes up after the user list has handled the close, so a test that sees it
        // change can check the list at once.
        server_->SetCloseObserver([this](const std::shared_ptr<Zorvik::CNetContext>& connection) {
            users_.ConnectionClosed(connection);
            ++closes_;
        });
    }
    // The push queue works on users_ and is released first. The users are cleared next, and only
    // then does the server stop.
    void TearDown() override {
        tasks_.reset();
        users_.Clear();
        server_->Stop();
    }
    // A client connection that has sent its heartbeat as user code.
    std::unique_ptr<TcpTest::CRawPeer> Client(const std::string& code) {
        // Waits for the answer, so the user is in the list when this returns. EXPECT is used
        // because ASSERT cannot leave a function that returns a value.
        auto peer = std::make_unique<TcpTest::CRawPeer>(server_->GetBoundPort());
        EXPECT_TRUE(peer->Send(TcpTest::RequestFrame(7, "THeartBeat.OnlineUser", code)));
        auto answer = peer->ReadFrame();
        EXPECT_TRUE(answer);
        return peer;
    }
    // Ids start at id0 in each call, so a second call for the same target repeats the first alarms
    // while they may still be queued.
    void Queue(int n, const std::string& target = "127.0.0.1") {
        for (int i = 0; i < n; ++i)
            tasks_->Add("id" + std::to_string(i), "H1", "2", target, "1", "2010-11-10 08:05:" + std::to_string(i));
    }

    // Declared before the service and the push queue, which both hold a reference to it.
    COnlineUserList users_;
    CHeartbeatService service_{users_};
    std::unique_ptr<Zorvik::CNetTCPServer> server_;
    std::atomic<int> closes_{0};
    std::unique_ptr<COnlineUserTaskList> tasks_ = std::make_unique<COnlineUserTaskList>(users_);
};

// One step sends one frame with at most 49 alarms, so 60 alarms take two: 49 and then 11. The
// repeated id0 for the same target is not queued again.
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
    // Pushes are numbered on their own, from 1, and do not take up the heartbeat's number 7.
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

// FillPack empties one target per call, beginning with the oldest task. From A, B, A, C the first
// call takes both alarms for A, and B and C follow singly.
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
    // With nothing left, the target is set to empty and the pack has no records, so the C of the
    // last call does not linger.
    tasks_->FillPack(target);
    EXPECT_EQ(target, "");
    EXPECT_EQ(tasks_->Body().GetRecordCount(), 0);
}

// Closing the client side makes the server's close observer remove the user, without waiting for
// the heartbeat to expire.
TEST_F(AlarmPush, ClosedConnectionLeavesTheOnlineUsersAtOnce) {
    CLogCapture log;
    auto client = Client("u1");
    client.reset();
    // The closing thread writes the line just after it took the user out.
    ASSERT_TRUE(
        TcpTest::WaitFor([&] { return users_.GetCount() == 0 && !log.Lines("useralarminfo").empty(); }, 1000ms));
    auto lines = log.Lines("useralarminfo");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("client_ip = 127.0.0.1\tUCode = u1\tsocketid\t\t\t= ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("连接已关闭"), std::string::npos) << lines[0];

    // Its alarms are not written into the dead connection; its next
    // heartbeat brings it back.
    Queue(1);
    // No user is left at this address, so the step writes nothing and adds no failure line.
    tasks_->Step();
    EXPECT_EQ(log.Lines("useralarminfo").size(), 1u);
    auto again = Client("u1");
    EXPECT_EQ(users_.GetCount(), 1);
    Queue(1);
    tasks_->Step();
    EXPECT_TRUE(again->ReadFrame());
}

// A user recorded without a connection cannot be written to. The failed push is logged with its
// request, and the user is taken out at once.
TEST_F(AlarmPush, RefusedPushIsLoggedAndDropsTheUser) {
    CLogCapture log;
    users_.Heartbeat("u9", "10.0.0.9", 0, nullptr);  // nowhere to write
    Queue(1, "10.0.0.9");
    tasks_->Step();
    EXPECT_EQ(users_.GetCount(), 0);
    auto lines = log.Lines("useralarminfo");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("client_ip = 10.0.0.9\tsocketid\t\t\t= ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("    WritePack 返回值\t= -2 请求报文：\r\n"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("TAlarm.PostAlarmMessage"), std::string::npos) << lines[0];
}

// A heartbeat can be handled after its connection has closed. Recording the user then would leave
// an entry that no later close removes, so Heartbeat refuses it.
TEST_F(AlarmPush, HeartbeatOnAClosedConnectionBindsNothing) {
    int fds[2];
    // A local socket pair gives the context a real descriptor without a server; the other end is
    // not needed.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    ::close(fds[1]);
    auto closed = std::make_shared<Zorvik::CNetContext>(fds[0], "10.0.0.5");
    closed->SetState(Zorvik::CNetContext::State::Closed);
    EXPECT_FALSE(users_.Heartbeat("u5", "10.0.0.5", 0, closed));
    EXPECT_EQ(users_.GetCount(), 0);
}

// The second heartbeat comes from the same user and address, so the entry stays the same and moves
// to the new connection. That is why added is still 1.
TEST_F(AlarmPush, HeartbeatOnANewConnectionMovesThePushesThere) {
    auto old = Client("u1");
    auto fresh = Client("u1");
    EXPECT_EQ(users_.GetCount(), 1);
    EXPECT_EQ(service_.added.load(), 1);
    // The client did not close the old connection; the server did when the user moved.
    EXPECT_TRUE(old->WaitClosed());
    // The old connection's close leaves the user, now on the new one.
    ASSERT_TRUE(TcpTest::WaitFor([&] { return closes_.load() == 1; }));
    // The close of the old connection must not remove a user who is bound to another one by now.
    EXPECT_EQ(users_.GetCount(), 1);
    Queue(1);
    tasks_->Step();
    auto frame = fresh->ReadFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(Records(frame->text), 1);
}

TEST_F(AlarmPush, AHeartbeatNewerThanThePurgesClockKeepsTheUser) {
    users_.Heartbeat("a", "10.0.0.1", 0, nullptr);
    // Cast to unsigned, -500 is 4294966796, which a plain comparison would take for a very old
    // beat. The purge must see it as a beat 500 ms ahead of its clock and keep the user.
    users_.AgeUser("a", "10.0.0.1", static_cast<uint32_t>(-500));  // beat after the purge read its clock
    tasks_->Step();
    EXPECT_TRUE(users_.Contains("a", "10.0.0.1"));
}

// Users silent for more than about 30 s are removed, one per step and in list order: b goes before
// c although c has been silent longer.
TEST_F(AlarmPush, SilentUsersExpireOneAStep) {
    users_.Heartbeat("a", "10.0.0.1", 0, nullptr);
    users_.Heartbeat("b", "10.0.0.2", 1, nullptr);
    users_.Heartbeat("c", "10.0.0.3", 0, nullptr);
    // Only 100 ms short of 30 s, so the three steps below have to follow without delay for this
    // user to remain.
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
    // Nineteen characters are the length of a full date and time, such as 2010-11-10 08:05:09.
    EXPECT_EQ(body.GetFieldValue("Login_Datetime", 1).size(), 19u);
    users_.Clear();
    Zorvik::CPack empty;
    users_.WriteToPack(empty);
    EXPECT_EQ(empty.GetRecordCount(), 0);
}
