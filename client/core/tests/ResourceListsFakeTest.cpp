// The resource lists through the global object against a stand-in service:
// merges by compound keys, what goes into the requests, the map segments,
// template order and local map paths. The lists' rules that need no global
// object are tested in client/model/tests.

#include "client/core/tests/CoreTestSupport.h"

#include "client/lib/ZorvikTCPClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

using namespace Client;
using namespace ClientTest;
using Client::Lib::TZorvikPack;

namespace {

using Row = FakeService::Row;
constexpr auto Answer = &FakeService::AnswerRows;

// Gives each test a fresh service, home and global object. Requests without a handler are accepted
// with ErrNo 1 and no records, so a test registers only the answers it cares about. The service is
// declared first and so outlives info.
class FakeListsTest : public ::testing::Test {
protected:
    void SetUp() override { info = MakeInfo(home, service.Port()); }

    FakeService service;
    TempHome home;
    std::unique_ptr<TPublicInfo> info;
};

}  // namespace

TEST_F(FakeListsTest, TemplatesSortNumericallyAndTheAllDayTemplateCoversMidnight) {
    // Sorted as text, "10" would come before "2"; the unsorted rows tell the two orders apart.
    service.On("TTask.RetrieveTemplate", [](TZorvikPack&, TZorvikPack& a) {
        return Answer(a, {{{"TemplateID", "10"}, {"TemplateName", "十"}},
                          {{"TemplateID", "x"}, {"TemplateName", "坏"}},
                          {{"TemplateID", "2"}, {"TaskStr1", "00002359"}},
                          {{"TemplateID", "1"}}});
    });
    ASSERT_EQ(info->RecordTemplateList.RetrieveRecordTemplates(), 1);
    std::vector<std::string> ids;
    info->RecordTemplateList.ForEach([&](TTemplate& t) { ids.push_back(t.TemplateID); });
    // An id that is not a number goes last instead of ending the retrieve.
    EXPECT_EQ(ids, (std::vector<std::string>{"1", "2", "10", "x"}));
    // An end of 2359 is raised to 2400, or the day's last minute would fall outside the span.
    // Template 1 brings no times and gets zeros.
    EXPECT_EQ(info->RecordTemplateList.FindByID("2")->TaskStr1, "00002400");
    EXPECT_EQ(info->RecordTemplateList.FindByID("1")->TaskStr4, "00000000");
}

TEST_F(FakeListsTest, AlarmTaskScheduleFollowsTheDaysTemplate) {
    service.On("TAlarmConfig.RetrieveTemplate", [](TZorvikPack&, TZorvikPack& a) {
        return Answer(a,
                      {{{"TemplateID", "1"}}, {{"TemplateID", "2"}}, {{"TemplateID", "3"}, {"TaskStr1", "08001200"}}});
    });
    ASSERT_EQ(info->AlarmTemplateList.RetrieveAlarmTemplates(), 1);
    TAlarmTask task;
    // Each day names a template by its id. Template 3 runs from 0800 to 1200, so on Monday (day 1)
    // 900 is inside and 1300 outside. Template 2 has no times in the answer and still holds at
    // 2359 on Sunday (day 0). Tuesday names template 9, which is not in the list, so it is out of
    // schedule.
    task.Time_Monday = "3";
    task.Time_Sunday = "2";
    task.Time_Tuesday = "9";
    EXPECT_TRUE(task.IsInScheduleAt(info->AlarmTemplateList, 1, 900));
    EXPECT_FALSE(task.IsInScheduleAt(info->AlarmTemplateList, 1, 1300));
    EXPECT_TRUE(task.IsInScheduleAt(info->AlarmTemplateList, 0, 2359));
    EXPECT_FALSE(task.IsInScheduleAt(info->AlarmTemplateList, 2, 900));
}

