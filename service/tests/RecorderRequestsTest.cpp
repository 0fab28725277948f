// Recorder and channel requests against the running service.

#include "service/tests/DeviceTestService.h"

#include <string>
#include <thread>
#include <vector>

#include "service/AccessCheck.h"
#include "service/RequestNames.h"
#include "service/UserSessions.h"
#include "service/DeviceSeedData.h"

namespace {

// Repeats whole characters, so the result's size in bytes depends on the encoding: 100 times "监"
// is 300 bytes in UTF-8 but 200 in GB2312.
std::string Repeat(const std::string& text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
}

}  // namespace

// One add must leave a recorder, its numbered channels and a log row for each of them. The answer
// carries just the recorder's ID, so the channels are looked up through a second request and the
// database.
TEST_F(DeviceServiceTest, AddCreatesRecorderWithNumberedChannelsAndLogRows) {
    // Taken before the request because the log may already hold rows; the difference is what
    // counts.
    int logsBefore = Count("SELECT COUNT(*) FROM Log_Operate");
    TestAnswer a = Call("TRemoteHost.Add", {Host("东门录像机", "4")});
    ASSERT_EQ(a.ErrNo, "1") << a.ErrMsg;
    EXPECT_EQ(a.ErrMsg, "OK");
    ASSERT_EQ(a.Records, 1);
    std::string id = a.Field("RemoteHostID");
    EXPECT_EQ(id.size(), 38u);

    TestAnswer channels = Call("TRemoteChannel.Retrieve", {{{"ChannelID", "-1"}}});
    ASSERT_EQ(channels.ErrNo, "1");
    // Five slots let the channel indexes 1 to 4 be used directly. Slot 0 stays empty, and a
    // missing channel would leave its slot empty too.
    std::vector<std::string> names(5);
    for (int r = 1; r <= channels.Records; ++r) {
        // The list for -1 holds the channels of other recorders as well.
        if (channels.Field("RemoteHostID", r) != id) continue;
        int index = std::atoi(channels.Field("ChannelIndex", r).c_str());
        // These bounds must stop the test before the index is used to write into names; atoi gives
        // 0 for text that is no number.
        ASSERT_GE(index, 1);
        ASSERT_LE(index, 4);
        names[index] = channels.Field("ChannelName", r);
        EXPECT_EQ(channels.Field("IsHaveCradleHead", r), "1");
        EXPECT_EQ(channels.Field("BranchID", r), Root());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"", "通道1", "通道2", "通道3", "通道4"}));

    // One row for the recorder and four for its channels.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Log_Operate") - logsBefore, 5);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Log_Operate WHERE Context = ?",
                    {"增加主机,主机ID = " + id + ",主机名称 = 东门录像机"}),
              1);
    // The channel IDs are made by the service, so the expected log texts are built in SQL from the
    // stored rows and then looked up in the log.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Log_Operate WHERE Context IN (SELECT '增加通道,通道ID=' || ChannelID || "
                    "',通道名称=' || ChannelName FROM Channel WHERE RemoteHostID = ?)",
                    {id}),
              4);
    EXPECT_EQ(One("SELECT Status FROM RemoteHost WHERE RemoteHostID = ?", {id}), "0");
    // A new recorder starts with Status 0 and a report time more than 29 seconds in the past, so
    // it does not look as if it had just reported.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM RemoteHost WHERE RemoteHostID = ? AND "
                    "LastReportDateTime < datetime('now', 'localtime', '-29 seconds')",
                    {id}),
              1);
}

TEST_F(DeviceServiceTest, AddStopsAtTheFirstBadRecordAndKeepsTheOnesBefore) {
    // Record 1 is valid and record 2 has an empty name. The answer is the error of record 2, yet
    // the recorder of record 1 has to stay.
    TestAnswer a = Call("TRemoteHost.Add", {Host("先加的主机", "2"), With(Host("", "2"), "RemoteHostName", "")});
    EXPECT_EQ(a.ErrNo, "21");
    EXPECT_EQ(a.ErrMsg, "参数错误!");
    std::string first = One("SELECT RemoteHostID FROM RemoteHost WHERE RemoteHostName = '先加的主机'");
    ASSERT_FALSE(first.empty());
    // The kept recorder is complete, with both of its channels.
    EXPECT_EQ(Indexes(first), (std::vector<int>{1, 2}));

    EXPECT_EQ(Call("TRemoteHost.Add", {}).ErrNo, "23");
}

