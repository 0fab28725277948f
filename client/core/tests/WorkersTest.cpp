// The worker threads: log sender, device-state poller, heartbeat and alarm
// receiver, alarm actor and chat listener, with shortened intervals.

#include "client/core/tests/CoreTestSupport.h"
#include "client/core/tests/MirrorRows.h"

#include "client/core/Unit_Handler_ActorPool.h"
#include "client/core/Unit_Handler_AlarmActorPool.h"
#include "client/core/Unit_Handler_ChatServer.h"
#include "client/core/Unit_Handler_GuiThread.h"
#include "client/core/Unit_Handler_LogPool.h"
#include "client/core/Unit_Handler_RemoteState.h"
#include "client/lib/ZorvikTCPClientSocket.h"
#include "client/lib/ZorvikWithStringUtility.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <thread>

#include <QCoreApplication>

#include <atomic>

using namespace Client;
using namespace ClientTest;
using Client::Lib::TZorvikPack;

namespace {

// One recorder "{H1}" of kind "1" with channel 2 "{C2}"; kind "3" is a
// channel alarm, kind "9" a recorder alarm.
void FillModel(TPublicInfo& info) {
    // The recorder must exist first, because the channel is attached to it. Pushed alarms name a
    // channel only by recorder and index, so index 2 is what leads to "{C2}".
    MirrorChannel(info, "{C2}", "", *MirrorRecorder(info, "{H1}", "", "", "1", ""), 2);
    MirrorAlarmKind(info, "1", "3", 1);
    MirrorAlarmKind(info, "1", "9", 0);
}

// The defaults describe channel 2 of "{H1}", a source that FillModel knows, so most tests need to
// vary nothing but the time.
std::unique_ptr<TAlarmObject> Alarm(const std::string& time, const std::string& kind = "3", int index = 2) {
    auto alarm = std::make_unique<TAlarmObject>();
    alarm->AlarmDateTime = time;
    alarm->AlarmKind = kind;
    alarm->RemoteHostID = "{H1}";
    alarm->ChannelIndex = index;
    return alarm;
}

}  // namespace

TEST(TLogPool, QueuedActionsGoInOneRequestInOrderAndLaterOnesWait) {
    FakeService service;
    TempHome home;
    auto info = MakeInfo(home, service.Port());
    TLogPool& pool = *info->LogPool;
    // The counter is atomic because the handler may run on another thread than the test. It lets
    // only the first request add a line; otherwise each flush would leave a new one behind.
    std::atomic<int> flushing{0};
    service.On("TLog.Add_RealVideoPlayLog", [&](TZorvikPack&, TZorvikPack&) {
        // This Add runs while Flush waits for the answer. If Flush kept the pool locked during the
        // request, both would wait for each other. The line is too late for the batch under way
        // and stays pending.
        if (flushing++ == 0) pool.Add("{H1}", "{C9}", 2, "added while sending");
        return 1;
    });
    pool.Add("{H1}", "{C1}", 1, "实播");
    pool.Add("{H1}", "{C2}", 1, "回放");
    pool.Add("{H1}", "{C3}", 1, "抓图");
    pool.Flush();
    auto first = service.Requests("TLog.Add_RealVideoPlayLog");
    ASSERT_EQ(first.size(), 1u);
    // Three calls of Add become one request with three records, numbered from 1 in the order they
    // were added.
    ASSERT_EQ(first[0]->pack.RecordCount(), 3);
    EXPECT_EQ(first[0]->pack.FieldByName(3, "ChannelID").AsString(), "{C3}");
    EXPECT_EQ(first[0]->pack.FieldByName(2, "Context").AsString(), "回放");
    EXPECT_EQ(first[0]->pack.FieldByName(1, "Code").AsString(), "admin");
    EXPECT_EQ(pool.Pending(), 1u);
    // The second flush sends the line that arrived during the first one, so it was delayed and not
    // lost.
    pool.Flush();
    EXPECT_EQ(service.Requests("TLog.Add_RealVideoPlayLog").back()->pack.FieldByName(1, "ChannelID").AsString(),
              "{C9}");
}