TEST_F(FakeListsTest, PresetsMergeByChannelAndNumber) {
    std::vector<Row> rows = {{{"ChannelID", "{C1}"}, {"PresetID", "1"}, {"PresetName", "一"}},
                             {{"ChannelID", "{C1}"}, {"PresetID", "2"}, {"PresetName", "二"}}};
    // Takes rows by reference, so erasing one below changes the next answer.
    service.On("TPreset.Retrieve", [&](TZorvikPack&, TZorvikPack& a) { return Answer(a, rows); });
    ASSERT_EQ(info->PresetList.Retrieve(), 1);
    ASSERT_EQ(info->PresetList.Count(), 2);
    // Both presets share the channel and differ only in number. Keeping this pointer shows that
    // the second retrieve matched on both parts and updated the item in place.
    TPreset* two = info->PresetList.Find("{C1}", 2);
    rows.erase(rows.begin());
    ASSERT_EQ(info->PresetList.Retrieve(), 1);
    EXPECT_EQ(info->PresetList.Count(), 1);
    EXPECT_EQ(info->PresetList.Find("{C1}", 2), two);
    EXPECT_EQ(info->PresetList.Find("{C1}", 1), nullptr);

    service.On("TDeviceAffixInfoTemplate.Retrieve", [](TZorvikPack&, TZorvikPack& a) {
        return Answer(a, {{{"TemplateID", "T1"}, {"TemplateName", "默认"}, {"Affix_Tel", "110"}}});
    });
    ASSERT_EQ(info->AffixTemplateList.Retrieve(), 1);
    EXPECT_EQ(info->AffixTemplateList.FindByID("T1")->Affix_Tel, "110");

    // No such preset is in the list, so the accepted update adds one. It has to be a copy, because
    // fresh is a local variable.
    TPreset fresh{"{C9}", 5, "新", false};
    ASSERT_EQ(info->PresetList.Update(fresh), 1);
    ASSERT_NE(info->PresetList.Find("{C9}", 5), nullptr);
    EXPECT_NE(info->PresetList.Find("{C9}", 5), &fresh);
    auto sent = service.Requests("TPreset.Update").back()->pack;
    EXPECT_EQ(sent.FieldByName(1, "PresetID").AsString(), "5");
    EXPECT_EQ(sent.FieldByName(1, "UCode").AsString(), "admin");
}

TEST_F(FakeListsTest, AFailedChangeLeavesTheListAndTheItemWithTheCaller) {
    // One service code is 0 and the other 15, and both come back as 0: anything but 1 leaves the
    // list as it was. Both items are locals, so a list that kept them would hold dangling
    // pointers.
    service.On("TScene.Add", [](TZorvikPack&, TZorvikPack&) { return 0; });
    service.On("TPreviewGroup.Add", [](TZorvikPack&, TZorvikPack&) { return 15; });
    TScene scene{"", "x", 4, "admin", false};
    EXPECT_EQ(info->SceneList.Add(&scene), 0);
    EXPECT_EQ(info->SceneList.Count(), 0);
    TPreviewGroup group;
    EXPECT_EQ(info->PreviewGroupList.Add(&group), 0);
    EXPECT_EQ(info->PreviewGroupList.Count(), 0);
    EXPECT_TRUE(group.PreviewGroupID.empty());
}

TEST_F(FakeListsTest, MemberRetrieveTouchesOnlyItsOwnGroup) {
    service.On("TPreviewGroup.RetrieveItems", [](TZorvikPack& r, TZorvikPack& a) {
        // The records name no group, so the list has to fill in the group id from the argument of
        // RetrieveItems.
        if (r.FieldByName(1, "PreviewGroupID").AsString() == "A") return Answer(a, {{{"ChannelID", "{C1}"}}});
        return Answer(a, {{{"ChannelID", "{C2}"}}, {{"ChannelID", "{C3}"}}});
    });
    ASSERT_EQ(info->PreviewGroupItemList.RetrieveItems("B"), 1);
    ASSERT_EQ(info->PreviewGroupItemList.RetrieveItems("A"), 1);
    // Two members of B plus one of A: retrieving A drops items missing from the answer within A
    // alone, not the two of B.
    EXPECT_EQ(info->PreviewGroupItemList.Count(), 3);
    EXPECT_NE(info->PreviewGroupItemList.Find("B", "{C3}"), nullptr);
    EXPECT_EQ(info->PreviewGroupItemList.Find("A", "{C3}"), nullptr);
}

TEST_F(FakeListsTest, SceneUpdateKeepsPanesThatStayAndFreesTheOthers) {
    service.On("TScene.RetrieveItems", [](TZorvikPack&, TZorvikPack& a) {
        return Answer(a, {{{"WindowsIndex", "0"}, {"ObjectID", "{C1}"}, {"ObjectKind", "0"}},
                          {{"WindowsIndex", "3"}, {"ObjectID", "{C3}"}, {"ObjectKind", "0"}}});
    });
    ASSERT_EQ(info->SceneItemList.RetrieveItems("S"), 1);
    TSceneItem* pane0 = info->SceneItemList.Find("S", 0);
    TSceneItemList members;
    // The new arrangement has pane 0 only, showing another object. Pane 0 must therefore be
    // changed in place and pane 3 dropped.
    members.Append(std::make_unique<TSceneItem>(TSceneItem{"S", 0, "{G1}", 1, false}));
    ASSERT_EQ(info->SceneItemList.UpdateItems(members, "S"), 1);
    EXPECT_EQ(info->SceneItemList.Count(), 1);
    EXPECT_EQ(info->SceneItemList.Find("S", 0), pane0);
    EXPECT_EQ(pane0->ObjectID, "{G1}");
    EXPECT_EQ(pane0->ObjectKind, 1);
    // The caller's list still has its item, so UpdateItems copies from it instead of taking it
    // over.
    EXPECT_EQ(members.Count(), 1);
}