// The count is followed from add through update. Two recorders with different counts show that
// neither the records of one request nor a later update mix them up.
TEST_F(DeviceServiceTest, TheAlarmOutputCountIsStoredReturnedAndKeptThroughEdits) {
    // Two recorders in one request, each with its own count.
    TestAnswer added = Call("TRemoteHost.Add", {With(Host("东门", "1"), "AlarmChannelCount", "6"),
                                                With(Host("西门", "1"), "AlarmChannelCount", "2")});
    ASSERT_EQ(added.ErrNo, "1") << added.ErrMsg;
    ASSERT_EQ(added.Records, 2);
    const std::string east = added.Field("RemoteHostID", 1), west = added.Field("RemoteHostID", 2);
    // Reads the count through the service rather than with SQL, so storing and returning are both
    // covered.
    auto stored = [&](const std::string& id) {
        TestAnswer one = Call("TRemoteHost.Retrieve", {{{"RemoteHostID", id}}});
        EXPECT_EQ(one.Records, 1);
        return one.Field("AlarmChannelCount");
    };
    EXPECT_EQ(stored(east), "6");
    EXPECT_EQ(stored(west), "2");

    // An update sends the full record, so this base carries the count 6 from the add. Each case
    // below changes one field of it.
    TestRecord edit = With(With(Host("东门", "1"), "RemoteHostID", east), "AlarmChannelCount", "6");
    struct Case {
        const char* change;
        TestRecord update;
        const char* count;
    } cases[] = {
        {"an edit of another field keeps it", With(edit, "RemoteHostName", "东大门"), "6"},
        {"an edit of the count stores the new one", With(edit, "AlarmChannelCount", "8"), "8"},
    };
    // The cases run in turn on the same recorder: the count is still 6 after the first and 8 after
    // the second.
    for (const Case& c : cases) {
        ASSERT_EQ(Call("TRemoteHost.Update", {c.update}).ErrNo, "1") << c.change;
        EXPECT_EQ(stored(east), c.count) << c.change;
    }
    EXPECT_EQ(stored(west), "2");
}

// The limit is 256 channels: 257 is refused and 256 accepted. Both add and update must test it
// before they write rows.
TEST_F(DeviceServiceTest, ChannelCountAboveTheLimitIsRefusedBeforeAnyRow) {
    int hosts = Count("SELECT COUNT(*) FROM RemoteHost");
    EXPECT_EQ(Call("TRemoteHost.Add", {Host("太多通道", "257")}).ErrNo, "21");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM RemoteHost"), hosts);

    std::string id = AddHost("上限内", "256");
    EXPECT_EQ(Indexes(id).size(), 256u);
    // A far larger count on an existing recorder must be refused without touching its 256
    // channels.
    TestRecord update = With(With(Host("上限内", "100000000"), "RemoteHostID", id), "Comment", "");
    EXPECT_EQ(Call("TRemoteHost.Update", {update}).ErrNo, "21");
    EXPECT_EQ(Indexes(id).size(), 256u);
}

