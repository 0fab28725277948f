// The dispatcher's tasks for one alarm, and the alarm-log writer's rows.

#include "service/alarm/AlarmDispatcher.h"
#include "service/alarm/AlarmInfoList.h"
#include "service/alarm/AlarmLinkage.h"
#include "service/alarm/AlarmPlanLinkObjectList.h"
#include "service/alarm/AlarmPlanList.h"
#include "service/alarm/CMSSender.h"
#include "service/alarm/CMSTaskList.h"
#include "service/alarm/OnlineUserList.h"
#include "service/alarm/OnlineUserTaskList.h"
#include "service/alarm/PluginsInfoList.h"
#include "service/alarm/VODTaskList.h"
#include "service/tests/AlarmTestSupport.h"
#include "service/tests/AlarmDbHome.h"
#include "zorvik/base/TimeUtils.h"
#include "zorvik/net/tests/TcpTestSupport.h"

#include <gtest/gtest.h>

using namespace Service::Alarm;
using namespace AlarmTest;

// GetNextNew hands out the oldest alarm still in its new state and leaves it in the list. Setting
// a1 to Dispatching is what makes the next call return a2; the count stays at 2 until Remove is
// called.
TEST(AlarmInfoList, HandsOutNewAlarmsInArrivalOrder) {
    CAlarmInfoList list;
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetNextNew(), nullptr);
    list.AddAlarm("a1", "H1", "1", "1", "2010-01-01 00:00:00", "P");
    list.AddAlarm("a2", "H1", "2", "1", "2010-01-01 00:00:01", "P");
    CAlarmInfo* first = list.GetNextNew();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_AlarmInfoID, "a1");
    // The pointer refers to the list's own entry, so the change of state is seen by the next
    // GetNextNew.
    first->m_Status = CAlarmInfo::State::Dispatching;
    EXPECT_EQ(list.GetNextNew()->m_AlarmInfoID, "a2");
    // Remove goes by the entry itself: an alarm that was never added and a null pointer both leave
    // the two entries alone.
    CAlarmInfo stranger;
    list.Remove(&stranger);
    list.Remove(nullptr);
    EXPECT_EQ(list.GetCount(), 2);
    list.Remove(first);
    EXPECT_EQ(list.GetCount(), 1);
}

// Builds the whole linkage on the test database without starting its threads. Tests add an alarm,
// step the dispatcher by hand and look at the task queues it filled, so the results do not depend
// on timing; the last test calls Resume instead.
class AlarmDispatch : public AlarmDbHome {
protected:
    void SetUp() override {
        AlarmDbHome::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only. Without this check
        // the linkage would be built on a database that did not start.
        if (HasFatalFailure()) return;
        // The clock stands still at day 7, Sunday, 09:00, so a plan with "7" in its week string is
        // one of today's whenever the tests run.
        linkage_ = std::make_unique<CAlarmLinkage>(pool_, [] { return LocalClock{7, 9, 0}; });
    }
    void TearDown() override {
        // The linkage was built on pool_, so it is released before the base class tears down.
        linkage_.reset();
        AlarmDbHome::TearDown();
    }
    // Puts one alarm in and takes one dispatcher step, which must report that it had work. The
    // ASSERT leaves this helper only, so after a failure the calling test still runs on.
    void Report(const std::string& id, const std::string& host, const std::string& channel, const std::string& kind,
                const std::string& make = "MAKE") {
        linkage_->AlarmInfoList().AddAlarm(id, host, channel, kind, "2010-11-10 08:05:09", make);
        ASSERT_TRUE(linkage_->Dispatcher().Step());
    }
    // The queued recording-server requests, one body per batch.
    struct Batch {
        std::string target;
        Zorvik::CPack body;
    };
    // Drains the recording-server queue batch by batch. Address, port and body are fresh in each
    // round, so nothing from one batch can show up in the next.
    std::vector<Batch> Batches() {
        std::vector<Batch> out;
        for (;;) {
            std::string ip;
            int32_t port = 0;
            Zorvik::CPack body;
            linkage_->VODTasks().TakeBatch(ip, port, body);
            // A body without records means the queue is empty and is the loop's way out; TakeBatch
            // therefore has to return at once when there is nothing to take.
            if (body.GetRecordCount() == 0) return out;
            out.push_back({ip + ":" + std::to_string(port), body});
        }
    }
    std::unique_ptr<CAlarmLinkage> linkage_;
};