TEST_F(FakeListsTest, RetrievedArrangementsCarryTheOperatorsCode) {
    info->CurrentUser->Code = "zhang";
    service.On("TScene.RetrieveByUser", [](TZorvikPack&, TZorvikPack& a) {
        // The record claims another code on purpose; the list must store the code of the current
        // user, under which it asked.
        return Answer(a, {{{"SceneID", "S"}, {"SceneName", "x"}, {"WindowsMode", "9"}, {"Code", "other"}}});
    });
    ASSERT_EQ(info->SceneList.Retrieve(), 1);
    EXPECT_EQ(info->SceneList.FindByID("S")->Code, "zhang");
    EXPECT_EQ(info->SceneList.FindByID("S")->WindowsMode, 9);
    EXPECT_EQ(service.Requests("TScene.RetrieveByUser").back()->pack.FieldByName(1, "Code").AsString(), "zhang");
}

TEST_F(FakeListsTest, AlarmAndRecordPlansSendWeekStringAndStoreType) {
    TAlarmTask task;
    task.ObjectKind = 1;
    task.ObjectID = "{C1}";
    task.AlarmKind = "2";
    // WeekString has one place per day, Monday first and Sunday as 7. A day on template 1 is
    // written as 0, any other as its own number: with Monday and Thursday on template 1 this gives
    // 0230567.
    task.Time_Monday = task.Time_Thursday = "1";
    task.Time_Tuesday = task.Time_Wednesday = task.Time_Friday = task.Time_Saturday = task.Time_Sunday = "3";
    task.IsSoundAlarm = true;
    ASSERT_EQ(info->AlarmTaskList.UpdateItems(task), 1);
    auto alarm = service.Requests("TAlarmConfig.UpdateItems").back()->pack;
    EXPECT_EQ(alarm.FieldByName(1, "WeekString").AsString(), "0230567");
    EXPECT_EQ(alarm.FieldByName(1, "IsSoundAlarm").AsString(), "1");
    EXPECT_EQ(alarm.FieldByName(1, "ObjectKind").AsString(), "1");
    EXPECT_NE(info->AlarmTaskList.Find(1, "{C1}", "2"), nullptr);

    TRecordTaskList tasks;
    for (const char* channel : {"{C1}", "{C2}"}) {
        auto* t = tasks.Append(std::make_unique<TRecordTask>());
        t->ChannelID = channel;
        // Weekdays on template 2 keep their numbers and the weekend on template 1 becomes zeros:
        // 1234500.
        t->Time_Monday = t->Time_Tuesday = t->Time_Wednesday = t->Time_Thursday = t->Time_Friday = "2";
        t->Time_Saturday = t->Time_Sunday = "1";
    }
    // A plan for the same channel but store type 0. The update below is for store type 1, so the 7
    // here must still stand afterwards.
    auto* keep = info->RecordTaskList.Append(std::make_unique<TRecordTask>());
    keep->ChannelID = "{C1}";
    keep->Time_Monday = "7";
    ASSERT_EQ(info->RecordTaskList.UpdateItems(tasks, 1), 1);
    auto record = service.Requests("TTask.UpdateItems").back()->pack;
    // One record per channel, all in a single request.
    ASSERT_EQ(record.RecordCount(), 2);
    for (int rec = 1; rec <= 2; ++rec) {
        EXPECT_EQ(record.FieldByName(rec, "StoreType").AsString(), "1");
        EXPECT_EQ(record.FieldByName(rec, "WeekString").AsString(), "1234500");
        EXPECT_EQ(record.FieldByName(rec, "Kind").AsString(), "0");
    }
    EXPECT_EQ(info->RecordTaskList.Find("{C1}", 0)->Time_Monday, "7");
    EXPECT_EQ(info->RecordTaskList.Find("{C2}", 1)->Time_Monday, "2");
}