TEST(TRemoteState, FirstPollAtOnceThenByPeriodAndMissingRecordersShowZero) {
    FakeService service;
    service.On("TMonitor.Retrieve_RemoteHostInfo", [](TZorvikPack&, TZorvikPack& answer) {
        answer.SetFieldValue(1, "RemoteHostID", "{H1}");
        answer.SetFieldValue(1, "Status", "1");
        answer.SetFieldValue(1, "DiskInfo", "C:20%");
        return 1;
    });
    TempHome home;
    auto info = MakeInfo(home, service.Port());
    FillModel(*info);
    auto other = std::make_unique<TRemoteHost>();
    other->RemoteHostID = "{H2}";
    // "{H2}" starts as 1 and is absent from the answer. Its later 0 therefore shows that the
    // poller resets recorders the service does not report, and does not just leave them alone.
    other->MaintainStatus = 1;
    info->RemoteHostList.Append(std::move(other));
    TRemoteState& poller = *info->RemoteState;
    // With a period of an hour only the first call is due. The second returns false and sends
    // nothing, which the single TSoftServer.Retrieve request confirms.
    poller.SetPeriod(std::chrono::hours(1));
    EXPECT_TRUE(poller.Poll());
    EXPECT_FALSE(poller.Poll());
    EXPECT_EQ(service.Requests("TSoftServer.Retrieve").size(), 1u);
    EXPECT_EQ(info->RemoteHostList.FindByID("{H1}")->MaintainStatus, 1);
    EXPECT_EQ(info->RemoteHostList.FindByID("{H1}")->DiskInfo, "C:20%");
    EXPECT_EQ(info->RemoteHostList.FindByID("{H2}")->MaintainStatus, 0);
    // The recorder's status is passed on to its channels, although the answer has no row for a
    // channel.
    EXPECT_EQ(info->RemoteChannelList.FindByID("{C2}")->WorkState, 1);

    poller.SetPeriod(std::chrono::milliseconds(0));
    poller.SetInterval(1);
    poller.Resume();
    // One request came from the direct Poll above, so reaching three takes at least two from the
    // worker thread, which now finds each pass due.
    ASSERT_TRUE(WaitFor([&] { return service.Requests("TMonitor.Retrieve_RemoteHostInfo").size() >= 3; }));
    poller.Stop();
}

TEST(TRemoteState, AppliesStatesWithoutHoldingTheRecorderListWhileItWaitsForTheChannels) {
    TempHome home;
    FakeService service;
    auto info = MakeInfo(home, service.Port());
    FillModel(*info);
    TZorvikPack answer;
    answer.SetFieldValue(1, "RemoteHostID", "{H1}");
    answer.SetFieldValue(1, "Status", "1");
    // The channel list's reload holds its lock and then looks recorders up.
    std::unique_lock channels(info->RemoteChannelList.Mutex());
    // The thread has to stop at the channel list, whose lock the test holds. If it kept the
    // recorder list locked while waiting, a reload that takes the two locks in the opposite order
    // would deadlock with it.
    std::thread poller([&] { info->RemoteState->ApplyStates(answer); });
    // The recorders are applied and their list is free again meanwhile.
    bool recordersFree = WaitFor([&] {
        // A try keeps the test itself from blocking. The recorder is looked at only when the lock
        // was obtained, and the lock is dropped at the end of each attempt so that the poller can
        // get on.
        std::unique_lock hosts(info->RemoteHostList.Mutex(), std::try_to_lock);
        return hosts.owns_lock() && info->RemoteHostList.FindByID("{H1}")->MaintainStatus == 1;
    });
    // The channel lock must go before the join, because the poller cannot finish without it. The
    // outcome is kept in a variable and checked after the join: a fatal check before it would
    // leave the test with a running thread, whose destructor ends the program.
    channels.unlock();
    poller.join();
    EXPECT_TRUE(recordersFree);
    EXPECT_EQ(info->RemoteChannelList.FindByID("{C2}")->WorkState, 1);
}

