// Branch, alarm, preset, cruise, plug-in kind and affix template requests
// against the running service.

#include "service/tests/DeviceTestService.h"

#include "service/PublicInfo.h"
#include "service/DeviceSeedData.h"

// Sends device requests to the running service with Call and checks the answers, then looks behind
// them with Count and One on the database itself. Execute plants rows where a test needs a state
// of its own, such as a parent cycle or a duplicate preset. Op wraps the fields of requests made
// in an operator's name. The tests also pin down what remains after a request fails part way,
// which differs between request kinds.
TEST_F(DeviceServiceTest, BranchNamesAreStoredVerbatim) {
    // The quote and the DELETE would break out of a statement built by joining text. Reading the
    // same name back shows that it was stored as a plain value.
    const std::string name = "x'); DELETE FROM Branch;--";
    TestAnswer a = Call("TBranch.Add",
                        {Op({{"IdentifyCode", "1"}, {"BranchName", name}, {"ParentID", Root()}, {"Comment", "c'--"}})});
    ASSERT_EQ(a.ErrNo, "1");
    ASSERT_EQ(a.Records, 1);
    EXPECT_EQ(a.Body.GetFieldCount(), 1);
    std::string id = a.Field("BranchID");
    // 38 characters is the length of a GUID with its dashes and braces.
    ASSERT_EQ(id.size(), 38u);
    TestAnswer r = Call("TBranch.Retrieve", {{{"BranchID", id}}});
    ASSERT_EQ(r.Records, 1);
    EXPECT_EQ(r.Field("BranchName"), name);
    EXPECT_EQ(r.Field("Comment"), "c'--");
    EXPECT_FALSE(Root().empty());
    // The log text runs the ID and the name together without a separator, and the query matches it
    // whole, so a change of wording fails here.
    EXPECT_EQ(
        Count("SELECT COUNT(*) FROM Log_Operate WHERE Context = ?", {"增加分支,分支ID=" + id + "分支名称=" + name}), 1);
}

TEST_F(DeviceServiceTest, BranchUpdateKeepsTheParent) {
    std::string id = Call("TBranch.Add", {Op({{"BranchName", "甲"}, {"ParentID", Root()}})}).Field("BranchID");
    // The request names another parent, yet the stored one must stay the root: an update changes
    // the descriptive fields and does not move the branch.
    TestAnswer a = Call("TBranch.Update", {Op({{"BranchID", id},
                                               {"BranchName", "乙"},
                                               {"ParentID", "{other}"},
                                               {"Comment", "新"},
                                               {"IdentifyCode", "7"}})});
    ASSERT_EQ(a.ErrNo, "1");
    EXPECT_EQ(One("SELECT ParentID FROM Branch WHERE BranchID = ?", {id}), Root());
    EXPECT_EQ(One("SELECT BranchName FROM Branch WHERE BranchID = ?", {id}), "乙");
    // An empty name gives "21", while a retrieve without any record gives "23".
    EXPECT_EQ(Call("TBranch.Update", {Op({{"BranchID", id}, {"BranchName", ""}})}).ErrNo, "21");
    EXPECT_EQ(Call("TBranch.Retrieve", {}).ErrNo, "23");
}

