// TTask.* over TCP against the real service: recording tasks, their day
// templates and the tasks of one weekday for the recording programs.

#include "service/tests/RequestTestSupport.h"

#include <algorithm>

namespace {

// Checks how recording tasks are stored and how those of one weekday are picked for a server. A
// task names a day template for each weekday, and the template's time strings become the TaskStr
// of the answer. SetUp lays down recorders bound to two servers, their channels and one filled
// template; Task builds the records to save, and VodTasks asks for a day and returns the channels
// found. The expected channels follow from these rows, so a change in SetUp changes them.
class TaskRequest : public RequestTest {
protected:
    void SetUp() override {
        // Has to run first: the rows below go into the database that the base fixture prepares.
        RequestTest::SetUp();
        Exec(
            "INSERT INTO RemoteHost (RemoteHostID, RemoteIP, RemotePort, LoginName, LoginPwd, ProductorID, "
            "SerialNumber, BindingVodSvrID) VALUES ('h1', '10.0.0.7', '8000', 'admin', 'secret', 'HK', 'SN1', 'vod1'), "
            "('h2', '10.0.0.8', '8000', 'admin', 'secret2', 'HK', 'SN2', 'vod2')");
        // Channels c1 and c3 belong to h1 and so to server vod1, c2 belongs to h2 and vod2.
        Exec(
            "INSERT INTO Channel (ChannelID, RemoteHostID, ChannelIndex) VALUES ('c1', 'h1', 1), ('c2', 'h2', 3), "
            "('c3', 'h1', 2)");
        // Strings 1, 2 and 5 are filled and 3 and 4 are not set here, so a test can see what
        // happens after a gap.
        Exec(
            "UPDATE TaskTemplate SET TaskStr1 = '00002359', TaskStr2 = '10001200', TaskStr5 = '20002100' WHERE "
            "TemplateID = '3'");
    }

    static Row Task(const std::string& channel, const std::string& storeType, const std::string& week,
                    const std::string& wednesday, const std::string& comment = "") {
        Row row{{"UCode", "admin"},       {"UIP", "i"},      {"UMac", "m"},       {"ChannelID", channel}, {"Kind", "0"},
                {"StoreType", storeType}, {"CodeType", "1"}, {"WeekString", week}};
        // Wednesday gets the template of the caller's choice and the other days get "2". The
        // std::string makes == compare text; two char pointers would compare addresses.
        for (const char* day : {"Time_Monday", "Time_Tuesday", "Time_Wednesday", "Time_Thursday", "Time_Friday",
                                "Time_Saturday", "Time_Sunday"})
            row.push_back({day, std::string(day) == "Time_Wednesday" ? wednesday : "2"});
        // Without a comment the field is left out altogether, which is how the tests send a record
        // that lacks it.
        if (!comment.empty()) row.push_back({"Comment", comment});
        return row;
    }