// Without a plan an alarm still gives one log task, and one push for each address with a user
// online. Three users on two addresses make two pushes; with nobody online there are none.
TEST_F(AlarmDispatch, LogTaskAndOnePushPerOnlineUserEvenWithoutPlan) {
    Report("a0", "H1", "1", "1");
    EXPECT_EQ(linkage_->CMSTasks().GetCount(), 1);
    EXPECT_EQ(linkage_->OnlineUserTasks().GetCount(), 0);

    linkage_->OnlineUsers().Heartbeat("u1", "127.0.0.2", 0, nullptr);
    linkage_->OnlineUsers().Heartbeat("u2", "127.0.0.3", 1, nullptr);
    linkage_->OnlineUsers().Heartbeat("u3", "127.0.0.2", 0, nullptr);  // same address as u1
    Report("a1", "H1", "007", "1");
    EXPECT_EQ(linkage_->CMSTasks().GetCount(), 2);
    EXPECT_EQ(linkage_->OnlineUserTasks().GetCount(), 2);  // once per address
    // No plan matches, so no recording server is asked for anything, and the dispatched alarm has
    // left the alarm list.
    EXPECT_EQ(linkage_->VODTasks().GetCount(), 0);
    EXPECT_EQ(linkage_->AlarmInfoList().GetCount(), 0);

    std::string target;
    // FillPack takes one target per call, the oldest first. That is the address of u1 and u3, and
    // its pack holds the alarm once.
    linkage_->OnlineUserTasks().FillPack(target);
    Zorvik::CPack& push = linkage_->OnlineUserTasks().Body();
    EXPECT_EQ(target, "127.0.0.2");
    EXPECT_EQ(push.GetFunNo(), "TAlarm.PostAlarmMessage");
    ASSERT_EQ(push.GetRecordCount(), 1);
    EXPECT_EQ(push.GetFieldValue("AlarmInfoID", 1), "a1");
    EXPECT_EQ(push.GetFieldValue("ChannelIndex", 1), "007");  // as reported
    EXPECT_EQ(push.GetFieldValue("AlarmDateTime", 1), "2010-11-10 08:05:09");
}