TEST_F(DeviceServiceTest, BranchRemovalTakesEveryGenerationBelowAndKeepsTheRoot) {
    // chain[0] is the root and each new branch hangs below the one before, with one host in each.
    // Removing chain[1] must therefore reach three further generations.
    std::vector<std::string> chain{Root()};
    std::vector<std::string> hosts;
    for (int level = 0; level < 4; ++level) {
        std::string id =
            Call("TBranch.Add", {Op({{"BranchName", "层" + std::to_string(level)}, {"ParentID", chain.back()}})})
                .Field("BranchID");
        ASSERT_EQ(id.size(), 38u);
        chain.push_back(id);
        hosts.push_back(AddHost("层主机" + std::to_string(level), "2", id));
    }
    std::string sibling = Call("TBranch.Add", {Op({{"BranchName", "旁支"}, {"ParentID", Root()}})}).Field("BranchID");
    // The channel of the deepest host is put into a scene, to show that the removal also clears
    // references to channels at the bottom of the tree.
    std::string ch = One("SELECT ChannelID FROM Channel WHERE RemoteHostID = ?", {hosts[3]});
    ASSERT_TRUE(Execute("INSERT INTO SceneItems (SceneID, ObjectID, ObjectKind) VALUES ('s', ?, '0')", {ch}));

    ASSERT_EQ(Call("TBranch.Remove", {Op({{"BranchID", chain[1]}})}).ErrNo, "1");
    // Starts at 1 because chain[0] is the root, which has to survive, as does the sibling beside
    // the removed branch.
    for (size_t i = 1; i < chain.size(); ++i)
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Branch WHERE BranchID = ?", {chain[i]}), 0) << i;
    for (const std::string& host : hosts) {
        EXPECT_EQ(Count("SELECT COUNT(*) FROM RemoteHost WHERE RemoteHostID = ?", {host}), 0);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Channel WHERE RemoteHostID = ?", {host}), 0);
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SceneItems WHERE ObjectID = ?", {ch}), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Branch WHERE BranchID = ?", {Root()}), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Branch WHERE BranchID = ?", {sibling}), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Log_Operate WHERE Context = ?",
                    {"删除分支和它的下级分支及删除分支和主机、通道的对应关系,分支ID = " + chain[1]}),
              1);
}

// Each of the two branches is the other's parent, so a walk down the tree that did not notice
// visited branches would never end. Both lie below {c1} and both must go.
TEST_F(DeviceServiceTest, BranchRemovalEndsOnParentCycles) {
    ASSERT_TRUE(Execute("INSERT INTO Branch (BranchID, BranchName, ParentID) VALUES ('{c1}', 'c1', '{c2}')"));
    ASSERT_TRUE(Execute("INSERT INTO Branch (BranchID, BranchName, ParentID) VALUES ('{c2}', 'c2', '{c1}')"));
    ASSERT_EQ(Call("TBranch.Remove", {Op({{"BranchID", "{c1}"}})}).ErrNo, "1");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Branch WHERE BranchID IN ('{c1}', '{c2}')"), 0);
}

TEST_F(DeviceServiceTest, LinkObjectsAreReplacedByAPlanAndDeletedOneByOne) {
    // The plan row exists beforehand, and the links sent for the same object and alarm kind take
    // its ID.
    ASSERT_TRUE(
        Execute("INSERT INTO AlarmLinkConfig (ID, ObjectKind, ObjectID, AlarmKind) VALUES ('{plan}', '1', "
                "'{cam}', '3')"));
    auto link = [](const std::string& channel, const std::string& out, const std::string& packKind) {
        return TestRecord{
            {"SessionID", "s"},      {"ObjectKind", "1"},           {"ObjectID", "{cam}"}, {"AlarmKind", "3"},
            {"RemoteHostID", "{h}"}, {"ChannelID", channel},        {"IsScrot", "1"},      {"ScrotNumber", "2"},
            {"IsAlarmOutPut", "0"},  {"AlarmOutChannelIndex", out}, {"PackKind", packKind}};
    };
    // PackKind "0", empty and "x" are all accepted here as ordinary links; "1", used further down,
    // is the value that deletes.
    ASSERT_EQ(
        Call("TAlarmConfig.UpdateLinkObject", {link("{a}", "", "0"), link("{b}", "", ""), link("{c}", "1", "x")}).ErrNo,
        "1");
    // A new set replaces the whole old one: {a}, {b} and {c} go, and {d} and {e} are the two
    // records found next.
    TestAnswer replaced = Call("TAlarmConfig.UpdateLinkObject", {link("{d}", "", "0"), link("{e}", "2", "0")});
    ASSERT_EQ(replaced.ErrNo, "1");
    EXPECT_EQ(replaced.Field("ID"), "{plan}");

    TestAnswer links =
        Call("TAlarmConfig.RetrieveLinkObject", {{{"ObjectKind", "1"}, {"ObjectID", "{cam}"}, {"AlarmKind", "3"}}});
    ASSERT_EQ(links.ErrNo, "1");
    ASSERT_EQ(links.Records, 2);
    for (int r = 1; r <= 2; ++r) EXPECT_EQ(links.Field("ID", r), "{plan}");

    // With PackKind "1" the record removes its own link instead of replacing the set, so {d} is
    // left alone.
    ASSERT_EQ(Call("TAlarmConfig.UpdateLinkObject", {link("{e}", "2", "1")}).ErrNo, "1");
    links = Call("TAlarmConfig.RetrieveLinkObject", {{{"ObjectKind", "1"}, {"ObjectID", "{cam}"}, {"AlarmKind", "3"}}});
    ASSERT_EQ(links.Records, 1);
    EXPECT_EQ(links.Field("ChannelID"), "{d}");
    // "-1" is no wildcard for the alarm kind here: it succeeds in finding nothing, whereas an
    // empty ObjectID is an error.
    EXPECT_EQ(
        Call("TAlarmConfig.RetrieveLinkObject", {{{"ObjectKind", "1"}, {"ObjectID", "{cam}"}, {"AlarmKind", "-1"}}})
            .Records,
        0);
    EXPECT_EQ(
        Call("TAlarmConfig.RetrieveLinkObject", {{{"ObjectKind", "1"}, {"ObjectID", ""}, {"AlarmKind", "3"}}}).ErrNo,
        "21");
}