TEST_F(FakeListsTest, MapDownloadAsksForEverySegmentAndDropsAPartialFile) {
    service.On("TMap.DownloadDitMap", [](TZorvikPack&, TZorvikPack&) { return 1; });
    TMapInfo map;
    map.MapFilePath = "D:\\Marlune\\Map\\floor.bmp";
    // 600000 bytes in segments of 262144 come to 2.29, rounded up to 3. Segment numbers count from
    // 0.
    map.MapSize = 600000;
    // The stand-in sends no bytes: the transfer stops after the first segment.
    ASSERT_EQ(info->MapInfoList.DownloadDitMap(map), 1);
    auto first = service.Requests("TMap.DownloadDitMap");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]->pack.FieldByName(1, "SegmentCount").AsString(), "3");
    EXPECT_EQ(first[0]->pack.FieldByName(1, "SegmentSize").AsString(), "262144");
    EXPECT_EQ(first[0]->pack.FieldByName(1, "SegmentNumber").AsString(), "0");
    std::string local = info->MapInfoList.LocalFile(map.MapFilePath);
    // Only the file name is taken from the service's path, with backslashes understood as
    // separators here as well.
    EXPECT_EQ(local, home.Path() + "Map/floor.bmp");
    EXPECT_TRUE(std::filesystem::exists(local));

    map.MapFilePath = "other.bmp";
    // Now the service refuses the segment: the download gives 0 and must leave no file behind that
    // could pass for a finished map.
    service.On("TMap.DownloadDitMap", [](TZorvikPack&, TZorvikPack&) { return 0; });
    EXPECT_EQ(info->MapInfoList.DownloadDitMap(map), 0);
    EXPECT_FALSE(std::filesystem::exists(info->MapInfoList.LocalFile("other.bmp")));
}

TEST(MapPathTest, LocalCopiesStayInsideTheMapFolder) {
    ClientTest::EnsureApp();
    TempHome home;
    TPublicInfo info(home.Path());
    // Whatever follows the last slash or backslash is the name, so steps upwards in the path are
    // cut off before the Map folder is put in front.
    EXPECT_EQ(info.MapInfoList.LocalFile("..\\..\\etc\\passwd"), home.Path() + "Map/passwd");
    EXPECT_EQ(info.MapInfoList.LocalFile("/srv/maps/a.jpg"), home.Path() + "Map/a.jpg");
    // Here nothing usable is left, either ".." or no name at all. The empty result means that
    // there is no local file.
    EXPECT_EQ(info.MapInfoList.LocalFile("maps\\.."), "");
    EXPECT_EQ(info.MapInfoList.LocalFile("maps\\"), "");
    // A full segment counts as one and a single byte more opens a second; a map of no bytes has
    // none.
    EXPECT_EQ(TMapInfoList::SegmentCount(262144), 1);
    EXPECT_EQ(TMapInfoList::SegmentCount(262145), 2);
    EXPECT_EQ(TMapInfoList::SegmentCount(0), 0);
}

TEST_F(FakeListsTest, MapRetrieveRelatesOnlyKnownMapsAndEmptyRelateSendsKindZero) {
    service.On("TMap.RetrieveDitMap", [](TZorvikPack&, TZorvikPack& a) {
        return Answer(a, {{{"MapID", "M1"}, {"MapFilePath", "a.bmp"}, {"MapSize", "10"}, {"Comment", ""}}});
    });
    service.On("TMap.RetrieveBranch", [](TZorvikPack&, TZorvikPack& a) {
        // The first record points to map M9, which the list does not have. It must be skipped
        // without ending the loop, or M1 would miss its branch B1.
        return Answer(a, {{{"BranchID", "B9"}, {"MapID", "M9"}}, {{"BranchID", "B1"}, {"MapID", "M1"}}});
    });
    ASSERT_EQ(info->MapInfoList.Retrieve(), 1);
    ASSERT_EQ(info->MapInfoList.Count(), 1);
    EXPECT_EQ(info->MapInfoList.FindByID("M1")->BranchID, "B1");
    // An empty remark is filled with the extension of the map's file path.
    EXPECT_EQ(info->MapInfoList.FindByID("M1")->Comment, ".bmp");
    EXPECT_EQ(info->MapInfoList.FindByBranch("B9"), nullptr);

    info->MapInfoItemList.Append(std::make_unique<TMapInfoItem>(TMapInfoItem{"M1", "{C1}", 1, 1, 1, false}));
    info->MapInfoItemList.Append(std::make_unique<TMapInfoItem>(TMapInfoItem{"M2", "{C2}", 1, 1, 1, false}));
    TMapInfoItemList none;
    // An empty set still has to tell the service which map to clear, so one record goes out with
    // the map's id and Kind 0.
    ASSERT_EQ(info->MapInfoItemList.RelateDit("M1", none), 1);
    auto sent = service.Requests("TMap.RelateDit").back()->pack;
    EXPECT_EQ(sent.RecordCount(), 1);
    EXPECT_EQ(sent.FieldByName(1, "Kind").AsString(), "0");
    EXPECT_EQ(sent.FieldByName(1, "MapID").AsString(), "M1");
    // Only the items of M1 are replaced, here by nothing; the item on M2 stays.
    EXPECT_EQ(info->MapInfoItemList.Count(), 1);
    EXPECT_NE(info->MapInfoItemList.Find("{C2}", 1), nullptr);
}