TEST(TActorPool, HeartbeatAnnouncesTheOperatorAndPushedAlarmsOfArmedSourcesAreQueued) {
    FakeService service;
    std::atomic<int> beats{0};
    service.On("THeartBeat.OnlineUser", [&](TZorvikPack&, TZorvikPack& answer) {
        if (beats++ == 0) {
            // The first answer carries a push: one armed channel alarm, one of an
            // unknown channel, one recorder alarm and one of an unknown recorder.
            const char* rows[][3] = {{"{H1}", "3", "2"}, {"{H1}", "3", "5"}, {"{H1}", "9", "0"}, {"{HX}", "3", "2"}};
            // The record number doubles as the AlarmInfoID, so the ids in the queue tell which
            // rows got through.
            int rec = 1;
            for (auto& row : rows) {
                answer.SetFieldValue(rec, "AlarmDateTime", "2024-05-01 10:00:00");
                answer.SetFieldValue(rec, "AlarmInfoID", std::to_string(rec));
                answer.SetFieldValue(rec, "AlarmKind", row[1]);
                answer.SetFieldValue(rec, "RemoteHostID", row[0]);
                answer.SetFieldValue(rec, "ChannelIndex", row[2]);
                ++rec;
            }
        }
        return 1;
    });
    TempHome home;
    auto info = MakeInfo(home, service.Port());
    info->CurrentUser->IsAdmin = true;
    FillModel(*info);
    TActorPool& receiver = *info->ActorPool;
    receiver.SetServer("127.0.0.1", service.Port());
    receiver.SetTimings(std::chrono::milliseconds(0), 1);
    receiver.SetInterval(5);
    receiver.Resume();
    // Later beats carry no rows, so the queue stays at 2. Waiting for three beats as well shows
    // that the receiver goes on after handling a push.
    ASSERT_TRUE(WaitFor([&] { return beats >= 3 && info->AlarmQueue.Count() == 2; }));
    receiver.Stop();
    auto first = service.Requests("THeartBeat.OnlineUser").at(0);
    EXPECT_EQ(first->pack.FieldByName(1, "Code").AsString(), "admin");
    EXPECT_EQ(first->pack.FieldByName(1, "IsAdmin").AsString(), "1");
    // Rows 1 and 3 remain, in the order of the push. Row 2 names channel 5, which the model lacks,
    // and row 4 an unknown recorder.
    EXPECT_EQ(info->AlarmQueue.Items(0)->AlarmInfoID, "1");
    EXPECT_EQ(info->AlarmQueue.Items(1)->AlarmInfoID, "3");
}