TEST_F(DeviceServiceTest, AlarmRecordsAreHandledAndTheirStepsListed) {
    ASSERT_TRUE(
        Execute("INSERT INTO log_dvralarminfo (AlarmInfoID, DealMan, Comment, Status) VALUES ('{al}', 'x', 'y', '0')"));
    TestRecord step{
        {"AlarmInfoID", "{al}"}, {"LinkDateTime", "2024-01-02 03:04:05"}, {"LinkType", "2"}, {"FilePath", "/p.jpg"}};
    // The same step sent twice in one request is listed once, and the service gives it an ID of
    // its own.
    ASSERT_EQ(Call("TAlarm.Deal", {step, step}).ErrNo, "1");
    TestAnswer steps = Call("TAlarm.RetrieveAlarmInfo", {{{"AlarmInfoID", "{al}"}}});
    ASSERT_EQ(steps.ErrNo, "1");
    ASSERT_EQ(steps.Records, 1);
    EXPECT_EQ(steps.Field("FilePath"), "/p.jpg");
    EXPECT_EQ(steps.Field("ID").size(), 38u);
    EXPECT_EQ(Call("TAlarm.Deal", {{{"AlarmInfoID", ""}}}).ErrNo, "21");

    ASSERT_EQ(Call("TAlarm.UpdateAlarmInfo", {{{"AlarmInfoID", "{al}"}, {"Status", "1"}}}).ErrNo, "1");
    // DealMan and Comment were not sent, so they are cleared rather than kept. They must become
    // empty text, not NULL, since a NULL would turn the whole joined value into NULL.
    EXPECT_EQ(One("SELECT DealMan || '|' || Comment || '|' || Status FROM log_dvralarminfo WHERE AlarmInfoID = '{al}'"),
              "||1");
    // Only one alarm may be asked for at a time; two records give "23".
    EXPECT_EQ(Call("TAlarm.RetrieveAlarmInfo", {{{"AlarmInfoID", "{al}"}}, {{"AlarmInfoID", "{al}"}}}).ErrNo, "23");
}