TEST_F(FakeListsTest, AlarmHandlingUpdatesTheLocalRecords) {
    auto alarm = std::make_unique<TAlarmObject>();
    alarm->AlarmInfoID = "A1";
    alarm->Comment = "旧";
    // The log owns the alarm from here on, so it is looked up again by id below.
    info->AlarmLog.Push(std::move(alarm));
    ASSERT_EQ(info->AlarmLog.UpdateAlarmInfo("A1", "张三", "新", 2), 1);
    TAlarmObject* own = info->AlarmLog.FindByID("A1");
    EXPECT_EQ(own->DealMan, "张三");
    EXPECT_EQ(own->Status, 2);
    EXPECT_EQ(own->Comment, "新");
    // A status change of several alarms keeps the handler and remark of each.
    ASSERT_EQ(info->AlarmLog.SetStatus({"A1", "A2"}, 1), 1);
    EXPECT_EQ(own->Status, 1);
    auto sent = service.Requests("TAlarm.UpdateAlarmInfo").back()->pack;
    EXPECT_EQ(sent.RecordCount(), 2);
    EXPECT_EQ(sent.FieldByName(1, "DealMan").AsString(), "张三");
    EXPECT_EQ(sent.FieldByName(1, "Comment").AsString(), "新");
    EXPECT_EQ(sent.FieldByName(2, "AlarmInfoID").AsString(), "A2");
    EXPECT_EQ(sent.FieldByName(2, "DealMan").AsString(), "");
}

TEST_F(FakeListsTest, ServerRetrieveHoldsNoLockWhileItWaitsForTheService) {
    // The gate and its two flags make a handshake: the handler reports that the request has
    // arrived and then holds back the answer until the test lets it go.
    std::mutex gate;
    std::condition_variable opened;
    bool asked = false, release = false;
    service.On("TSoftServer.Retrieve", [&](TZorvikPack&, TZorvikPack& a) {
        std::unique_lock lock(gate);
        asked = true;
        opened.notify_all();
        // Waiting gives up the gate, so the test can take it to set release. The limit of five
        // seconds keeps a failed test from blocking the service for good.
        opened.wait_for(lock, std::chrono::seconds(5), [&] { return release; });
        return Answer(a, {{{"SoftServerID", "S1"}, {"IPAddress", "10.0.0.1"}, {"StorageWhere", "D:\\\\rec"}}});
    });
    // Exists only locally, which gives the lookup something to find while the retrieve is pending
    // and the merge something to drop.
    info->SoftServerList.Append(std::make_unique<TSoftServer>())->SoftServerID = "S0";
    // Retrieve blocks until it is answered, so it needs a thread of its own.
    std::thread poller([&] { info->SoftServerList.Retrieve(); });
    {
        std::unique_lock lock(gate);
        ASSERT_TRUE(opened.wait_for(lock, std::chrono::seconds(5), [&] { return asked; }));
    }
    // The answer is still pending: a lookup does not wait for it.
    EXPECT_NE(info->SoftServerList.FindByID("S0"), nullptr);
    {
        std::lock_guard lock(gate);
        // Set under the gate, so the change cannot fall between the handler's check of the flag
        // and its going to sleep and be missed.
        release = true;
    }
    opened.notify_all();
    poller.join();
    ASSERT_NE(info->SoftServerList.FindByID("S1"), nullptr);
    // The service sends the backslash doubled; the list stores it single.
    EXPECT_EQ(info->SoftServerList.FindByID("S1")->StorageWhere, "D:\\rec");
    EXPECT_EQ(info->SoftServerList.FindByID("S0"), nullptr);
}