// Follows alarms through plan, links and server choice. The first alarm, H1 channel 2 kind 1,
// matches plan PV and yields one batch for the server announced for its make; later ones check a
// recorder plan and servers that cannot be used.
TEST_F(AlarmDispatch, PlanAndLinkTasksGoToTheServerOfTheAlarmsMake) {
    CLogCapture log;
    // The values after the plan's id are object kind, object, alarm kind, week string and time
    // template. Kind "1" is a channel and "0" a recorder.
    ASSERT_TRUE(AddPlan(pool_, "PV", "1", "H1-c2", "1", "7", "2",
                        {{"IsVideo", "1"}, {"VideoMinutes", "5"}, {"IsScrot", "1"}, {"ScrotNumber", "3"}}));
    ASSERT_TRUE(AddPlan(pool_, "PH", "0", "H2", "9", "7", "2"));  // nothing of its own, links only
    ASSERT_TRUE(Insert(
        pool_, "AlarmConfig_Link",
        {{"ID", "PV"}, {"RemoteHostID", "H2"}, {"ChannelID", "H2-c1"}, {"IsPTZPreset", "1"}, {"PTZPreset", "4"}}));
    ASSERT_TRUE(Insert(pool_, "AlarmConfig_Link",
                       {{"ID", "PV"},
                        {"RemoteHostID", "H1"},
                        {"ChannelID", "H1-c4"},
                        {"IsAlarmOutPut", "1"},
                        {"AlarmOutChannelIndex", "2"},
                        {"AlarmOutState", "1"}}));
    // A link that only sounds an alarm asks nothing of a recording server, which is why the batch
    // below has three records and not four.
    ASSERT_TRUE(Insert(pool_, "AlarmConfig_Link",
                       {{"ID", "PV"}, {"RemoteHostID", "H1"}, {"ChannelID", "H1-c3"}, {"IsSoundAlarm", "1"}}));
    // Plans and links are matched from memory, so the rows inserted above count only after both
    // lists have loaded them.
    ASSERT_TRUE(linkage_->Plans().Load());
    ASSERT_TRUE(linkage_->Links().Load());
    linkage_->PluginsInfo().ReportServer("MAKE", "127.0.0.9", 7001);
    linkage_->PluginsInfo().ReportServer("MAKE", "127.0.0.10", 7002);  // second server: not used

    Report("a1", "H1", "2", "1");
    auto batches = Batches();
    ASSERT_EQ(batches.size(), 1u);
    Zorvik::CPack& b = batches[0].body;
    EXPECT_EQ(b.GetFunNo(), "TAlarm.SendAlarmInfoToVodSVR");
    EXPECT_EQ(batches[0].target, "127.0.0.9:7001");
    ASSERT_EQ(b.GetRecordCount(), 3);  // the plan, the preset link, the alarm-output link
    EXPECT_EQ(b.GetFieldValue("ObjectKind", 1), "1");
    EXPECT_EQ(b.GetFieldValue("ObjectID", 1), "H1-c2");
    EXPECT_EQ(b.GetFieldValue("ChannelIndex", 1), "2");
    EXPECT_EQ(b.GetFieldValue("VideoMinutes", 1), "5");
    EXPECT_EQ(b.GetFieldValue("ScrotNumber", 1), "3");
    // The request carries the recorder's login, so the recording server gets the password in it.
    EXPECT_EQ(b.GetFieldValue("Device_Pwd", 1), "secret-H1");
    // The alarm output belongs to a link of this plan and is sent as a record of its own; the
    // plan's record stays at 0.
    EXPECT_EQ(b.GetFieldValue("IsAlarmOutPut", 1), "0");
    EXPECT_EQ(b.GetFieldValue("ObjectID", 2), "H2-c1");
    EXPECT_EQ(b.GetFieldValue("RemoteHostID", 2), "H2");
    EXPECT_EQ(b.GetFieldValue("PTZPreset", 2), "4");
    EXPECT_EQ(b.GetFieldValue("ObjectKind", 3), "1");
    EXPECT_EQ(b.GetFieldValue("ChannelIndex", 3), "4");
    EXPECT_EQ(b.GetFieldValue("AlarmOutChannelIndex", 3), "2");
    EXPECT_EQ(b.GetFieldValue("AlarmOutState", 3), "1");

    // A recorder plan carries the recorder as its object and the alarm's own
    // channel; a make no server announced gets no task.
    ASSERT_TRUE(Insert(pool_, "AlarmConfig_Link",
                       {{"ID", "PH"}, {"RemoteHostID", "H2"}, {"ChannelID", "H2-c2"}, {"IsVideo", "1"}}));
    // PH was added without an action; this gives it one, so that the plan has a task of its own to
    // send.
    ASSERT_TRUE(pool_.Execute("UPDATE AlarmLinkConfig SET IsScrot = '1' WHERE ID = 'PH'", {}));
    ASSERT_TRUE(linkage_->Plans().Load());
    // Nobody has announced the make OTHER yet: the plan matches, but the only trace is one line in
    // the log.
    Report("a2", "H2", "2", "9", "OTHER");
    EXPECT_EQ(linkage_->VODTasks().GetCount(), 0);
    EXPECT_EQ(log.Lines("VOD_WorkPool").size(), 1u);
    linkage_->PluginsInfo().ReportServer("OTHER", "127.0.0.11", 0);  // port 0: no plan task
    Report("a3", "H2", "2", "9", "OTHER");
    EXPECT_EQ(log.Lines("VOD_WorkPool").size(), 2u);
    EXPECT_EQ(linkage_->VODTasks().GetCount(), 0);  // the recorder plan's links are not loaded
    // The same make and address reported again replaces port 0 with 7003, and the next alarm gets
    // its task.
    linkage_->PluginsInfo().ReportServer("OTHER", "127.0.0.11", 7003);
    Report("a4", "H2", "2", "9", "OTHER");
    batches = Batches();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].body.GetRecordCount(), 1);
    EXPECT_EQ(batches[0].body.GetFieldValue("ObjectKind", 1), "0");
    EXPECT_EQ(batches[0].body.GetFieldValue("ObjectID", 1), "H2");
    EXPECT_EQ(batches[0].body.GetFieldValue("ChannelIndex", 1), "2");
    // Four alarms were reported and each left a log task, the two without a usable server
    // included.
    EXPECT_EQ(linkage_->CMSTasks().GetCount(), 4);
}

