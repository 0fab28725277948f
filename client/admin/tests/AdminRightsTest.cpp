// Function and device rights: the right string, the check trees, the
// containers' page choice and the user page's saves.

#include "client/admin/tests/AdminTestSupport.h"

#include "client/admin/Unit_Handler_ContainerLogic.h"
#include "client/admin/Unit_Handler_FunctionRights.h"
#include "client/admin/Unit_Handler_MyctTree.h"
#include "client/admin/Unit_Handler_UserPage.h"
#include "client/widgets/Unit_Handler_MyTree.h"

#include <gtest/gtest.h>

using namespace Client;
using namespace ClientTest;
using namespace AdminTest;
using Client::Lib::TZorvikPack;

// A flag is a position counted from 1 in a string of twelve fields. With only the eighth field
// set, flag 8 is granted and flag 7 is not. A string that is too short, or whose twelfth field is
// empty, grants nothing, even where the asked field itself holds "1".
TEST(FunctionRightsTest, FlagsReadOnlyFromAFullString) {
    struct Case {
        const char* text;
        int flag;
        bool granted;
    } cases[] = {
        {"1|1|1|1|1|1|1|1|1|1|1|1", 12, true}, {"0|0|0|0|0|0|0|1|0|0|0|0", 8, true},
        {"0|0|0|0|0|0|0|1|0|0|0|0", 7, false}, {"1|0|1", 1, false},
        {"1|1|1|1|1|1|1|1|1|1|1|", 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TFunctionRights::Granted(c.text, c.flag), c.granted) << c.text << " flag " << c.flag;
}

TEST(FunctionRightsTest, TreeShowsAndWritesTheString) {
    TCheckTree tree(1);
    TFunctionRights::Build(tree);
    // The 14 rows hold 12 flags. Rows 0 and 6 are group rows without a flag of their own: rows 1
    // to 5 carry flags 1 to 5, rows 7 to 12 carry flags 6 to 11, and row 13 carries flag 12
    // itself.
    ASSERT_EQ(tree.Count(), 14);
    EXPECT_EQ(tree.At(0).Text, "管理");
    EXPECT_EQ(tree.At(6).Text, "配置");
    EXPECT_EQ(tree.At(13).Text, "工具");
    TFunctionRights::Show(tree, "1|0|1");  // too short: every row clear
    EXPECT_EQ(TFunctionRights::StringOf(tree), TFunctionRights::kNone);
    // Flags 1, 6 and 12 are set here, and they land on rows 1, 7 and 13, the first flag row of
    // each part.
    TFunctionRights::Show(tree, "1|0|0|0|1|1|0|0|0|0|0|1");
    EXPECT_EQ(tree.At(1).Checks[0], 1);
    EXPECT_EQ(tree.At(7).Checks[0], 1);
    EXPECT_EQ(tree.At(13).Checks[0], 1);
    // A group row sets its rows and only those.
    tree.At(6).Checks[0] = 1;
    // CheckClick spreads the state the row already has, so the box must be changed before the
    // call. Here row 6 turns on flags 6 to 11, while flags 2 to 4 stay 0.
    tree.CheckClick(6, 0);
    EXPECT_EQ(TFunctionRights::StringOf(tree), "1|0|0|0|1|1|1|1|1|1|1|1");
    tree.At(0).Checks[0] = 0;
    tree.CheckClick(0, 0);
    EXPECT_EQ(TFunctionRights::StringOf(tree), "0|0|0|0|0|1|1|1|1|1|1|1");
    // The last row changes nothing.
    tree.At(13).Checks[0] = 0;
    tree.CheckClick(13, 0);
    EXPECT_EQ(TFunctionRights::StringOf(tree), "0|0|0|0|0|1|1|1|1|1|1|0");
}

TEST(ContainerLogicTest, FirstPagePressAndFold) {
    auto config = TContainerLogic::Configuration();
    auto manage = TContainerLogic::Management();
    // A string that is too short grants no page, and the container then falls back to page 0.
    EXPECT_EQ(config.FirstPage("1|1|1"), 0);
    EXPECT_EQ(manage.FirstPage("1|1|1"), 0);
    EXPECT_EQ(manage.FirstPage(TFunctionRights::kAll), 2);  // state first
    const std::string only8 = "0|0|0|0|0|0|0|1|0|0|0|0";
    EXPECT_EQ(config.FirstPage(only8), 3);
    // Showing a page makes it the current one, so the same press again does nothing.
    EXPECT_EQ(config.PressPage(3, only8), TContainerLogic::Press::Show);
    EXPECT_EQ(config.PressPage(3, only8), TContainerLogic::Press::Nothing);
    EXPECT_EQ(config.PressPage(6, only8), TContainerLogic::Press::Show);  // record server: same flag
    EXPECT_EQ(config.PressPage(4, only8), TContainerLogic::Press::NoRight);
    // The refused press on page 4 has not moved the current page away from 6.
    EXPECT_EQ(config.Current(), 6);
    // Two rounds show that unfolding restores the full widths each time and that nothing is lost
    // by folding. The panel stays 10 wider than the column, so a strip of 10 remains when folded.
    for (int i = 0; i < 2; ++i) {
        config.ToggleFold();
        EXPECT_EQ(config.ColumnWidth(), 0);
        EXPECT_EQ(config.PanelWidth(), 10);
        config.ToggleFold();
        EXPECT_EQ(config.ColumnWidth(), 230);
        EXPECT_EQ(config.PanelWidth(), 240);
    }
}

// The fixture's tree has one branch inside another, a second top branch, a locked recorder, a
// recorder without a known branch, a locked channel and a gap in the channel numbers. Row numbers
// in the tests depend on this data, so a new entry can shift them.
class DeviceTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        info = MakeInfo(home, service.Port());
        // The child branch is listed before its parent.
        AddBranch(*info, "B2", "分部", "B1");
        AddBranch(*info, "B1", "总部", "-1");
        AddBranch(*info, "B3", "别处", "-1");
        AddHost(*info, "1", "B2", 3);
        AddHost(*info, "2", "B1", 1, 1);  // locked: no row
        AddHost(*info, "3", "B9", 1);     // branch unknown: no row
        AddHost(*info, "4", "B3", 2);
        AddChannel(*info, "C1", "1", 1);
        AddChannel(*info, "C3", "1", 3);     // index 2 missing
        AddChannel(*info, "C4", "4", 1, 1);  // locked channel
        AddChannel(*info, "C5", "4", 2);
        AddChannel(*info, "C6", "2", 1);
        AddChannel(*info, "C7", "3", 1);
    }
    // One dot per level goes before each text, so a single comparison covers order and nesting.
    std::vector<std::string> Texts(const TCheckTree& tree) {
        std::vector<std::string> texts;
        for (int r = 0; r < tree.Count(); ++r)
            texts.push_back(std::string(size_t(tree.At(r).Level), '.') + tree.At(r).Text);
        return texts;
    }

    FakeService service;
    TempHome home;
    std::unique_ptr<TPublicInfo> info;
    RecordedPrompts prompts;
};