// The limit is 200 bytes in GB2312, where "监" takes two and "a" one. In UTF-8 the first comment
// already has 300 bytes and in characters the last has just 101, so counting either way would give
// a wrong answer for one of the cases.
TEST_F(DeviceServiceTest, UpdateCommentLimitCountsGb2312Bytes) {
    std::string id = AddHost("备注主机", "1");
    TestRecord update = With(Host("备注主机", "1"), "RemoteHostID", id);
    struct Case {
        std::string comment;
        std::string errNo;
    } cases[] = {
        {Repeat("监", 100), "1"},  // 200 bytes
        {Repeat("a", 200), "1"},
        {Repeat("监", 100) + "a", "004003"},  // 201 bytes
    };
    for (const Case& c : cases) {
        TestAnswer a = Call("TRemoteHost.Update", {With(update, "Comment", c.comment)});
        EXPECT_EQ(a.ErrNo, c.errNo) << c.comment.size();
        if (c.errNo == "004003") {
            EXPECT_EQ(a.ErrMsg, "主机备注信息不能超过200个字符");
            // The refused text must not have been stored; the comment of the case before is still
            // there.
            EXPECT_NE(One("SELECT Comment FROM RemoteHost WHERE RemoteHostID = ?", {id}), c.comment);
        }
    }
    // An update takes exactly one record, also when both are the same.
    EXPECT_EQ(Call("TRemoteHost.Update", {update, update}).ErrNo, "23");
}

// A row in log_device stands for a change of the maintenance state, not for an update as such. The
// first update changes nothing and logs nothing; the second goes from 0 to 2 and logs both values
// with the text sent.
TEST_F(DeviceServiceTest, UpdateLogsMaintenanceChangesOnly) {
    std::string id = AddHost("维护主机", "1");
    TestRecord update = With(Host("维护主机", "1"), "RemoteHostID", id);
    ASSERT_EQ(Call("TRemoteHost.Update", {update}).ErrNo, "1");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM log_device WHERE RemoteHostID = ?", {id}), 0);
    ASSERT_EQ(Call("TRemoteHost.Update", {With(With(update, "MaintainStatus", "2"), "MaintainContext", "送修")}).ErrNo,
              "1");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM log_device WHERE RemoteHostID = ? AND OldStatus = '0' AND "
                    "NewStatus = '2' AND MaintainContext = '送修'",
                    {id}),
              1);
}

TEST_F(DeviceServiceTest, ShrinkingRemovesTopChannelsWithDependantsAndGrowingRecreatesThem) {
    std::string id = AddHost("伸缩主机", "6");
    TestRecord update = With(Host("伸缩主机", "6"), "RemoteHostID", id);
    // The IDs are read before the update, since the rows of channels 5 and 6 are gone afterwards
    // and their dependants could no longer be found.
    std::string ch5 = One("SELECT ChannelID FROM Channel WHERE RemoteHostID = ? AND ChannelIndex = 5", {id});
    std::string ch6 = One("SELECT ChannelID FROM Channel WHERE RemoteHostID = ? AND ChannelIndex = 6", {id});
    std::string ch4 = One("SELECT ChannelID FROM Channel WHERE RemoteHostID = ? AND ChannelIndex = 4", {id});
    // Channel 4 gets the same preset and group entry as 5 and 6. It stays, so it shows that the
    // cleanup reaches the removed channels only.
    for (const std::string& ch : {ch4, ch5, ch6}) {
        ASSERT_EQ(Call("TPreset.Update", {{{"ChannelID", ch}, {"PresetID", "1"}, {"PresetName", "门口"}}}).ErrNo, "1");
        ASSERT_TRUE(Execute("INSERT INTO PreviewGroupItems (PreviewGroupID, ChannelID) VALUES ('g1', ?)", {ch}));
    }

    // Going from 6 to 4 removes the channels with an index above 4, that is 5 and 6.
    ASSERT_EQ(Call("TRemoteHost.Update", {With(update, "ChannelCount", "4")}).ErrNo, "1");
    EXPECT_EQ(Indexes(id), (std::vector<int>{1, 2, 3, 4}));
    for (const std::string& gone : {ch5, ch6}) {
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset WHERE ChannelID = ?", {gone}), 0);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM PreviewGroupItems WHERE ChannelID = ?", {gone}), 0);
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset WHERE ChannelID = ?", {ch4}), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PreviewGroupItems WHERE ChannelID = ?", {ch4}), 1);
    // Each removed channel has a log row of its own, with the recorder's ID and the channel's
    // name.
    EXPECT_EQ(
        Count("SELECT COUNT(*) FROM Log_Operate WHERE Context = ?", {"删除通道,主机ID=" + id + ",通道名称=通道6"}), 1);
    EXPECT_EQ(
        Count("SELECT COUNT(*) FROM Log_Operate WHERE Context = ?", {"删除通道,主机ID=" + id + ",通道名称=通道5"}), 1);

    // Growing fills the missing indexes 5 and 6 again and gives them default names made from the
    // index.
    ASSERT_EQ(Call("TRemoteHost.Update", {With(update, "ChannelCount", "6")}).ErrNo, "1");
    EXPECT_EQ(Indexes(id), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(One("SELECT ChannelName FROM Channel WHERE RemoteHostID = ? AND ChannelIndex = 6", {id}), "通道6");
}