TEST_F(DeviceServiceTest, AlarmUnknownToTheLogIsNotReportedAsDealt) {
    ASSERT_TRUE(Execute(
        "INSERT INTO log_dvralarminfo (AlarmInfoID, DealMan, Comment, Status) VALUES ('{known}', 'x', 'y', '0')"));
    // A manual alarm alone, and one in a bulk change: nothing changes, not
    // even the known alarm sent before it.
    for (const char* known : {"", "{known}"}) {
        std::vector<TestRecord> records;
        if (*known) records.push_back({{"AlarmInfoID", known}, {"Status", "2"}});
        records.push_back({{"AlarmInfoID", "{manual}"}, {"Status", "1"}});
        EXPECT_EQ(Call("TAlarm.UpdateAlarmInfo", records).ErrNo, "61") << known;
        EXPECT_EQ(One("SELECT DealMan || '|' || Comment || '|' || Status FROM log_dvralarminfo WHERE AlarmInfoID = "
                      "'{known}'"),
                  "x|y|0");
    }
}

TEST_F(DeviceServiceTest, PresetIsInsertedThenRenamed) {
    TestRecord preset{{"ChannelID", "{ptz}"}, {"PresetID", "5"}, {"PresetName", "门口"}};
    // The first update inserts and returns no record. The second finds the preset, stores the new
    // name and returns the previous one.
    TestAnswer inserted = Call("TPreset.Update", {preset});
    ASSERT_EQ(inserted.ErrNo, "1");
    EXPECT_EQ(inserted.Records, 0);
    // Index 2 is PresetName, by the order in which the record was built above.
    preset[2].second = "大厅";
    TestAnswer renamed = Call("TPreset.Update", {preset});
    ASSERT_EQ(renamed.ErrNo, "1");
    ASSERT_EQ(renamed.Records, 1);
    EXPECT_EQ(renamed.Field("PresetName"), "门口");
    TestAnswer list = Call("TPreset.Retrieve", {{{"ChannelID", "{ptz}"}}});
    ASSERT_EQ(list.Records, 1);
    EXPECT_EQ(list.Field("PresetName"), "大厅");

    // A second row for the same channel and preset leaves no single row to rename. The answer then
    // has an empty error number and only a message.
    ASSERT_TRUE(Execute("INSERT INTO Preset (ChannelID, PresetID, PresetName) VALUES ('{ptz}', '5', 'dup')"));
    TestAnswer ambiguous = Call("TPreset.Update", {preset});
    EXPECT_EQ(ambiguous.ErrNo, "");
    EXPECT_EQ(ambiguous.ErrMsg, "预置点设置失败");
    EXPECT_EQ(Call("TPreset.Update",
                   {{{"ChannelID", "{ptz}"}, {"PresetID", "6"}}, {{"ChannelID", "{ptz}"}, {"PresetID", ""}}})
                  .ErrNo,
              "21");
    // Records are applied in order, so preset 6 stays stored although the record after it is
    // refused for its empty PresetID.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset WHERE ChannelID = '{ptz}' AND PresetID = '6'"), 1);
}

TEST_F(DeviceServiceTest, CruiseIsReplacedByItsNewPoints) {
    auto point = [](const std::string& cruise, const std::string& index) {
        return TestRecord{{"ChannelID", "{cr}"}, {"CruiseIndex", cruise}, {"PresetIndex", index},
                          {"Preset", "1"},       {"StopSecond", "5"},     {"Speed", "3"}};
    };
    ASSERT_EQ(Call("TCruise.Update", {point("1", "1"), point("1", "2")}).ErrNo, "1");
    ASSERT_EQ(Call("TCruise.Update", {point("2", "1")}).ErrNo, "1");
    // Replaces only cruise 1: its two points give way to three, and cruise 2 keeps its one. Asking
    // for CruiseIndex "-1" therefore finds 3 + 1 = 4 points.
    ASSERT_EQ(Call("TCruise.Update", {point("1", "7"), point("1", "8"), point("1", "9")}).ErrNo, "1");
    TestAnswer one = Call("TCruise.Retrieve", {{{"ChannelID", "{cr}"}, {"CruiseIndex", "1"}}});
    ASSERT_EQ(one.ErrNo, "1");
    EXPECT_EQ(one.Records, 3);
    EXPECT_EQ(Call("TCruise.Retrieve", {{{"ChannelID", "{cr}"}, {"CruiseIndex", "-1"}}}).Records, 4);
    // "-1" stands for all cruises of a channel but not for all channels, so this finds nothing.
    EXPECT_EQ(Call("TCruise.Retrieve", {{{"ChannelID", "-1"}, {"CruiseIndex", "2"}}}).Records, 0);

    TestRecord bad = point("1", "");
    EXPECT_EQ(Call("TCruise.Update", {point("1", "4"), bad}).ErrNo, "21");
    // The old three points are gone and the one valid point sent before the bad one remains. A
    // refused update does not bring the former cruise back.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Cruise WHERE ChannelID = '{cr}' AND CruiseIndex = '1'"), 1);
}

