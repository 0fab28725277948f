// The table of request names and the handler table. Which sender each
// request's class lets through is checked against the running service
// (AccessClassWireTest.cpp).

#include "service/HandlerTable.h"
#include "service/RequestNames.h"
#include "zorvik/net/NetPacket.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using Service::AccessClass;

namespace {

// A request of the administrator class names the global right that admits
// a user who is not an administrator; no other request names one.
TEST(RequestNames, OnlyAdministratorRequestsNameAGlobalRight) {
    std::set<std::string> seen;
    for (const Service::RequestName& name : Service::RequestNames()) {
        EXPECT_TRUE(seen.insert(std::string(name.Name)).second) << name.Name << " twice";
        EXPECT_EQ(name.Right != Service::GlobalRight::None, name.Access == AccessClass::Administrator) << name.Name;
        EXPECT_EQ(Service::FindRequestName(name.Name), &name) << name.Name;
    }
}

bool AnswerOk(Zorvik::CNetPacket* packet) {
    packet->SetReplyOK("1", "OK");
    return true;
}

TEST(HandlerTable, HoldsAHandlerForEveryNameMatchedExactly) {
    Service::CHandlerTable table;
    ASSERT_TRUE(table.RegisterHandlers());
    EXPECT_EQ(table.Size(), Service::RequestNames().size());
    for (const Service::RequestName& name : Service::RequestNames()) {
        const Service::HandlerEntry* entry = table.Find(std::string(name.Name));
        ASSERT_NE(entry, nullptr) << name.Name;
        EXPECT_NE(entry->Handler, nullptr) << name.Name;
        EXPECT_EQ(entry->Name, &name) << name.Name;
    }
    for (const char* wrong : {"tpreset.retrieve", "TPreset.Retrieve ", "TPreset.retrieve", "", "TPreset"})
        EXPECT_EQ(table.Find(wrong), nullptr) << wrong;

    EXPECT_TRUE(table.Set("TPreset.Retrieve", AnswerOk));
    EXPECT_EQ(table.Find("TPreset.Retrieve")->Handler, &AnswerOk);
    EXPECT_FALSE(table.Set("TPreset.Fetch", AnswerOk));
    EXPECT_EQ(table.Find("TPreset.Fetch"), nullptr);
    EXPECT_FALSE(table.Set("TPreset.Update", nullptr));
    EXPECT_NE(table.Find("TPreset.Update")->Handler, nullptr);
}

}  // namespace