TEST_F(DeviceServiceTest, ChannelCountChangesGoByIndexNotByRowCount) {
    std::string id = AddHost("跳号主机", "3");
    TestRecord update = With(Host("跳号主机", "3"), "RemoteHostID", id);
    // Three rows now have the indexes 1, 2 and 9, so row count and highest index no longer agree.
    ASSERT_TRUE(Execute("UPDATE Channel SET ChannelIndex = 9 WHERE RemoteHostID = ? AND ChannelIndex = 3", {id}));

    // Growing to 9 has to fill the gap from 3 to 8. Going by the row count would start at 4, miss
    // 3 and meet the 9 that is already there.
    ASSERT_EQ(Call("TRemoteHost.Update", {With(update, "ChannelCount", "9")}).ErrNo, "1");
    EXPECT_EQ(Indexes(id), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));

    // Leaves 1, 2 and 9 again. Shrinking to 2 must then remove index 9, although no row with index
    // 3 exists.
    ASSERT_TRUE(Execute("DELETE FROM Channel WHERE RemoteHostID = ? AND ChannelIndex BETWEEN 3 AND 8", {id}));
    ASSERT_EQ(Call("TRemoteHost.Update", {With(update, "ChannelCount", "2")}).ErrNo, "1");
    EXPECT_EQ(Indexes(id), (std::vector<int>{1, 2}));
}

// The request has two forms: with -1 for server and kind it lists the recorders of a plugin kind,
// with a server ID those bound to that server. Both answers and the log entry are checked.
TEST_F(DeviceServiceTest, RetrieveForServerListsAndTheirLogEntry) {
    std::string plugin = "77";
    std::string a1 = AddHost("插件主机", "2");
    // One recorder is bound to {VOD} for recording alone and has kind 77; the other is bound to it
    // as media server alone and keeps the default kind. The queries below tell the two bindings
    // apart by this.
    TestRecord bound = With(Host("服务器主机", "1"), "ProductorID", plugin);
    bound = With(With(bound, "BindingMediaSvrID", "NULL"), "BindingVodSvrID", "{VOD}");
    TestRecord media = With(With(Host("媒体主机", "1"), "BindingMediaSvrID", "{VOD}"), "BindingVodSvrID", "NULL");
    ASSERT_EQ(Call("TRemoteHost.Add", {media, bound}).ErrNo, "1");

    TestAnswer a =
        Call("TRemoteHost.RetrieveForServer",
             {{{"ServerID", "-1"}, {"ServerKind", "-1"}, {"PluginsKind", Service::CDeviceSeedData::kSimProductorID}}});
    ASSERT_EQ(a.ErrNo, "1");
    // The list may hold other recorders, so the row is searched by ID; 0 means not found, as
    // records count from 1.
    int row = 0;
    for (int r = 1; r <= a.Records; ++r)
        if (a.Field("RemoteHostID", r) == a1) row = r;
    ASSERT_GT(row, 0);
    EXPECT_EQ(a.Field("Name", row), "插件主机");
    EXPECT_EQ(a.Field("LAN_IPAddress", row), "192.168.1.20");
    // The answer does carry the login password. The log entries of the same request must not,
    // which is checked at the end.
    EXPECT_EQ(a.Field("LoginPwd", row), "dvr-secret-77");
    EXPECT_EQ(a.Field("BindingMediaSvrID", row), "0");
    EXPECT_EQ(a.Field("BindingDeviceStateSvrID", row), "1");
    EXPECT_EQ(a.Field("AlarmActionSvr_IPAddress", row), "127.0.0.1");
    EXPECT_EQ(a.Field("AlarmActionSvr_TcpPort", row), "18000");
    EXPECT_EQ(a.Body.GetFieldCount(), 20);

    // List B: bound as media server whatever the kind; as recording server
    // only with the same kind.
    TestAnswer b =
        Call("TRemoteHost.RetrieveForServer", {{{"ServerID", "{VOD}"}, {"ServerKind", "2"}, {"PluginsKind", plugin}}});
    // With kind 77 both recorders match, one by each binding. With kind 5 below, the recording
    // binding drops out and the media one stays.
    ASSERT_EQ(b.ErrNo, "1");
    EXPECT_EQ(b.Records, 2);
    EXPECT_EQ(b.Body.GetFieldCount(), 18);
    b = Call("TRemoteHost.RetrieveForServer", {{{"ServerID", "{VOD}"}, {"ServerKind", "2"}, {"PluginsKind", "5"}}});
    EXPECT_EQ(b.Records, 1);
    EXPECT_EQ(b.Field("Name"), "媒体主机");

    EXPECT_EQ(
        Call("TRemoteHost.RetrieveForServer", {{{"ServerID", "-1"}, {"ServerKind", "-1"}, {"PluginsKind", ""}}}).ErrNo,
        "21");

    std::vector<std::string> entries = LogEntries("RetrieveForServer");
    // Without this the loop would pass on an empty log, having compared nothing.
    ASSERT_FALSE(entries.empty());
    bool sawHost = false;
    for (const std::string& text : entries) {
        EXPECT_EQ(text.find("dvr-secret-77"), std::string::npos);
        sawHost = sawHost || text.find(a1) != std::string::npos;
    }
    // The entry still names the recorder, so the missing password is not just the result of an
    // entry without content.
    EXPECT_TRUE(sawHost);
}