TEST_F(DeviceTreeTest, BuildsParentsFirstAndLeavesOutLockedAndOrphans) {
    TCheckTree tree(TMyctTree::kRightCount);
    TMyctTree rights(*info, tree);
    rights.Build();
    std::vector<std::string> expected = {"总部",      ".分部", "..主机1", "...通道C1",
                                         "...通道C3", "别处",  ".主机4",  "..通道C5"};
    EXPECT_EQ(Texts(tree), expected);
    // C5 sits on the last of the eight rows, counted from 0. A channel under a locked recorder and
    // a recorder of an unknown branch are looked up as -1.
    EXPECT_EQ(rights.FindChannelRow("C5"), 7);
    EXPECT_EQ(rights.FindChannelRow("C6"), -1);
    EXPECT_EQ(rights.FindHostRow("3"), -1);
    // Clearing a right on a branch row clears it below that branch only.
    tree.SetAll(1);
    tree.At(0).Checks[0] = 0;
    tree.CheckClick(0, 0);
    // Row 4 is C3, which lies below the cleared branch. Row 7 is C5 under the other top branch and
    // keeps its right.
    EXPECT_EQ(tree.At(4).Checks[0], 0);
    EXPECT_EQ(tree.At(7).Checks[0], 1);
}

TEST_F(DeviceTreeTest, RowsCarryTheKindAndPictureOfTheirItem) {
    TCheckTree tree(TMyctTree::kRightCount);
    TMyctTree rights(*info, tree);
    rights.Build();
    const int branch = rights.FindBranchRow("B2");
    const int host = rights.FindHostRow("1");
    const int channel = rights.FindChannelRow("C3");
    // A lookup that finds nothing gives -1, so the rows must be checked before they are used as an
    // index.
    ASSERT_GE(branch, 0);
    ASSERT_GE(host, 0);
    ASSERT_GE(channel, 0);
    EXPECT_EQ(tree.At(branch).Kind, TMyTree::BranchNode);
    EXPECT_EQ(tree.At(branch).Picture, TMyTree::PicBranch);
    EXPECT_EQ(tree.At(host).Kind, TMyTree::HostNode);
    EXPECT_EQ(tree.At(host).Picture, TMyTree::PicHostOnline);
    EXPECT_EQ(tree.At(channel).Kind, TMyTree::ChannelNode);
    EXPECT_EQ(tree.At(channel).Picture, TMyTree::PicChannelOnline);
}