// A server is known by its make and address together. A miss leaves the caller's address as it
// was, and a hit returns the server that reported first.
TEST_F(AlarmDispatch, PluginServerReportsUpdateInPlaceAndFirstReporterWins) {
    CPluginsInfoList& list = linkage_->PluginsInfo();
    std::string ip = "unchanged";
    int32_t port = -5;
    EXPECT_FALSE(list.FindServer("MAKE", ip, port));
    EXPECT_EQ(ip, "unchanged");
    list.ClearSeen();
    list.ReportServer("MAKE", "10.1.1.1", 100);
    list.ReportServer("MAKE", "10.1.1.2", 200);
    // Only the port is new, so the first entry is updated where it stands: the count stays at 2
    // and FindServer now gives port 101.
    list.ReportServer("MAKE", "10.1.1.1", 101);
    EXPECT_EQ(list.GetCount(), 2);
    ASSERT_TRUE(list.FindServer("MAKE", ip, port));
    EXPECT_EQ(ip, "10.1.1.1");
    EXPECT_EQ(port, 101);
}

// Of the 21 tasks, the direct FillPack takes g0 to g8, which are never written. The sender gets
// the other twelve, g9 to g19 and the quoted id: nine in the first step, three in the second, and
// the third step finds an empty queue.
TEST_F(AlarmDispatch, LogWriterWritesOneRowPerAlarmInBatchesOfNine) {
    CLogCapture log;
    CCMSTaskList& logs = linkage_->CMSTasks();
    for (int i = 0; i < 20; ++i) logs.Add("g" + std::to_string(i), "H1", 2, "1", 0, "2010-11-10 08:05:09");
    logs.Add("quote'id", "NOHOST", 0, "3", 0, "2010-11-10 08:05:10");
    Zorvik::CPack body;
    CCMSTaskList::FillPack(logs.Queue(), body);
    EXPECT_EQ(body.GetFunNo(), "TAlarm.Upload");
    EXPECT_EQ(body.GetRecordCount(), 9);
    EXPECT_EQ(body.GetFieldValue("GUID", 9), "g8");

    CCMSSender sender(logs, pool_);
    sender.Step();
    EXPECT_EQ(logs.GetCount(), 3);
    sender.Step();
    sender.Step();
    EXPECT_EQ(logs.GetCount(), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM log_dvralarminfo"), 12);
    // A task holds only the recorder's id and the channel number; the two names in the row come
    // from the database.
    EXPECT_EQ(One("SELECT RemoteHostName || '|' || ChannelName || '|' || ChannelIndex || '|' || Status || '|' || "
                  "AlarmKind FROM log_dvralarminfo WHERE AlarmInfoID = 'g9'"),
              "name-H1|H1-ch2|2|0|1");
    // For an unknown recorder both names are stored as empty text. A NULL in either would turn the
    // whole joined string into NULL. The id with the quote must also arrive unharmed.
    EXPECT_EQ(One("SELECT RemoteHostName || '|' || ChannelName || '|' || AlarmDateTime FROM log_dvralarminfo "
                  "WHERE AlarmInfoID = ?",
                  {"quote'id"}),
              "||2010-11-10 08:05:10");
    EXPECT_TRUE(log.Lines("InsertAlarmInfoToDB").empty()) << log.All();

    // The same alarm id twice: the second row cannot be written and says so.
    logs.Add("g9", "H1", 2, "1", 0, "2010-11-10 08:05:09");
    sender.Step();
    EXPECT_EQ(log.Lines("InsertAlarmInfoToDB").size(), 1u);
}

// Here the linkage's own threads do the work: the test only adds the alarm and polls the table
// until the row appears.
TEST_F(AlarmDispatch, RunningThreadsCarryAnAlarmIntoTheLogAndStopInOrder) {
    linkage_->Resume();
    linkage_->AlarmInfoList().AddAlarm("run1", "H1", "3", "1", "2010-11-10 08:05:09", "MAKE");
    EXPECT_TRUE(
        TcpTest::WaitFor([&] { return Count("SELECT COUNT(*) FROM log_dvralarminfo WHERE AlarmInfoID = 'run1'") == 1; },
                         std::chrono::milliseconds(10000)));
    EXPECT_EQ(One("SELECT ChannelName FROM log_dvralarminfo WHERE AlarmInfoID = 'run1'"), "H1-ch3");
    // HasEnded is asked right after Stop returns, so Stop has to wait for the dispatcher's thread
    // and not merely signal it.
    linkage_->Stop();
    EXPECT_TRUE(linkage_->Dispatcher().HasEnded());
}
