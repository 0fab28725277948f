// The in-memory heartbeat lists the handlers use while no alarm linkage is
// installed: the same rules as the linkage's lists.

#include "service/handlers/StandInHeartBeatLists.h"
#include "zorvik/base/Pack.h"

#include <gtest/gtest.h>

TEST(StandInHeartBeatLists, PluginReportsUpdateKnownPairsAndAddNewOnes) {
    Service::CStandInHeartBeatLists lists;
    lists.ClearPluginsSeen();
    lists.ReportPlugins("HK", "10.0.0.1", 8000);
    lists.ReportPlugins("DH", "10.0.0.1", 9000);
    lists.ClearPluginsSeen();
    lists.ReportPlugins("HK", "10.0.0.1", 8001);  // same pair, new port
    lists.ReportPlugins("HK", "10.0.0.2", 8000);  // known make, new address
    auto plugins = lists.Plugins();
    ASSERT_EQ(plugins.size(), 3u);
    EXPECT_EQ(plugins[0].TCP_Port, 8001);
    EXPECT_TRUE(plugins[0].Seen);
    EXPECT_EQ(plugins[1].ProductorID, "DH");
    EXPECT_FALSE(plugins[1].Seen);  // not named by the last report, but kept
    EXPECT_EQ(plugins[2].IPAddress, "10.0.0.2");
}

TEST(StandInHeartBeatLists, UsersAreListedOncePerCodeAndAddress) {
    Service::CStandInHeartBeatLists lists;
    Service::OnlineUserEntry user{"admin", "10.0.0.5", 1, "2010-11-10 08:00:00", nullptr};
    EXPECT_TRUE(lists.TouchOrAddUser(user));
    user.Login_Datetime = "2010-11-10 08:00:10";
    EXPECT_FALSE(lists.TouchOrAddUser(user));  // refreshed, keeps its first entry
    user.Login_IPAddress = "10.0.0.6";
    EXPECT_TRUE(lists.TouchOrAddUser(user));
    EXPECT_EQ(lists.UserCount(), 2u);

    Zorvik::CPack answer;
    lists.WriteOnlineUsers(answer);
    ASSERT_EQ(answer.GetRecordCount(), 2);
    EXPECT_EQ(answer.GetFieldValue("Code", 1), "admin");
    EXPECT_EQ(answer.GetFieldValue("IsAdmin", 1), "1");
    EXPECT_EQ(answer.GetFieldValue("Login_IPAddress", 1), "10.0.0.5");
    EXPECT_EQ(answer.GetFieldValue("Login_Datetime", 1), "2010-11-10 08:00:00");
    EXPECT_EQ(answer.GetFieldValue("Login_IPAddress", 2), "10.0.0.6");
}