// The service stops knowing the session after the first heartbeat: the
// receiver logs in once with the operator's code and digest; a refused login
// is told to the operator once and not tried again.
TEST(TActorPool, ASessionTheServiceNoLongerKnowsIsLoggedInAgainOnce) {
    // The loop runs the same story twice: with 1 the login is accepted and the session is known
    // again; with 41 it is refused and each later heartbeat fails as well.
    for (int loginErrNo : {1, 41}) {
        FakeService service;
        std::atomic<int> beats{0};
        std::atomic<bool> known{true};
        service.On("THeartBeat.OnlineUser", [&](TZorvikPack&, TZorvikPack&) {
            // The counter is compared before it is raised, so the first beat passes and the second
            // already gets kNoRight.
            if (beats++ == 1) known = false;
            return known ? 1 : TActorPool::kNoRight;
        });
        service.On("TUser.Login", [&](TZorvikPack&, TZorvikPack&) {
            if (loginErrNo == 1) known = true;
            return loginErrNo;
        });
        TempHome home;
        auto info = MakeInfo(home, service.Port());
        // Only the digest is set, as after a remembered login, so the new login must manage
        // without the clear password.
        info->CurrentUser->SetPasswordDigest(Client::Lib::MD5String("pw"));
        MessageSink sink;
        info->Windows.Set(TWindowTargets::Main, &sink);
        TActorPool& receiver = *info->ActorPool;
        receiver.SetServer("127.0.0.1", service.Port());
        receiver.SetTimings(std::chrono::milliseconds(0), 1);
        receiver.SetInterval(5);
        receiver.Resume();
        // Six beats leave room for mistakes to show. In the refused case beats two to six all
        // fail, and a receiver that tried again at each failure would have sent several logins by
        // then.
        ASSERT_TRUE(WaitFor([&] { return receiver.Relogins() == 1 && beats >= 6; })) << loginErrNo;
        receiver.Stop();
        auto logins = service.Requests("TUser.Login");
        ASSERT_EQ(logins.size(), 1u) << loginErrNo;
        EXPECT_EQ(logins[0]->pack.FieldByName(1, "Code").AsString(), "admin");
        EXPECT_EQ(logins[0]->pack.FieldByName(1, "Pwd").AsString(), Client::Lib::MD5String("pw"));
        EXPECT_EQ(receiver.ReloginsRefused(), loginErrNo == 1 ? 0 : 1);
        // The condition never holds, so this just waits out its limit and gives a late or repeated
        // warning time to reach the sink.
        WaitFor([] { return false; }, 50);
        size_t warnings = 0;
        // The comparison adds 0 or 1 for each message. Only pop-ups with lParam 2 count, which is
        // the warning kind; the chat test below sees 0 for plain information.
        for (const auto& message : sink.Messages) warnings += message.number == WM_MSNMESSAGE && message.lParam == 2;
        EXPECT_EQ(warnings, loginErrNo == 1 ? 0u : 1u);
        // The sink is declared after info and so is destroyed before it. Without this call info
        // would still point to the dead sink.
        info->Windows.Clear(TWindowTargets::Main, &sink);
    }
}

TEST(TActorPool, DisarmedChannelsAndRecordersQueueNothing) {
    TempHome home;
    auto info = MakeInfo(home, 1);
    FillModel(*info);
    // Both sources are known to the model, so the switched-off AlarmEnabled is the only thing that
    // can bring the result to 0. No thread is needed, as QueueAlarms is called directly.
    info->RemoteChannelList.FindByID("{C2}")->AlarmEnabled = false;
    info->RemoteHostList.FindByID("{H1}")->AlarmEnabled = false;
    TZorvikPack push;
    push.SetFieldValue(1, "AlarmKind", "3");
    push.SetFieldValue(1, "RemoteHostID", "{H1}");
    push.SetFieldValue(1, "ChannelIndex", "2");
    push.SetFieldValue(2, "AlarmKind", "9");
    push.SetFieldValue(2, "RemoteHostID", "{H1}");
    push.SetFieldValue(2, "ChannelIndex", "0");
    EXPECT_EQ(info->ActorPool->QueueAlarms(push), 0);
}

// Drives the alarm actor by hand: no worker thread runs, each test pushes alarms and calls
// ProcessNext itself. The actor's clock, schedule and sound are replaced, so pauses are tested by
// moving now and nothing depends on real waiting.
class AlarmActorTest : public ::testing::Test {
protected:
    void SetUp() override {
        info = MakeInfo(home, 1);
        FillModel(*info);
        info->Windows.Set(TWindowTargets::Main, &sink);
        auto task = std::make_unique<TAlarmTask>();
        task->ObjectKind = 1;
        task->ObjectID = "{C2}";
        task->AlarmKind = "3";
        task->IsSoundAlarm = true;
        task->IsTextAlarm = true;
        task->TextAlarmContext = "大门报警";
        info->AlarmTaskList.Append(std::move(task));
        actor = info->AlarmActorPool.get();
        // The actor counts its sound and text pauses from its creation.
        now = std::chrono::system_clock::now();
        // The lambda reads the fixture's member at each call, so adding seconds to now in a test
        // moves the actor's clock at once.
        actor->Actions.Now = [this] { return now; };
        // The schedule is always open, which leaves the repeat rule and the pauses as the only
        // time limits in these tests.
        actor->Actions.IsInSchedule = [](const TAlarmTask&) { return true; };
        actor->Actions.PlaySound = [this] { ++sounds; };
    }
    // The window entry is removed while the sink is still alive; as a later member it is destroyed
    // before info.
    void TearDown() override { info->Windows.Clear(TWindowTargets::Main, &sink); }

