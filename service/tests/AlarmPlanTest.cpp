// Today's alarm plans and link objects read from the database, and the
// matching of an alarm against them.

#include "service/alarm/AlarmPlanLinkObjectList.h"
#include "service/alarm/AlarmPlanList.h"
#include "service/tests/AlarmTestSupport.h"
#include "service/tests/AlarmDbHome.h"

#include <gtest/gtest.h>

using Service::Alarm::CAlarmPlanLinkObjectList;
using Service::Alarm::CAlarmPlanList;
using Service::Alarm::LocalClock;
using namespace AlarmTest;

// A segment is a start and an end as HHMM each, both included: 08301015 holds 8:30 and 10:15 but
// not 8:29 or 10:16. When the end is earlier than the start, the hours between are not held:
// 22000600 holds 22:59 and 6:00, not 23:00 or 3:00. An empty segment counts like 00000000 and
// holds 00:00 but not 00:01.
TEST(AlarmSegment, HoldsTheTimesOfItsSegment) {
    struct Case {
        const char* segment;
        int hour;
        int minute;
        bool holds;
    } cases[] = {
        {"08301015", 8, 30, true},  {"08301015", 10, 15, true},  {"08301015", 9, 59, true},
        {"08301015", 8, 29, false}, {"08301015", 10, 16, false}, {"10001030", 10, 0, true},
        {"10001030", 10, 30, true}, {"10001030", 10, 31, false}, {"10001030", 10, 59, false},
        {"22000600", 22, 0, true},  {"22000600", 22, 59, true},  {"22000600", 6, 0, true},
        {"22000600", 23, 0, false}, {"22000600", 3, 0, false},   {"22000600", 6, 1, false},
        {"00002359", 0, 0, true},   {"00002359", 12, 34, true},  {"00002359", 23, 59, true},
        {"", 0, 0, true},           {"", 0, 1, false},           {"00000000", 0, 0, true},
        {"00000000", 12, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CAlarmPlanList::SegmentHolds(c.segment, c.hour, c.minute), c.holds)
            << c.segment << " at " << c.hour << ":" << c.minute;
}

// Adds a locked recorder and two time templates to the default data, and gives the lists a clock
// the tests can set.
class AlarmPlans : public AlarmDbHome {
protected:
    void SetUp() override {
        AlarmDbHome::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(AddRecorder(pool_, "LOCKED", 1, true));
        // A template has four segments. Apart from 08:30 to 10:15, this one also holds 00:00
        // because of its empty segments.
        ASSERT_TRUE(AddTemplate(pool_, "20", {"08301015", "", "", ""}));
        // The third segment starts and ends at 12:00 and so holds that single minute; the fourth
        // runs from 13:00 to 13:30.
        ASSERT_TRUE(AddTemplate(pool_, "21", {"00000000", "00000000", "12001200", "13001330"}));
    }
    LocalClock now_{7, 9, 0};  // Sunday 09:00
    // The clock reads now_ at each call, so assigning now_ moves the time for a list that already
    // exists. It refers to the fixture, which must outlive the list.
    Service::Alarm::ClockSource clock_ = [this] { return now_; };
};

// Load picks the plans of the current day, and FindPlan then checks recorder, channel, kind and
// time of day. A channel plan is preferred; the recorder plan steps in when no channel plan holds.
TEST_F(AlarmPlans, ChannelAndRecorderPlansOfTodayMatchByRecorderChannelKindAndTime) {
    CLogCapture log;
    ASSERT_TRUE(AddPlan(pool_, "P-ch2", "1", "H1-c2", "1", "7", "20", {{"IsVideo", "1"}}));
    // The week string is a set of day digits: "67" contains 7, so the plan counts on this Sunday.
    ASSERT_TRUE(AddPlan(pool_, "P-host", "0", "H1", "1", "67", "2"));
    ASSERT_TRUE(AddPlan(pool_, "P-monday", "1", "H1-c3", "1", "1", "2"));
    ASSERT_TRUE(AddPlan(pool_, "P-kind5", "1", "H2-c1", "5", "1234567", "21"));
    CAlarmPlanList plans(pool_, clock_);
    ASSERT_TRUE(plans.Load());
    EXPECT_EQ(plans.GetCount(), 3);  // the Monday plan is not today's

    struct Case {
        const char* host;
        int channel;
        const char* kind;
        int hour;
        int minute;
        const char* plan;  // "" for none
    } cases[] = {
        {"H1", 2, "1", 9, 0, "P-ch2"},    // channel plans come first
        {"H1", 3, "1", 9, 0, "P-host"},   // recorder plan: any channel
        {"H1", 2, "1", 11, 0, "P-host"},  // the channel plan's segment is over
        {"H1", 2, "01", 9, 0, ""},        // kinds compare as text
        {"h1", 2, "1", 9, 0, ""},         // recorder ids compare exactly
        {"H2", 1, "5", 0, 0, "P-kind5"},  // an empty segment holds 00:00
        {"H2", 1, "5", 0, 1, ""},        {"H2", 1, "5", 12, 0, "P-kind5"},
        {"H2", 1, "5", 13, 31, ""},      {"H2", 2, "5", 12, 0, ""},  // another channel
    };
    for (const Case& c : cases) {
        // Only the time changes and nothing is loaded again, which shows that segments are checked
        // at the moment of matching. At 11:00 P-ch2 no longer holds and P-host is found.
        now_ = {7, c.hour, c.minute};
        auto plan = plans.FindPlan(c.host, c.channel, c.kind);
        EXPECT_EQ(plan ? plan->ID : std::string(), c.plan) << c.host << " " << c.channel << " " << c.kind;
    }
    auto host = plans.Find("0", "H1", "1");
    ASSERT_TRUE(host);
    // A recorder plan has no channel of its own and carries -1; the alarm supplies the channel.
    EXPECT_EQ(host->ChannelIndex, -1);
    EXPECT_EQ(host->RemoteIP.substr(0, 7), "10.0.0.");
    EXPECT_EQ(host->LoginPwd, "secret-H1");
    // The loaded rows are logged without the recorders' passwords.
    EXPECT_FALSE(log.Lines("AlarmPlans").empty());
    EXPECT_EQ(log.All().find("secret-H1"), std::string::npos);

    // A new day takes effect with the next Load, which reads Monday's time column and keeps the
    // plans with "1" in their week string. P-monday comes in and P-ch2, a Sunday plan, goes.
    now_ = {1, 9, 0};  // Monday: Time_Monday and "1"
    ASSERT_TRUE(plans.Load());
    EXPECT_TRUE(plans.Find("1", "H1-c3", "1"));
    EXPECT_FALSE(plans.Find("1", "H1-c2", "1"));
    EXPECT_STREQ(CAlarmPlanList::DayColumn(1), "Time_Monday");
    EXPECT_STREQ(CAlarmPlanList::DayColumn(7), "Time_Sunday");
}

// The list is a copy of the table as of the last Load: a deleted plan goes on matching until then,
// and changed actions appear only then.
TEST_F(AlarmPlans, ReloadKeepsPlacesAndDropsDeletedPlans) {
    ASSERT_TRUE(AddPlan(pool_, "A", "1", "H1-c1", "1", "7", "2"));
    ASSERT_TRUE(AddPlan(pool_, "B", "1", "H1-c1", "2", "7", "2"));
    CAlarmPlanList plans(pool_, clock_);
    ASSERT_TRUE(plans.Load());
    ASSERT_TRUE(pool_.Execute("DELETE FROM AlarmLinkConfig WHERE ID = 'A'", {}));
    // Still usable until the next load.
    EXPECT_TRUE(plans.FindPlan("H1", 1, "1"));
    ASSERT_TRUE(pool_.Execute("UPDATE AlarmLinkConfig SET IsScrot = '1' WHERE ID = 'B'", {}));
    ASSERT_TRUE(plans.Load());
    EXPECT_FALSE(plans.FindPlan("H1", 1, "1"));
    auto b = plans.FindPlan("H1", 1, "2");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Actions.IsScrot, 1);
    EXPECT_EQ(plans.GetCount(), 1);

    // An empty table is a valid result, not a failure: Load returns true and the old plans are
    // gone.
    ASSERT_TRUE(pool_.Execute("DELETE FROM AlarmLinkConfig", {}));
    ASSERT_TRUE(plans.Load());
    EXPECT_EQ(plans.GetCount(), 0);
    EXPECT_FALSE(plans.FindPlan("H1", 1, "2"));
}