    std::vector<std::string> VodTasks(const std::string& weekIndex, const std::string& storeType,
                                      const std::string& server, Zorvik::CPack* keep = nullptr) {
        Zorvik::CPack answer =
            Ask("TTask.GetVodTask",
                {{{"Kind", "0"}, {"VODServerID", server}, {"WeekIndex", weekIndex}, {"StoreType", storeType}}});
        EXPECT_EQ(answer.GetErrNo(), "1");
        auto channels = Column(answer, "ChannelID");
        // Sorted so that the checks do not depend on the order of the records.
        std::sort(channels.begin(), channels.end());
        if (keep) *keep = answer;
        return channels;
    }
};

TEST_F(TaskRequest, UpdateItemsReplacesTheTaskOfItsKey) {
    EXPECT_EQ(Code("TTask.UpdateItems"), "000001");
    EXPECT_EQ(Code("TTask.UpdateItems", {Task("c1", "0", "1234567", "3", "first")}), "1");
    std::string firstID = One("SELECT TaskItemsID FROM TaskItems");
    // The first record has the channel and store type of the saved task and replaces it; the
    // second differs in store type and becomes a row of its own, hence two rows.
    EXPECT_EQ(Code("TTask.UpdateItems", {Task("c1", "0", "0030000", "1"), Task("c1", "1", "1234567", "3")}), "1");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TaskItems"), 2);
    auto row = Rows("SELECT TaskItemsID, WeekString, Time_Wednesday, Comment FROM TaskItems WHERE StoreType = '0'");
    ASSERT_EQ(row.rows.size(), 1u);
    // A new id shows that the old row was replaced and not changed in place.
    EXPECT_NE(row.rows[0][0], firstID);
    EXPECT_EQ(row.rows[0][1], "0030000");
    EXPECT_EQ(row.rows[0][2], "1");
    EXPECT_EQ(row.rows[0][3], "");  // no Comment field: an empty comment

    // An empty store type stops the request; the record before it stays saved.
    Zorvik::CPack refused = Ask("TTask.UpdateItems", {Task("c3", "0", "1", "3"), Task("c2", "", "1", "3")});
    EXPECT_EQ(refused.GetErrNo(), "000002");
    EXPECT_EQ(refused.GetErrMsg(), "");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TaskItems WHERE ChannelID = 'c3'"), 1);

    Zorvik::CPack one = Ask("TTask.RetrieveItems", {{{"ChannelID", "c1"}, {"Kind", "0"}, {"StoreType", "1"}}});
    EXPECT_EQ(one.GetErrNo(), "1");
    EXPECT_EQ(one.GetRecordCount(), 1);
    EXPECT_EQ(one.GetFieldValue("StoreType", 1), "1");
    // Channel "-1" means all channels and the missing StoreType means both types: two tasks of c1
    // and one of c3.
    EXPECT_EQ(Ask("TTask.RetrieveItems", {{{"ChannelID", "-1"}, {"Kind", "0"}}}).GetRecordCount(), 3);
    EXPECT_EQ(Code("TTask.RetrieveItems", {{{"ChannelID", ""}, {"Kind", "0"}}}), "000002");
    EXPECT_EQ(Code("TTask.RetrieveItems", {{{"ChannelID", "c1"}, {"Kind", ""}}}), "000002");
    EXPECT_EQ(Code("TTask.RetrieveItems"), "000001");
}

TEST_F(TaskRequest, VodTasksOfOneWeekday) {
    // Each record has a reason to be found or left out: c1 records on Wednesday only, c2 is on the
    // other server, c3 has another Wednesday template, and "gone" has no channel row.
    ASSERT_EQ(Code("TTask.UpdateItems",
                   {Task("c1", "1", "0030000", "3"), Task("c2", "1", "1234567", "3"), Task("c3", "1", "1234567", "1"),
                    Task("c1", "0", "1234567", "3"), Task("gone", "0", "1234567", "3")}),
              "1");
    Zorvik::CPack answer;
    // c3 is also on vod1 and its week contains 3, but its Wednesday template is "1" and not the
    // filled "3", so only c1 is found.
    EXPECT_EQ(VodTasks("3", "1", "vod1", &answer), std::vector<std::string>{"c1"});
    ASSERT_EQ(answer.GetRecordCount(), 1);
    // Strings 1 and 2 joined, 00002359 and 10001200. String 5, 20002100, comes after the gap and
    // is not included.
    EXPECT_EQ(answer.GetFieldValue("TaskStr", 1), "0000235910001200");
    EXPECT_EQ(answer.GetFieldValue("StoreType", 1), "1");
    EXPECT_EQ(answer.GetFieldValue("LoginPwd", 1), "secret");
    EXPECT_EQ(answer.GetFieldValue("LAN_IPAddress", 1), "10.0.0.7");
    EXPECT_EQ(answer.GetFieldValue("RemoteHostItemIndex", 1), "1");
    EXPECT_EQ(answer.GetFieldValue("DeviceSerialNo", 1), "SN1");
    EXPECT_EQ(answer.GetFieldValue("curDate", 1).size(), 10u);
    EXPECT_EQ(answer.GetFieldValue("ID", 1).size(), 38u);

    // Tuesday: day template "2" for every task; the WeekString of c1 lacks 2.
    EXPECT_EQ(VodTasks("2", "1", "vod1"), std::vector<std::string>{"c3"});
    // An empty store type still finds the type 1 task of c2.
    EXPECT_EQ(VodTasks("3", "", "vod2"), std::vector<std::string>{"c2"});
    // For store type 0 the server name is not compared, so any name finds c1; the task of "gone"
    // stays out because its channel does not exist.
    EXPECT_EQ(VodTasks("3", "0", "anything"), std::vector<std::string>{"c1"});
    EXPECT_EQ(VodTasks("3", "1", "vod9"), std::vector<std::string>{});

    // Weekdays run from 1 to 7: 0 and 8 lie just outside, the others are not numbers.
    for (const char* bad : {"0", "8", "x", ""})
        EXPECT_EQ(Code("TTask.GetVodTask", {{{"WeekIndex", bad}, {"StoreType", "1"}}}), "000002") << bad;
    EXPECT_EQ(Code("TTask.GetVodTask"), "000001");

    // The program is stopped first so that its log is written out before it is read.
    ASSERT_EQ(service_.Stop(), 0);
    std::string log = service_.LogText();
    // The query and its column name must be in the log; otherwise the missing password below would
    // prove nothing. Searching for "secret" covers "secret2" too.
    EXPECT_NE(log.find("SQL = SELECT t.TaskItemsID AS ID"), std::string::npos) << log;
    EXPECT_NE(log.find("LoginPwd"), std::string::npos);
    EXPECT_EQ(log.find("secret"), std::string::npos);  // passwords never logged
}

TEST_F(TaskRequest, TemplatesAreReadAndChangedButNeverAdded) {
    Zorvik::CPack all = Ask("TTask.RetrieveTemplate");
    EXPECT_EQ(all.GetErrNo(), "1");
    EXPECT_EQ(all.GetRecordCount(), 12);
    // This request takes no records at all, so even one is refused.
    EXPECT_EQ(Code("TTask.RetrieveTemplate", {{{"UCode", "admin"}}}), "000001");

    Row change{{"TemplateID", "4"}, {"TemplateName", "夜间"}, {"TaskStr1", "20002359"}};
    // Template 99 does not exist: the request still succeeds, and the count below stays at 12.
    EXPECT_EQ(Code("TTask.UpdateTemplate", {change, {{"TemplateID", "99"}, {"TemplateName", "x"}}}), "1");
    // The record had no Comment, and the text ends in an empty one. A NULL there would have made
    // the whole joined value NULL.
    EXPECT_EQ(One("SELECT TemplateName || '|' || TaskStr1 || '|' || Comment FROM TaskTemplate WHERE TemplateID = '4'"),
              "夜间|20002359|");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TaskTemplate"), 12);
    // The record with the empty id fails the request, but the one before it stays saved, as the
    // next check shows.
    EXPECT_EQ(Code("TTask.UpdateTemplate", {{{"TemplateID", "5"}, {"TemplateName", "kept"}}, {{"TemplateID", ""}}}),
              "000001");
    EXPECT_EQ(One("SELECT TemplateName FROM TaskTemplate WHERE TemplateID = '5'"), "kept");
    EXPECT_EQ(Code("TTask.UpdateTemplate"), "000001");
}

}  // namespace