    int Texts() const {
        // Messages still waiting in the Qt event queue are delivered first, or the count could be
        // too low. The total covers the whole test, not just the time since the last call.
        QCoreApplication::processEvents();
        int n = 0;
        for (auto& m : sink.Messages) n += m.number == WM_MSNMESSAGE;
        return n;
    }

    TempHome home;
    std::unique_ptr<TPublicInfo> info;
    MessageSink sink;
    TAlarmActorPool* actor = nullptr;
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now();
    int sounds = 0;
};

TEST_F(AlarmActorTest, BurstOfOneSourceIsHandledOnceAndOtherChannelsStayNew) {
    for (int i = 0; i < 10; ++i) info->AlarmQueue.Push(Alarm("2024-05-01 10:00:00"));
    info->AlarmQueue.Push(Alarm("2024-05-01 10:00:00", "3", 7));
    // Twenty seconds after its creation the actor is past both its sound and its text pause, so
    // neither can hide an action.
    now += std::chrono::seconds(20);
    // The result says that an alarm was taken from the queue, not that a task was run. Eleven
    // alarms need just two calls, because the ten of the same source and time are settled
    // together.
    ASSERT_TRUE(actor->ProcessNext());  // channel 7: no channel, no task
    ASSERT_TRUE(actor->ProcessNext());  // the burst
    EXPECT_FALSE(actor->ProcessNext());
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(Texts(), 1);
    // All eleven must be in state 2, including the nine of the burst that led to no action of
    // their own; any left new would be picked up again.
    for (int i = 0; i < info->AlarmQueue.Count(); ++i) EXPECT_EQ(info->AlarmQueue.Items(i)->ProcessState, 2);
}

TEST_F(AlarmActorTest, RepeatsWithinThreeSecondsOfTheTaskAreIgnored) {
    now += std::chrono::seconds(20);
    info->AlarmQueue.Push(Alarm("2024-05-01 10:00:00"));
    actor->ProcessNext();
    // Two seconds after the handled alarm is within the limit and is ignored; exactly three,
    // further down, counts as new. The ignored alarm does not become the new reference, or :03
    // would be only one second away from it.
    info->AlarmQueue.Push(Alarm("2024-05-01 10:00:02"));
    // The clock moves by 20 seconds each time, so the sound pause is over and cannot be the reason
    // for the missing sound.
    now += std::chrono::seconds(20);
    actor->ProcessNext();
    EXPECT_EQ(sounds, 1);
    info->AlarmQueue.Push(Alarm("2024-05-01 10:00:03"));
    now += std::chrono::seconds(20);
    actor->ProcessNext();
    EXPECT_EQ(sounds, 2);
}

TEST_F(AlarmActorTest, SoundAtMostOnceInTenSecondsTextOnlyAfterMoreThanThree) {
    struct Step {
        int afterSeconds;
        int sounds;
        // The clock reaches 5, 10, 13, 17 and 20 seconds after creation. Sound needs at least 10
        // since the last one or the start, so it plays at 10 and 20. Text needs more than 3, so it
        // shows at 5, 10 and 17 but not at 13 or 20, both exactly 3 after the last text.
        int texts;
    } steps[] = {{5, 0, 1}, {5, 1, 2}, {3, 1, 2}, {4, 1, 3}, {3, 2, 3}};
    int second = 0;
    for (const Step& step : steps) {
        now += std::chrono::seconds(step.afterSeconds);
        // The alarms' own times lie ten seconds apart whatever the clock does, so the three-second
        // repeat rule drops none of them and only the pauses are measured.
        second += 10;
        char time[32];
        std::snprintf(time, sizeof time, "2024-05-01 10:%02d:%02d", second / 60, second % 60);
        info->AlarmQueue.Push(Alarm(time));
        actor->ProcessNext();
        EXPECT_EQ(sounds, step.sounds) << "after " << second;
        EXPECT_EQ(Texts(), step.texts) << "after " << second;
    }
}