// A stand-in service holding recorders with four channels each; every
// answer waits until the client's message pump has run once more (pumps
// counts its runs), or a second when it does not run.
class SlowRecorderService {
public:
    // The handlers keep this and refer to the counter, so both must live for as long as such
    // requests can come in.
    SlowRecorderService(FakeService& service, std::atomic<int>& pumps) : pumps_(pumps) {
        service.On("TRemoteHost.Add", [this](TZorvikPack& q, TZorvikPack& a) {
            // Waits before taking the lock, so a slow answer does not block the other handlers.
            Slow();
            std::lock_guard lock(lock_);
            // Numbers run on from H1 in the order of adding; the test refers to the first recorder
            // by that id.
            std::string id = "H" + std::to_string(++next_);
            names_[id] = q.FieldByName(1, "RemoteHostName").AsString();
            a.SetFieldValue(1, "RemoteHostID", id);
            return 1;
        });
        service.On("TRemoteHost.Update", [this](TZorvikPack& q, TZorvikPack&) {
            Slow();
            std::lock_guard lock(lock_);
            names_[q.FieldByName(1, "RemoteHostID").AsString()] = q.FieldByName(1, "RemoteHostName").AsString();
            return 1;
        });
        service.On("TRemoteHost.Remove", [this](TZorvikPack& q, TZorvikPack&) {
            Slow();
            std::lock_guard lock(lock_);
            names_.erase(q.FieldByName(1, "RemoteHostID").AsString());
            return 1;
        });
        service.On("TRemoteChannel.Retrieve", [this](TZorvikPack&, TZorvikPack& a) {
            Slow();
            std::lock_guard lock(lock_);
            int rec = 0;
            for (auto& [id, name] : names_)
                for (int index = 1; index <= 4; ++index) {
                    // Counts across all recorders: with two of them, channel 1 of the second is
                    // record 5.
                    ++rec;
                    a.SetFieldValue(rec, "ChannelID", id + "-" + std::to_string(index));
                    a.SetFieldValue(rec, "RemoteHostID", id);
                    a.SetFieldAsInteger(rec, "ChannelIndex", index);
                    a.SetFieldValue(rec, "RemoteHostName", name);
                }
            return 1;
        });
    }

private:
    void Slow() {
        // Remembers the count at arrival and waits for it to change, so each answer gets a pump
        // run of its own. Without one it goes out after about a second.
        int before = pumps_.load();
        for (int waited = 0; pumps_.load() == before && waited < 1000; waited += 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    std::atomic<int>& pumps_;

    std::mutex lock_;
    std::map<std::string, std::string> names_;
    int next_ = 0;
};

// What a window running from the message pump finds in the recorder and
// channel lists: every recorder with its four channels, every channel
// under a recorder of the name it carries. Empty when whole.
std::string Inconsistency(TPublicInfo& info) {
    std::map<std::string, std::string> hosts;
    // Names are gathered first, so that each channel can be checked against its recorder in a
    // single pass.
    info.RemoteHostList.ForEach([&](TRemoteHost& h) { hosts[h.RemoteHostID] = h.RemoteHostName; });
    std::map<std::string, int> channels;
    std::string wrong;
    info.RemoteChannelList.ForEach([&](TRemoteChannel& c) {
        ++channels[c.RemoteHostID];
        if (!hosts.count(c.RemoteHostID) || hosts[c.RemoteHostID] != c.RemoteHostName)
            wrong = "channel " + c.ChannelID + " under " + c.RemoteHostName;
    });
    for (auto& [id, name] : hosts)
        if (channels[id] != 4) wrong = "recorder " + name + " with " + std::to_string(channels[id]) + " channels";
    return wrong;
}

TEST_F(FakeListsTest, WindowEventsDuringAListChangeFindTheListsWhole) {
    std::atomic<int> looks{0};
    SlowRecorderService recorders(service, looks);
    std::vector<std::string> seen;
    Lib::TZorvikTCPClient::SetMessagePump([&] {
        ++looks;
        std::string wrong = Inconsistency(*info);
        if (!wrong.empty()) seen.push_back(wrong);
    });
    auto rename = [&](const char* name) {
        // Works on a copy; altering the list's item directly would give it the new name before the
        // service accepted it.
        TRemoteHost changed = *info->RemoteHostList.FindByID("H1");
        changed.RemoteHostName = name;
        return info->RemoteHostList.Update(changed);
    };
    // The cases build on each other: renaming and removing need the H1 that the first one adds.
    struct Case {
        const char* change;
        std::function<int()> run;
    } cases[] = {
        {"add",
         [&] {
             // Allocated with new because the list takes the recorder over once Add succeeds.
             auto* host = new TRemoteHost;
             host->RemoteHostName = "NVR";
             return info->RemoteHostList.Add(host);
         }},
        {"add a second",
         [&] {
             // A local variable, unlike the recorder given to Add: AddList leaves the object it is
             // given with the caller.
             TRemoteHost second;
             second.RemoteHostName = "NVR2";
             return info->RemoteHostList.AddList({&second});
         }},
        {"rename", [&] { return rename("NVR1"); }},
        {"remove", [&] { return info->RemoteHostList.Remove({info->RemoteHostList.FindByID("H1")}); }},
        {"retrieve channels", [&] { return info->RemoteChannelList.Retrieve(); }},
    };
    for (const Case& c : cases) {
        // Counters start afresh, so that the looks and findings belong to this change alone.
        looks = 0;
        seen.clear();
        EXPECT_EQ(c.run(), 1) << c.change;
        // The windows stayed alive while the service answered ...
        EXPECT_GT(looks.load(), 0) << c.change;
        // ... and never found a recorder without its channels or a stale name.
        EXPECT_EQ(seen, std::vector<std::string>()) << c.change;
        EXPECT_EQ(Inconsistency(*info), "") << c.change;
    }
    // A caller that sends a request under a list lock keeps the windows out.
    {
        std::lock_guard guard(info->RemoteHostList.Mutex());
        looks = 0;
        EXPECT_EQ(info->RemoteChannelList.Retrieve(), 1);
        EXPECT_EQ(looks.load(), 0);
    }
    // The pump is set for the whole client class and refers to locals of this test, so it must be
    // taken away before they go.
    Lib::TZorvikTCPClient::SetMessagePump(nullptr);
}

// Two recorders, H1 with channels H1-1 and H1-2, H2 with H2-1.
void AddRecordersWithChannels(TPublicInfo& info) {
    for (const char* host : {"H1", "H2"})
        info.RemoteHostList.Append(std::make_unique<TRemoteHost>())->RemoteHostID = host;
    for (const char* channel : {"H1-1", "H1-2", "H2-1"}) {
        TRemoteChannel* c = info.RemoteChannelList.Append(std::make_unique<TRemoteChannel>());
        c->ChannelID = channel;
        // The first two characters of the channel id name its recorder: "H1-2" belongs to "H1".
        c->RemoteHostID = std::string(channel).substr(0, 2);
    }
}

// The lists as "id:IsLocked" in list order, recorders then channels.
std::string Locks(TPublicInfo& info) {
    // A blank follows each entry, the last one too, so the expected texts also end in a blank.
    std::string text;
    info.RemoteHostList.ForEach(
        [&](TRemoteHost& h) { text += h.RemoteHostID + ":" + std::to_string(h.IsLocked) + " "; });
    info.RemoteChannelList.ForEach(
        [&](TRemoteChannel& c) { text += c.ChannelID + ":" + std::to_string(c.IsLocked) + " "; });
    return text;
}

TEST_F(FakeListsTest, RecorderAndChannelRemovalsAndLocksApplyOnlyWhatTheServiceAccepted) {
    struct Case {
        const char* change;
        const char* request;
        const char* idField;
        const char* id;      // what record 1 names
        const char* locked;  // IsLocked of record 1; null for removals
        std::function<int(TPublicInfo&)> run;
        const char* after;
    } cases[] = {
        {"locking a recorder locks its channels", "TRemoteHost.SetIsLocked", "RemoteHostID", "H1", "2",
         [](TPublicInfo& i) { return i.RemoteHostList.SetIsLocked(i.RemoteHostList.FindByID("H1"), 2); },
         "H1:2 H2:0 H1-1:2 H1-2:2 H2-1:0 "},
        {"locking a channel locks that channel only", "TRemoteChannel.SetIsLocked", "ChannelID", "H1-2", "1",
         [](TPublicInfo& i) { return i.RemoteChannelList.SetIsLocked(i.RemoteChannelList.FindByID("H1-2"), 1); },
         "H1:0 H2:0 H1-1:0 H1-2:1 H2-1:0 "},
        {"removing a recorder takes its channels", "TRemoteHost.Remove", "RemoteHostID", "H1", nullptr,
         [](TPublicInfo& i) { return i.RemoteHostList.Remove({i.RemoteHostList.FindByID("H1")}); }, "H2:0 H2-1:0 "},
        {"removing a channel keeps its recorder", "TRemoteChannel.Remove", "ChannelID", "H1-1", nullptr,
         [](TPublicInfo& i) { return i.RemoteChannelList.Remove({i.RemoteChannelList.FindByID("H1-1")}); },
         "H1:0 H2:0 H1-2:0 H2-1:0 "},
    };
    // What AddRecordersWithChannels sets up, with no lock anywhere; a refused change must leave
    // exactly this.
    const std::string untouched = "H1:0 H2:0 H1-1:0 H1-2:0 H2-1:0 ";
    for (const Case& c : cases)
        for (int errNo : {1, 0}) {
            SCOPED_TRACE(std::string(c.change) + (errNo == 1 ? "" : ", refused"));
            // The previous run removed or locked items, so both lists are built anew for each one.
            info->RemoteHostList.Clear();
            info->RemoteChannelList.Clear();
            AddRecordersWithChannels(*info);
            // Replaces the handler of the run before: each case is tried once accepted and once
            // refused.
            service.On(c.request, [errNo](TZorvikPack&, TZorvikPack&) { return errNo; });
            // Earlier runs used the same request name, so the one new request is found by counting
            // from here.
            size_t before = service.Requests(c.request).size();
            EXPECT_EQ(c.run(*info), errNo);
            auto sent = service.Requests(c.request);
            ASSERT_EQ(sent.size(), before + 1);
            TZorvikPack& request = sent.back()->pack;
            EXPECT_EQ(request.FieldByName(1, c.idField).AsString(), c.id);
            if (c.locked) {
                EXPECT_EQ(request.FieldByName(1, "IsLocked").AsString(), c.locked);
            }
            EXPECT_EQ(request.FieldByName(1, "UCode").AsString(), "admin");
            EXPECT_EQ(Locks(*info), errNo == 1 ? c.after : untouched);
        }
}

TEST_F(FakeListsTest, TalkNamesTheRecordersMediaServer) {
    auto* media = info->SoftServerList.Append(std::make_unique<TSoftServer>());
    media->SoftServerID = "S1";
    media->IPAddress = "10.0.0.9";
    media->TCP_Port = 7000;
    TRemoteHost host;
    // The server is found by this id in SoftServerList; the recorder itself need not be in any
    // list.
    host.BindingMediaSvrID = "S1";
    TZorvikPack block;
    block.LoadFromText(host.DeviceBlock(*info, "SIM", 8000, true));
    EXPECT_EQ(block.FieldByName(1, "MediaSvrIP").AsString(), "10.0.0.9");
    EXPECT_EQ(block.FieldByName(1, "MediaSvrPort").AsString(), "7000");
    EXPECT_EQ(block.FieldByName(1, "PlayKind").AsString(), "1");
    // An id that no server has: the block then names the address as the word NULL and PlayKind
    // falls to 0.
    host.BindingMediaSvrID = "S2";
    TZorvikPack direct;
    direct.LoadFromText(host.DeviceBlock(*info, "SIM", 8000, true));
    EXPECT_EQ(direct.FieldByName(1, "MediaSvrIP").AsString(), "NULL");
    EXPECT_EQ(direct.FieldByName(1, "PlayKind").AsString(), "0");
}

TEST_F(FakeListsTest, AMapWhoseBranchCannotBeRelatedIsRemovedAgain) {
    std::string picture = home.Path() + "plan.bmp";
    // 300000 bytes are more than one segment of 262144, so the upload takes two requests. The
    // stream is a temporary and closes at the end of the statement, before the file is read.
    std::ofstream(picture) << std::string(300000, 'p');
    service.On("TMap.UploadDitMap", [](TZorvikPack&, TZorvikPack& a) {
        return Answer(a, {{{"MapID", "M9"}, {"MapFilePath", "/srv/Map/M9.bmp"}}});
    });
    // The refusal comes when the picture is already stored under M9. The list has to ask for its
    // removal, or the service would keep a map that belongs to no branch.
    service.On("TMap.RelateBranch", [](TZorvikPack&, TZorvikPack&) { return 41; });
    auto map = std::make_unique<TMapInfo>(TMapInfo{"", picture, "B1", 0, "", false});
    EXPECT_EQ(info->MapInfoList.RelateBranch(map.get()), 0);
    EXPECT_EQ(service.Requests("TMap.UploadDitMap").size(), 2u);
    auto removed = service.Requests("TMap.RemoveDitMap");
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0]->pack.FieldByName(1, "MapID").AsString(), "M9");
    EXPECT_EQ(info->MapInfoList.Count(), 0);