TEST_F(DeviceTreeTest, RightsShownAndOnlyChangedChannelsSaved) {
    auto entry = std::make_unique<TCompetence>();
    entry->Code = "op";
    entry->ObjectKind = 2;
    entry->ObjectID = "C3";
    // The flags alternate, so a shift by one place would show in the comparison below.
    entry->CompetenceString = "0|1|0|1|0|1|0|1|0";
    info->CompetenceList.Append(std::move(entry));
    auto op = std::make_unique<TUser>();
    op->Code = "op";
    // The list takes over the user and hands back a plain pointer, which holds only as long as the
    // entry stays in the list.
    TUser* user = info->UserList.Append(std::move(op));

    TUserPage page(*info);
    page.BuildTrees();
    page.PickUser(*user);
    EXPECT_EQ(page.DeviceTree.At(0).Checks, std::vector<int>(9, 0));  // branch rows carry no rights
    EXPECT_EQ(page.DeviceTree.At(3).Checks, std::vector<int>(9, 1));  // C1: no entry
    EXPECT_EQ(page.DeviceTree.At(4).Checks, (std::vector<int>{0, 1, 0, 1, 0, 1, 0, 1, 0}));

    // Without changes the channels lacking an entry are saved with all nine rights.
    ASSERT_TRUE(page.SaveDeviceRights(*user));
    auto sent = service.Requests("TCompetence.Update");
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0]->pack.RecordCount(), 2);
    EXPECT_EQ(sent[0]->pack.FieldByName(1, "ObjectID").AsString(), "C1");
    EXPECT_EQ(sent[0]->pack.FieldByName(1, "CompetenceString").AsString(), "1|1|1|1|1|1|1|1|1");
    EXPECT_EQ(sent[0]->pack.FieldByName(2, "ObjectID").AsString(), "C5");
    EXPECT_EQ(prompts.Last(), "修改成功");
    // Now every channel has its entry: nothing is sent.
    EXPECT_FALSE(page.SaveDeviceRights(*user));
    EXPECT_EQ(service.Requests("TCompetence.Update").size(), 1u);
}

TEST_F(DeviceTreeTest, FunctionRightsSaveRefusesSelfAndSkipsUnchanged) {
    auto op = std::make_unique<TUser>();
    op->Code = "op";
    op->CompetenceString = "1|0|1";
    TUser* user = info->UserList.Append(std::move(op));
    TUserPage page(*info);
    page.BuildTrees();
    page.PickUser(*user);
    // A short string is shown clear and saved whole.
    ASSERT_TRUE(page.SaveFunctionRights(*user));
    EXPECT_EQ(user->CompetenceString, TFunctionRights::kNone);
    EXPECT_EQ(service.Requests("TUser.SetCompetence").size(), 1u);
    prompts.Messages.clear();
    // The first save has stored the full string locally. The second finds no difference and
    // returns false without a prompt or a request.
    EXPECT_FALSE(page.SaveFunctionRights(*user));
    EXPECT_TRUE(prompts.Messages.empty());
    EXPECT_EQ(service.Requests("TUser.SetCompetence").size(), 1u);
    // This user is not in the list: the operator is recognised by Code alone.
    TUser self;
    self.Code = "admin";
    EXPECT_FALSE(page.SaveFunctionRights(self));
    EXPECT_EQ(prompts.Last(), "不能修改自己");
}

TEST_F(DeviceTreeTest, DeleteSkipsTheOperatorAndAsksFirst) {
    auto self = std::make_unique<TUser>();
    self->Code = "admin";
    TUser* own = info->UserList.Append(std::move(self));
    auto other = std::make_unique<TUser>();
    other->Code = "op";
    TUser* op = info->UserList.Append(std::move(other));
    TUserPage page(*info);
    bool asked = false;
    // The callback would agree if it were called. False together with asked still false shows that
    // the operator's own entry is dropped first, and that an empty selection ends before the
    // question.
    EXPECT_FALSE(page.Delete({own}, [&] { return asked = true; }));
    EXPECT_FALSE(asked);
    // With one user left to delete the question is put, and a "no" stops everything before a
    // request is sent.
    EXPECT_FALSE(page.Delete({own, op}, [] { return false; }));
    EXPECT_TRUE(service.Requests("TUser.Remove").empty());
    EXPECT_TRUE(page.Delete({own, op}, [] { return true; }));
    auto sent = service.Requests("TUser.Remove");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->pack.RecordCount(), 1);
    EXPECT_EQ(sent[0]->pack.FieldByName(1, "Code").AsString(), "op");
    // Only the operator's entry remains, so op must not be used from here on.
    EXPECT_EQ(info->UserList.Count(), 1);
    EXPECT_EQ(prompts.Last(), "删除用户成功");
}
