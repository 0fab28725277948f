// The organisation lists against a stand-in service: the retrieve merge,
// the defaults, the branch order and the changes that touch other lists.

#include "client/core/tests/CoreTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

using namespace Client;
using namespace ClientTest;
using Client::Lib::TZorvikPack;

namespace {

struct Rows {
    std::vector<std::map<std::string, std::string>> rows;
    int Answer(TZorvikPack& answer) const {
        // Every record carries every column, as the service answers.
        std::set<std::string> names;
        // The set orders the columns by name, not by first appearance as FakeService::AnswerRows
        // does.
        for (const auto& row : rows)
            for (const auto& entry : row) names.insert(entry.first);
        int rec = 1;
        for (const auto& row : rows) {
            for (const std::string& name : names) {
                auto at = row.find(name);
                answer.SetFieldValue(rec, name, at == row.end() ? std::string() : at->second);
            }
            ++rec;
        }
        return 1;
    }
};

// The handlers read the row members when a request arrives, so a test changes the next answer by
// assigning hosts.rows, without registering anything again.
class ListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        service.On("TBranch.Retrieve", [this](TZorvikPack&, TZorvikPack& a) { return branches.Answer(a); });
        service.On("TRemoteHost.Retrieve", [this](TZorvikPack&, TZorvikPack& a) { return hosts.Answer(a); });
        service.On("TRemoteChannel.Retrieve", [this](TZorvikPack&, TZorvikPack& a) { return channels.Answer(a); });
        info = MakeInfo(home, service.Port());
        // Loaded before any retrieve, because a recorder whose ProductorID matches no known device
        // kind is dropped from the list.
        info->DDKList.LoadFromText(DeviceKinds());
        info->Windows.Set(TWindowTargets::RealPlay, &sink);
    }
    // The sink is declared after info and so destroyed before it; without this, info would be left
    // pointing at a dead window.
    void TearDown() override { info->Windows.Clear(TWindowTargets::RealPlay, &sink); }

    static std::string DeviceKinds() {
        TZorvikPack pack;
        pack.SetFieldValue(1, "DeviceID", "1");
        pack.SetFieldValue(1, "DeviceKey", "Sim");
        // Deliberately not a number: the first test expects it to load as port 0.
        pack.SetFieldValue(1, "DefaultPort", "x");
        return pack.GetText();
    }

    FakeService service;
    TempHome home;
    std::unique_ptr<TPublicInfo> info;
    MessageSink sink;
    Rows branches, hosts, channels;
};

}  // namespace

TEST_F(ListsTest, RetrieveKeepsKnownItemsAppliesDefaultsAndFreesMissingOnes) {
    // {H1} lacks WebPort and IdentifyCode, but because {H2} has them the answer carries them for
    // {H1} as empty text. The defaults must therefore replace empty values, not just missing
    // fields.
    hosts.rows = {{{"RemoteHostID", "{H1}"}, {"ProductorID", "1"}, {"RemoteHostName", "门口"}},
                  {{"RemoteHostID", "{H2}"}, {"ProductorID", "1"}, {"WebPort", "8080"}, {"IdentifyCode", "A1"}}};
    ASSERT_EQ(info->RemoteHostList.Retrieve(), 1);
    TRemoteHost* h1 = info->RemoteHostList.FindByID("{H1}");
    ASSERT_NE(h1, nullptr);
    EXPECT_EQ(h1->IdentifyCode, "无编码");
    EXPECT_EQ(h1->WebPort, "80");
    EXPECT_EQ(info->RemoteHostList.FindByID("{H2}")->WebPort, "8080");
    // Set locally and absent from the answers, so these two values survive only if the merge
    // writes into the existing item.
    h1->AlarmEnabled = false;
    h1->DiskInfo = "C:80%";

    hosts.rows = {{{"RemoteHostID", "{H1}"}, {"ProductorID", "1"}, {"RemoteHostName", "后门"}}};
    ASSERT_EQ(info->RemoteHostList.Retrieve(), 1);
    // Same address: pointers to an item that is still in the answer stay valid across a retrieve.
    // Those to a dropped item such as {H2} do not.
    EXPECT_EQ(info->RemoteHostList.FindByID("{H1}"), h1);
    EXPECT_EQ(h1->RemoteHostName, "后门");
    EXPECT_FALSE(h1->AlarmEnabled);  // client-only fields survive
    EXPECT_EQ(h1->DiskInfo, "C:80%");
    EXPECT_EQ(info->RemoteHostList.FindByID("{H2}"), nullptr);
    EXPECT_EQ(info->DDKList.Items(0)->DefaultPort, 0);
}

TEST_F(ListsTest, RecordersOfUnknownDeviceKindsAreDroppedAndPasswordsStayOutOfTheLog) {
    hosts.rows = {{{"RemoteHostID", "{H1}"}, {"ProductorID", "1"}, {"LoginPwd", "dev-secret"}},
                  {{"RemoteHostID", "{H9}"}, {"ProductorID", "9"}}};
    ASSERT_EQ(info->RemoteHostList.Retrieve(), 1);
    EXPECT_EQ(info->RemoteHostList.Count(), 1);
    EXPECT_EQ(info->RemoteHostList.FindByID("{H1}")->LoginPwd, "dev-secret");
    std::ifstream log(info->Log.FilePath("CMS"));
    std::string text((std::istreambuf_iterator<char>(log)), {});
    // Shows that the answer was logged at all; otherwise the missing password would prove nothing.
    EXPECT_NE(text.find("{H1}"), std::string::npos);
    EXPECT_EQ(text.find("dev-secret"), std::string::npos);
}