TEST_F(AlarmActorTest, NoFreePaneEndsTheActionsAndMapTasksSwitchTheModuleFirst) {
    // This is a reference to the task in the list, so the changes below reach the actor without
    // adding it again.
    TAlarmTask& task = *info->AlarmTaskList.Items(0);
    task.IsRealplay = true;
    // False means that no pane was free. The actor then stops with this alarm, and sound and text
    // are left out although their pauses are over.
    actor->Actions.PlayInLivePane = [](const TRemoteChannel&) { return false; };
    now += std::chrono::seconds(20);
    info->AlarmQueue.Push(Alarm("2024-05-01 10:00:00"));
    actor->ProcessNext();
    EXPECT_EQ(sounds, 0);
    EXPECT_EQ(Texts(), 0);

    // Value 1 sends the picture to the map pane, so the live pane callback, which would still
    // refuse, is no longer asked.
    task.RealplayModel = 1;
    std::vector<std::string> order;
    actor->Actions.PlayInMapPane = [&](const TRemoteChannel& c) {
        order.push_back("play " + c.ChannelID);
        return true;
    };
    // The clock is not moved this time. The sound can still play, because the broken-off alarm
    // before it did not start a new pause.
    info->AlarmQueue.Push(Alarm("2024-05-01 10:01:00"));
    actor->ProcessNext();
    // The size is checked with a fatal assertion because the next lines index the list. The switch
    // message is the second one in the sink.
    ASSERT_GE(sink.Messages.size(), 2u);
    EXPECT_EQ(sink.Messages[1].number, WM_SWITCHTOMAP);
    EXPECT_EQ(sink.Messages[1].wParam, 1);
    EXPECT_EQ(order, std::vector<std::string>{"play {C2}"});
    EXPECT_EQ(sounds, 1);
}

TEST(TChatServer, OneLineFromAPeerBecomesAnInformationPopUp) {
    TempHome home;
    auto info = MakeInfo(home, 1);
    MessageSink sink;
    info->Windows.Set(TWindowTargets::Main, &sink);
    TChatServer& chat = *info->ChatServer;
    // Port 0 lets the system choose a free port, so tests do not collide; LocalPort gives the real
    // number once Start has succeeded.
    chat.SetPort(0);
    chat.SetInterval(1);
    chat.SetLineWait(5000);
    ASSERT_TRUE(chat.Start());
    Lib::TZorvikTCPClientSocket peer;
    ASSERT_TRUE(peer.Connect("127.0.0.1", chat.LocalPort(), 5));
    // Peers send GB text while the client works in UTF-8. The pop-up must show the converted text,
    // with the line end kept as part of it.
    peer.SendLine(Platform::Utf8ToGb("你好，值班室\r\n"), 1000);
    ASSERT_TRUE(WaitFor([&] { return !sink.Messages.empty(); }));
    EXPECT_EQ(sink.Messages[0].number, WM_MSNMESSAGE);
    EXPECT_EQ(sink.Messages[0].text, "你好，值班室\r\n");
    EXPECT_EQ(sink.Messages[0].lParam, 0);
    // The server stops before the sink is taken out, so its thread cannot post to a window that is
    // about to go.
    chat.Stop();
    info->Windows.Clear(TWindowTargets::Main, &sink);
}

// A GUI-thread method called from a worker while the application runs is
// reported by name and ends the program; on the GUI thread it goes on.
TEST(TGuiThreadDeathTest, AGuiThreadMethodStopsAWorkerThreadCaller) {
    // In this style the test program is started anew for the dying part, which avoids a fork of a
    // process that may already have other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EnsureApp();
    // This call must return: the test's own thread is the GUI thread once the application exists.
    AssertGuiThread("TTest::OnGui");
    // The statement runs in the child process, where the join keeps the main thread from finishing
    // before the worker has failed. The pattern is matched against the error output, so the
    // method's name must be in it.
    EXPECT_DEATH(std::thread([] { AssertGuiThread("TTest::Play"); }).join(), "TTest::Play: called off the GUI thread");
}