TEST_F(DeviceServiceTest, AffixTemplatesAndPluginKinds) {
    TestRecord affix{{"TemplateName", "经销商甲"}, {"Affix_Dealers", "甲"}, {"Affix_Tel", "123"}};
    // Add takes a single record: two are refused together and neither is stored.
    TestAnswer two = Call("TDeviceAffixInfoTemplate.Add", {affix, affix});
    EXPECT_EQ(two.ErrNo, "000001");
    EXPECT_EQ(two.ErrMsg, "");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM DeviceAffixInfoTemplate"), 0);

    TestAnswer added = Call("TDeviceAffixInfoTemplate.Add", {affix});
    ASSERT_EQ(added.ErrNo, "1");
    EXPECT_EQ(added.Records, 0);
    TestAnswer list = Call("TDeviceAffixInfoTemplate.Retrieve", {});
    ASSERT_EQ(list.Records, 1);
    std::string id = list.Field("TemplateID");
    EXPECT_EQ(id.size(), 38u);
    // The ID is appended at the end, so index 0 is still TemplateName in the next line.
    affix.emplace_back("TemplateID", id);
    affix[0].second = "经销商乙";
    ASSERT_EQ(Call("TDeviceAffixInfoTemplate.Update", {affix}).ErrNo, "1");
    EXPECT_EQ(One("SELECT TemplateName FROM DeviceAffixInfoTemplate WHERE TemplateID = ?", {id}), "经销商乙");
    ASSERT_EQ(Call("TDeviceAffixInfoTemplate.Remove", {{{"TemplateID", id}}}).ErrNo, "1");
    EXPECT_EQ(Call("TDeviceAffixInfoTemplate.Retrieve", {}).Records, 0);
    // Removing with an empty ID counts as a success, unlike the empty IDs refused by other
    // requests here.
    EXPECT_EQ(Call("TDeviceAffixInfoTemplate.Remove", {{{"TemplateID", ""}}}).ErrNo, "1");

    TestAnswer kinds = Call("TPlugins.Retrieve", {});
    ASSERT_EQ(kinds.ErrNo, "1");
    ASSERT_GE(kinds.Records, 1);
    // Field is read without a record number, so the simulated vendor's row is expected first in
    // the list.
    EXPECT_EQ(kinds.Field("ProductorID"), Service::CDeviceSeedData::kSimProductorID);
    EXPECT_EQ(kinds.Field("VenderName"), Service::CDeviceSeedData::kSimVenderName);
    TestAnswer alarms = Call("TPlugins.RetrieveDeviceAlarmKind", {});
    ASSERT_EQ(alarms.ErrNo, "1");
    EXPECT_GE(alarms.Records, 1);

    // The seed rows are added once: a later start finds them and adds none.
    ASSERT_TRUE(Service::CDeviceSeedData::Ensure(Pool()));
    // Both counts are compared with those read before Ensure ran again, so the test holds however
    // many seed rows there are.
    EXPECT_EQ(Call("TPlugins.Retrieve", {}).Records, kinds.Records);
    EXPECT_EQ(Call("TPlugins.RetrieveDeviceAlarmKind", {}).Records, alarms.Records);
}