// Loopback peers count as server addresses in the service, so the refusal of
// a server request from elsewhere is checked on the access rule itself.
TEST(RetrieveForServerAccess, OnlyServerAddressesAndSessionsMayAsk) {
    struct Directory : Service::IAccessDirectory {
        bool FindUser(const std::string&, std::string&, std::string&) override { return false; }
        bool IsServerAddress(const std::string& peer) override { return peer == "10.0.0.9"; }
    } directory;
    Service::CUserSessions sessions;
    sessions.Open("10.0.0.7", "admin");
    Service::CAccessCheck check(sessions, directory);
    const Service::RequestName* name = Service::FindRequestName("TRemoteHost.RetrieveForServer");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->Access, Service::AccessClass::Server);
    EXPECT_FALSE(check.Allows(*name, "10.0.0.8", {}));
    EXPECT_TRUE(check.Allows(*name, "10.0.0.9", {}));
    EXPECT_TRUE(check.Allows(*name, "10.0.0.7", {}));
    EXPECT_TRUE(check.Allows(*name, "127.0.0.1", {}));
}

TEST_F(DeviceServiceTest, RemoveTakesTheRecorderWithEverythingThatRefersToIt) {
    std::string id = AddHost("待删主机", "2");
    // Read before the removal, because the rows that hang on the channel can be found by this ID
    // alone.
    std::string ch = One("SELECT ChannelID FROM Channel WHERE RemoteHostID = ? AND ChannelIndex = 1", {id});
    // The dependants refer to the recorder in different ways: the preset and one permission
    // through the channel's ID, the other permission and the map entry through the recorder's own.
    ASSERT_TRUE(Execute("INSERT INTO Preset (ChannelID, PresetID, PresetName) VALUES (?, '1', 'p')", {ch}));
    ASSERT_TRUE(Execute("INSERT INTO Competence (Code, ObjectKind, ObjectID) VALUES ('admin', '1', ?)", {id}));
    ASSERT_TRUE(Execute("INSERT INTO Competence (Code, ObjectKind, ObjectID) VALUES ('admin', '2', ?)", {ch}));
    ASSERT_TRUE(
        Execute("INSERT INTO Map_Dit (MapID, ObjectKind, ObjectID, RemoteHostID) VALUES ('m', '2', ?, ?)", {id, id}));

    // Record 2 has an empty ID, so the request answers 21 although record 1 was carried out. The
    // checks below expect the removal in spite of the error code.
    TestAnswer a = Call("TRemoteHost.Remove", {Op({{"RemoteHostID", id}}), Op({{"RemoteHostID", ""}})});
    EXPECT_EQ(a.ErrNo, "21");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM RemoteHost WHERE RemoteHostID = ?", {id}), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Channel WHERE RemoteHostID = ?", {id}), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset WHERE ChannelID = ?", {ch}), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Competence WHERE ObjectID IN (?, ?)", {id, ch}), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Map_Dit WHERE RemoteHostID = ?", {id}), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Log_Operate WHERE Context = ?", {"删除主机,主机ID = " + id}), 1);
}