    // Related: nothing is removed and the list holds the map.
    service.On("TMap.RelateBranch", [](TZorvikPack&, TZorvikPack&) { return 1; });
    // Ownership passes to the list on success, so the unique_ptr lets go first. After the failed
    // try the map was still the caller's.
    TMapInfo* kept = map.release();
    // Set again so that the second upload reads the local picture, whatever the first try left in
    // this field.
    kept->MapFilePath = picture;
    EXPECT_EQ(info->MapInfoList.RelateBranch(kept), 1);
    // Still the one removal from the failed try.
    EXPECT_EQ(service.Requests("TMap.RemoveDitMap").size(), 1u);
    EXPECT_EQ(info->MapInfoList.FindByID("M9"), kept);
}

TEST_F(FakeListsTest, AnEmptyOrMissingPictureUploadsNothing) {
    std::string empty = home.Path() + "empty.bmp";
    // Creates a file of no bytes, which makes zero segments and so nothing to upload.
    std::ofstream(empty).close();
    auto* map = new TMapInfo{"", empty, "B1", 0, "", false};
    EXPECT_EQ(info->MapInfoList.RelateBranch(map), 0);
    // The same object is used again, which is possible because the failed call did not take it
    // over; for that reason it is deleted at the end.
    map->MapFilePath = home.Path() + "missing.bmp";
    EXPECT_EQ(info->MapInfoList.RelateBranch(map), 0);
    EXPECT_TRUE(service.Requests("TMap.UploadDitMap").empty());
    // With no upload there is no map id, so the branch must not be related either.
    EXPECT_TRUE(service.Requests("TMap.RelateBranch").empty());
    EXPECT_EQ(info->MapInfoList.Count(), 0);
    delete map;
}