// Six links are stored and three are loaded, those of P1. PH is a recorder plan, PL belongs to a
// locked recorder and PM is a Monday plan, so their links stay out.
TEST_F(AlarmPlans, LinkObjectsOfTodaysChannelPlansOnUnlockedRecorders) {
    ASSERT_TRUE(AddPlan(pool_, "P1", "1", "H1-c1", "1", "7", "1"));
    ASSERT_TRUE(AddPlan(pool_, "PH", "0", "H1", "1", "7", "1"));
    ASSERT_TRUE(AddPlan(pool_, "PL", "1", "LOCKED-c1", "1", "7", "1"));
    ASSERT_TRUE(AddPlan(pool_, "PM", "1", "H1-c4", "1", "1", "1"));
    // Stores one link row: the three key columns first, then whatever action columns the caller
    // names.
    auto link = [&](const std::string& plan, const std::string& host, const std::string& channel,
                    std::vector<std::pair<std::string, std::string>> flags) {
        std::vector<std::pair<std::string, std::string>> values{
            {"ID", plan}, {"RemoteHostID", host}, {"ChannelID", channel}};
        values.insert(values.end(), flags.begin(), flags.end());
        return Insert(pool_, "AlarmConfig_Link", values);
    };
    ASSERT_TRUE(link("P1", "H2", "H2-c2", {{"IsVideo", "1"}, {"VideoMinutes", "3"}}));
    // Recording and an alarm output on one linked channel.
    ASSERT_TRUE(
        link("P1", "H1", "H1-c3",
             {{"IsVideo", "1"}, {"IsAlarmOutPut", "1"}, {"AlarmOutChannelIndex", "2"}, {"AlarmOutState", "1"}}));
    // The output number is empty text here; the link must load all the same and keep its own
    // channel number, 4.
    ASSERT_TRUE(link("P1", "H1", "H1-c4", {{"IsAlarmOutPut", "1"}, {"AlarmOutChannelIndex", ""}}));
    ASSERT_TRUE(link("PH", "H2", "H2-c1", {{"IsVideo", "1"}}));
    ASSERT_TRUE(link("PL", "H2", "H2-c1", {{"IsVideo", "1"}}));
    ASSERT_TRUE(link("PM", "H2", "H2-c1", {{"IsVideo", "1"}}));

    CAlarmPlanLinkObjectList links(pool_, clock_);
    ASSERT_TRUE(links.Load());
    EXPECT_EQ(links.GetCount(), 3);
    auto c2 = links.Find("P1", "H2-c2");
    ASSERT_TRUE(c2);
    EXPECT_EQ(c2->ChannelIndex, 2);
    EXPECT_EQ(c2->Actions.VideoMinutes, 3);
    // The linked channel's recorder, H2, supplies this value, not the recorder of the plan.
    EXPECT_EQ(c2->BindingVodSvrID, "vod-H2");
    auto c3 = links.Find("P1", "H1-c3");
    ASSERT_TRUE(c3);
    // One row with two actions stays one object, so it counts once among the three.
    EXPECT_EQ(c3->Actions.IsAlarmOutPut, 1);
    EXPECT_EQ(c3->Actions.AlarmOutChannelIndex, 2);
    EXPECT_EQ(c3->ChannelIndex, 3);  // the alarm-output row keeps the channel's number
    auto c4 = links.Find("P1", "H1-c4");
    ASSERT_TRUE(c4);
    EXPECT_EQ(c4->ChannelIndex, 4);

    // Loading unchanged rows again must update the objects in place and not add them a second
    // time.
    ASSERT_TRUE(links.Load());
    EXPECT_EQ(links.GetCount(), 3);
    ASSERT_TRUE(pool_.Execute("DELETE FROM AlarmConfig_Link WHERE ChannelID = 'H2-c2'", {}));
    ASSERT_TRUE(links.Load());
    EXPECT_EQ(links.GetCount(), 2);
    EXPECT_FALSE(links.Find("P1", "H2-c2"));
}