TEST_F(DeviceServiceTest, LockAndDeviceStateReachRecorderAndChannels) {
    std::string id = AddHost("锁定主机", "2");
    ASSERT_EQ(Call("TRemoteHost.SetIsLocked", {Op({{"RemoteHostID", id}, {"IsLocked", "2"}})}).ErrNo, "1");
    // Locking a recorder writes the value to both of its channels and to the recorder itself.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Channel WHERE RemoteHostID = ? AND IsLocked = '2'", {id}), 2);
    EXPECT_EQ(One("SELECT IsLocked FROM RemoteHost WHERE RemoteHostID = ?", {id}), "2");
    EXPECT_EQ(Call("TRemoteHost.SetIsLocked", {Op({{"RemoteHostID", id}, {"IsLocked", ""}})}).ErrNo, "21");

    // The report time moves when a recorder reports Status 1 and not for Status 0. A new
    // recorder's time lies in the past, so a wrong update at Status 0 would show as a different
    // text.
    std::string before = One("SELECT LastReportDateTime FROM RemoteHost WHERE RemoteHostID = ?", {id});
    ASSERT_EQ(Call("TRemoteHost.SetDeviceState", {{{"RemoteHostID", id}, {"Status", "0"}, {"DiskInfo", "d0"}}}).ErrNo,
              "1");
    EXPECT_EQ(One("SELECT LastReportDateTime FROM RemoteHost WHERE RemoteHostID = ?", {id}), before);
    ASSERT_EQ(Call("TRemoteHost.SetDeviceState", {{{"RemoteHostID", id}, {"Status", "1"}, {"DiskInfo", "d1"}}}).ErrNo,
              "1");
    // The five seconds leave room for a slow run; the time is set when the request is handled, not
    // when this query runs.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM RemoteHost WHERE RemoteHostID = ? AND Status = '1' AND DiskInfo = 'd1' AND "
                    "LastReportDateTime >= datetime('now', 'localtime', '-5 seconds')",
                    {id}),
              1);
    EXPECT_FALSE(LogEntries("DeviceState").empty());
}