TEST_F(ListsTest, BranchesArePutAfterTheirParentsAndParentLoopsEnd) {
    // In the first case each row precedes its parent and the order turns round to a, b, c. A
    // parent that is not in the list, as for x, does not hold the row back. For the loops p-q and
    // s-s no order is right, so it matters only that the retrieve returns with all three rows.
    struct Case {
        std::vector<std::pair<std::string, std::string>> rows;  // id, parent
        std::vector<std::string> expected;
    } cases[] = {
        {{{"c", "b"}, {"b", "a"}, {"a", ""}}, {"a", "b", "c"}},
        {{{"x", "missing"}, {"a", ""}, {"y", "a"}}, {"x", "a", "y"}},
        {{{"p", "q"}, {"q", "p"}, {"s", "s"}}, {}},  // loops: only the count is checked
        {{}, {}},
    };
    for (const Case& c : cases) {
        branches.rows.clear();
        // Starts each case from an empty list, so that items kept from the case before cannot
        // influence the order.
        info->BranchList.Clear();
        for (const auto& [id, parent] : c.rows) branches.rows.push_back({{"BranchID", id}, {"ParentID", parent}});
        ASSERT_EQ(info->BranchList.Retrieve(), 1);
        ASSERT_EQ(info->BranchList.Count(), int(c.rows.size()));
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(info->BranchList.Items(int(i))->BranchID, c.expected[i]);
    }
}

TEST_F(ListsTest, ChannelsTakeTheirRecorderNameAndGoWithTheirRecorder) {
    hosts.rows = {{{"RemoteHostID", "{H1}"}, {"ProductorID", "1"}, {"RemoteHostName", "门口"}}};
    // The name "old" sent with the channel must lose against the recorder list's own name, which
    // is why recorders are retrieved first below.
    channels.rows = {{{"ChannelID", "{C1}"}, {"RemoteHostID", "{H1}"}, {"RemoteHostName", "old"}},
                     {{"ChannelID", "{C2}"}, {"RemoteHostID", "{H1}"}, {"ChannelIndex", "2"}}};
    ASSERT_EQ(info->RemoteHostList.Retrieve(), 1);
    ASSERT_EQ(info->RemoteChannelList.Retrieve(), 1);
    EXPECT_EQ(info->RemoteChannelList.FindByID("{C1}")->RemoteHostName, "门口");
    EXPECT_EQ(info->RemoteChannelList.FindByHostIndex("{H1}", 2)->ChannelID, "{C2}");

    TRemoteHost* host = info->RemoteHostList.FindByID("{H1}");
    ASSERT_EQ(info->RemoteHostList.Remove({host}), 1);
    EXPECT_EQ(info->RemoteHostList.Count(), 0);
    EXPECT_EQ(info->RemoteChannelList.Count(), 0);
    EXPECT_EQ(service.Requests("TRemoteHost.Remove").back()->pack.FieldByName(1, "RemoteHostID").AsString(), "{H1}");
    // The wait runs the event loop, so a message that was posted rather than sent also reaches the
    // sink.
    ASSERT_TRUE(WaitFor([&] { return !sink.Messages.empty(); }));
    EXPECT_EQ(sink.Messages[0].number, WM_REFRESHFORMS);
}

TEST_F(ListsTest, UpdateOfAnUnknownIdSucceedsWithoutLocalChangeAndAFailedAddKeepsTheItem) {
    TRemoteHost stranger;
    stranger.RemoteHostID = "{NONE}";
    EXPECT_EQ(info->RemoteHostList.Update(stranger), 1);
    EXPECT_EQ(info->RemoteHostList.Count(), 0);

    // Any code but 1 is a refusal: Add turns the 4 into 0 and leaves the item alone, which here is
    // a local variable the list could not own.
    service.On("TBranch.Add", [](TZorvikPack&, TZorvikPack&) { return 4; });
    TBranch branch;
    branch.BranchName = "总部";
    EXPECT_EQ(info->BranchList.Add(&branch), 0);
    EXPECT_EQ(info->BranchList.Count(), 0);

    service.On("TBranch.Add", [](TZorvikPack& request, TZorvikPack& answer) {
        EXPECT_EQ(request.FieldByName(1, "UCode").AsString(), "admin");
        answer.SetFieldValue(1, "BranchID", "{B-NEW}");
        return 1;
    });
    auto added = std::make_unique<TBranch>();
    ASSERT_EQ(info->BranchList.Add(added.get()), 1);
    // After a successful Add the list owns the item, so the unique_ptr must let go. Had the
    // assertion above failed, it would still free the branch.
    EXPECT_EQ(added.release()->BranchID, "{B-NEW}");
}

TEST_F(ListsTest, RecorderUpdateRenamesAndLocksItsChannelsBeforeTheReload) {
    hosts.rows = {{{"RemoteHostID", "{H1}"}, {"ProductorID", "1"}, {"RemoteHostName", "门口"}}};
    channels.rows = {{{"ChannelID", "{C1}"}, {"RemoteHostID", "{H1}"}}};
    ASSERT_EQ(info->RemoteHostList.Retrieve(), 1);
    ASSERT_EQ(info->RemoteChannelList.Retrieve(), 1);
    // With the reload refused, the new name and lock checked below can only come from the local
    // change.
    service.On("TRemoteChannel.Retrieve", [](TZorvikPack&, TZorvikPack&) { return 2; });  // reload fails
    // A copy, so the list's own item keeps the old values until Update has been accepted.
    TRemoteHost changed = *info->RemoteHostList.FindByID("{H1}");
    changed.RemoteHostName = "大门";
    changed.IsLocked = 1;
    ASSERT_EQ(info->RemoteHostList.Update(changed), 1);
    EXPECT_EQ(info->RemoteChannelList.FindByID("{C1}")->RemoteHostName, "大门");
    EXPECT_EQ(info->RemoteChannelList.FindByID("{C1}")->IsLocked, 1);
}