// The two rules: a recorder has no more channels than its count, and no index twice. Ten adds at
// once must not all see the same free place.
TEST_F(DeviceServiceTest, ConcurrentChannelAddsKeepBothRules) {
    std::string id = AddHost("并发主机", "4");
    std::string ch4 = One("SELECT ChannelID FROM Channel WHERE RemoteHostID = ? AND ChannelIndex = 4", {id});
    // Leaves three of four channels, so exactly one more fits.
    ASSERT_EQ(Call("TRemoteChannel.Remove", {Op({{"ChannelID", ch4}})}).ErrNo, "1");

    std::vector<std::string> codes(10);
    std::vector<std::thread> threads;
    // Each thread asks for an index of its own, 10 to 19, so nothing but the channel count can
    // refuse it. Each writes to its own element of codes, which was sized beforehand, so no lock
    // is needed.
    for (int i = 0; i < 10; ++i)
        threads.emplace_back([&, i] {
            codes[i] = Call("TRemoteChannel.Add", {Op({{"ChannelName", "新通道"},
                                                       {"BranchID", Root()},
                                                       {"RemoteHostID", id},
                                                       {"ChannelIndex", std::to_string(10 + i)},
                                                       {"IsLocked", "0"}})})
                           .ErrNo;
        });
    // The codes may be read only after all threads have ended.
    for (std::thread& t : threads) t.join();
    int ok = 0;
    for (const std::string& code : codes) {
        ok += code == "1";
        EXPECT_TRUE(code == "1" || code == "004001") << code;
    }
    // One add wins the free place and nine get 004001, which brings the recorder back to four
    // channels.
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(Indexes(id).size(), 4u);

    // Index 2 is in use and the recorder is full, so this record breaks both rules. The count is
    // answered first.
    TestRecord add = Op({{"ChannelName", "重号"},
                         {"BranchID", Root()},
                         {"RemoteHostID", id},
                         {"ChannelIndex", "2"},
                         {"IsLocked", "0"}});
    TestAnswer full = Call("TRemoteChannel.Add", {add});
    EXPECT_EQ(full.ErrNo, "004001");
    EXPECT_EQ(full.ErrMsg, "超出主机限定的通道总数");
    // Removing channel 3 makes room, so the same record now gets as far as the index rule and
    // answers 004002.
    std::string ch3 = One("SELECT ChannelID FROM Channel WHERE RemoteHostID = ? AND ChannelIndex = 3", {id});
    ASSERT_EQ(Call("TRemoteChannel.Remove", {Op({{"ChannelID", ch3}})}).ErrNo, "1");
    TestAnswer taken = Call("TRemoteChannel.Add", {add});
    EXPECT_EQ(taken.ErrNo, "004002");
    EXPECT_EQ(taken.ErrMsg, "通道序号已存在");
    // Index 3 was just freed, so both rules hold and the add goes through.
    TestAnswer added = Call("TRemoteChannel.Add", {With(add, "ChannelIndex", "3")});
    ASSERT_EQ(added.ErrNo, "1");
    EXPECT_EQ(added.Field("ChannelID").size(), 38u);
    // The recorder is full again and index 2 is taken, yet the answer is 21: empty fields are
    // refused before either rule is tested.
    EXPECT_EQ(Call("TRemoteChannel.Add", {With(add, "IsLocked", "")}).ErrNo, "21");
}

TEST_F(DeviceServiceTest, ChannelUpdateRemoveAndLock) {
    std::string id = AddHost("通道主机", "2");
    std::string ch = One("SELECT ChannelID FROM Channel WHERE RemoteHostID = ? AND ChannelIndex = 2", {id});
    // A task entry that refers to the channel, to be removed along with it below.
    ASSERT_TRUE(Execute("INSERT INTO TaskItems (TaskItemsID, ChannelID) VALUES ('t1', ?)", {ch}));
    ASSERT_EQ(Call("TRemoteChannel.Update", {Op({{"ChannelID", ch},
                                                 {"ChannelName", "大门"},
                                                 {"RemoteHostID", id},
                                                 {"ChannelIndex", "1"},
                                                 {"IsLocked", "0"}})})
                  .ErrNo,
              "1");
    EXPECT_EQ(One("SELECT ChannelName FROM Channel WHERE ChannelID = ?", {ch}), "大门");
    ASSERT_EQ(Call("TRemoteChannel.SetIsLocked", {Op({{"ChannelID", ch}, {"IsLocked", "1"}})}).ErrNo, "1");
    EXPECT_EQ(One("SELECT IsLocked FROM Channel WHERE ChannelID = ?", {ch}), "1");
    ASSERT_EQ(Call("TRemoteChannel.Remove", {Op({{"ChannelID", ch}})}).ErrNo, "1");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Channel WHERE ChannelID = ?", {ch}), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TaskItems WHERE ChannelID = ?", {ch}), 0);
    EXPECT_EQ(Call("TRemoteChannel.Remove", {}).ErrNo, "23");
    // An unknown ID is no error for a list request; it gives no records. A removal without a
    // record is refused with 23.
    EXPECT_EQ(Call("TRemoteChannel.Retrieve", {{{"ChannelID", "{none}"}}}).Records, 0);
}
