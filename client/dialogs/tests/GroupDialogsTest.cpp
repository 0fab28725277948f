// The group, scene and tour dialogs over a stand-in service: what they send,
// the refusals, and that a retried OK stores nothing twice.

#include "client/dialogs/Unit_Form_Favorite_Add.h"
#include "client/dialogs/Unit_Form_Favorite_Update.h"
#include "client/dialogs/Unit_Form_PreviewGroup_Add.h"
#include "client/dialogs/Unit_Form_PreviewGroup_Play.h"
#include "client/dialogs/Unit_Form_PreviewGroup_Update.h"
#include "client/dialogs/Unit_Form_Scene_Add.h"
#include "client/dialogs/Unit_Form_Scene_Update.h"
#include "client/dialogs/tests/DialogsSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

using namespace Client;
using namespace ClientTest;

namespace {

// Returns null when no node matches. Choose then leaves the tree without a current item, and the
// Add click acts as if nothing were selected.
QTreeWidgetItem* Node(QTreeWidget* tree, int kind, const std::string& id) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (TMyTree::StateIndex(*it) == kind && TMyTree::NodeID(*it) == id) return *it;
    return nullptr;
}

class GroupDialogs : public ::testing::Test, public DialogFixture {
protected:
    void Choose(TForm_GroupEdit& dialog, int kind, const std::string& id) {
        dialog.RzTreeView1->setCurrentItem(Node(dialog.RzTreeView1, kind, id));
        dialog.RzButton_Add->click();
    }
    // Gives one value per record, request by request, so a single request with four records yields
    // four values. Retries add their values after those of the first attempt.
    std::vector<std::string> Sent(const std::string& funNo, const std::string& field) {
        std::vector<std::string> values;
        for (auto& request : Service.Requests(funNo))
            for (int rec = 1; rec <= request->pack.RecordCount(); ++rec)
                values.push_back(request->pack.FieldByName(rec, field).AsString());
        return values;
    }
};

TEST_F(GroupDialogs, EveryGroupDialogRefusesAnEmptyNameWithItsOwnText) {
    // The groups are put straight into the lists, without the service, so that the two update
    // dialogs have something to open and the request log stays empty.
    auto group = std::make_unique<TPreviewGroup>();
    group->PreviewGroupID = "G1";
    Info->PreviewGroupList.Append(std::move(group));
    auto favorite = std::make_unique<TFavorite>();
    favorite->PreviewGroupID = "F1";
    Info->FavoriteList.Append(std::move(favorite));
    TForm_PreviewGroup_Add cyclingAdd(*Info);
    TForm_PreviewGroup_Update cyclingUpdate(*Info);
    cyclingUpdate.SetGroup("G1");
    TForm_Favorite_Add customAdd(*Info);
    TForm_Favorite_Update customUpdate(*Info);
    customUpdate.SetGroup("F1");
    // All four dialogs share the base TForm_GroupEdit, so one loop can drive them while each case
    // keeps its own refusal text.
    struct Case {
        TForm_GroupEdit* dialog;
        const char* text;
    } cases[] = {{&cyclingAdd, "轮循组名不能为空"},
                 {&cyclingUpdate, "轮循组名不能为空"},
                 {&customAdd, "组名不能为空"},
                 {&customUpdate, "预览组名不能为空"}};
    for (const Case& c : cases) {
        c.dialog->show();
        // Some dialogs open with a name already filled in, so the field is emptied after show() to
        // reach the refusal.
        c.dialog->RzEdit_Name->clear();
        EXPECT_FALSE(ClickOK(*c.dialog));
        EXPECT_TRUE(Shown(c.text)) << c.text;
    }
    // The name is checked before anything is sent: four refused clicks leave no request at all.
    EXPECT_TRUE(Service.Requests().empty());
}

TEST_F(GroupDialogs, ANewCyclingGroupIsStoredOnceEvenWhenItsChannelsNeedASecondOK) {
    // The group itself is accepted as G9 but its channels are refused. The first OK therefore
    // fails halfway, with the group already stored under its new ID.
    Answer("TPreviewGroup.Add", 1, "PreviewGroupID", "G9");
    Answer("TPreviewGroup.UpdateItems", 5);
    TForm_PreviewGroup_Add dialog(*Info);
    dialog.show();
    EXPECT_EQ(dialog.RzEdit_Name->text(), QString::fromUtf8("新建轮循组1"));
    // Entry 4 is the five-minute choice: it is sent as 300 seconds and reads 5分钟 when the group is
    // opened again.
    dialog.RzComboBox1->setCurrentIndex(4);
    Choose(dialog, TMyTree::ChannelNode, "C23");
    // Choosing a recorder adds its channels after those already chosen. C23 stays first, followed
    // by C11, C12 and C13.
    Choose(dialog, TMyTree::HostNode, "H1");
    EXPECT_FALSE(ClickOK(dialog));
    EXPECT_TRUE(Shown("新增通道失败"));

    Answer("TPreviewGroup.UpdateItems", 1);
    // The second OK must remember G9 from the first. It sends an Update for that ID instead of
    // another Add, which would leave two groups at the service.
    ASSERT_TRUE(ClickOK(dialog));
    EXPECT_EQ(Service.Requests("TPreviewGroup.Add").size(), 1u);
    ASSERT_EQ(Service.Requests("TPreviewGroup.Update").size(), 1u);
    EXPECT_EQ(Sent("TPreviewGroup.Add", "Intervals"), std::vector<std::string>{"300"});
    EXPECT_EQ(Sent("TPreviewGroup.Update", "PreviewGroupID"), std::vector<std::string>{"G9"});
    EXPECT_EQ(Info->PreviewGroupList.Count(), 1);
    // In the order chosen; the locked channel of the recorder is never taken.
    std::vector<std::string> channels = {"C23", "C11", "C12", "C13"};
    EXPECT_EQ(dialog.ChosenChannels(), channels);
    // Four channels were chosen and two attempts made. A count of four shows that the failed
    // attempt left no extra items behind.
    EXPECT_EQ(Info->PreviewGroupItemList.Count(), 4);

    // Opened for editing, it shows what was stored.
    TForm_PreviewGroup_Update update(*Info);
    update.SetGroup("G9");
    update.show();
    EXPECT_EQ(update.RzComboBox1->currentText(), QString::fromUtf8("5分钟"));
    EXPECT_EQ(update.ChosenChannels(), channels);
}

TEST_F(GroupDialogs, ChoosingChannelsSkipsRepeatsAndSaysWhatIsMissing) {
    TForm_Favorite_Add dialog(*Info);
    dialog.show();
    // Clears the current item so that the Add click has neither a channel nor a recorder to take.
    dialog.RzTreeView1->setCurrentItem(nullptr);
    dialog.RzButton_Add->click();
    EXPECT_TRUE(Shown("请选择一个通道或主机"));
    Choose(dialog, TMyTree::HostNode, "H2");
    // The second choice of H2 finds its four channels already present and adds none. The branch
    // adds none either, although H1 lies under it, so the count stays at 4 and no pop-up appears.
    Choose(dialog, TMyTree::HostNode, "H2");
    Choose(dialog, TMyTree::BranchNode, "B1");
    EXPECT_EQ(dialog.ChosenChannels().size(), 4u);
    EXPECT_TRUE(TakePopups().empty());
    dialog.RzTreeView2->setCurrentItem(nullptr);
    dialog.RzButton_Del->click();
    EXPECT_TRUE(Shown("请选择一个通道"));
    // The first entry is C21, the first channel of H2; removing it keeps the order of the other
    // three.
    dialog.RzTreeView2->setCurrentItem(dialog.RzTreeView2->topLevelItem(0));
    dialog.RzButton_Del->click();
    EXPECT_EQ(dialog.ChosenChannels(), (std::vector<std::string>{"C22", "C23", "C24"}));
}

TEST_F(GroupDialogs, AnEditedCustomGroupKeepsItsIdAndCodeAndReportsFailuresAsChanges) {
    auto favorite = std::make_unique<TFavorite>();
    favorite->PreviewGroupID = "F1";
    favorite->PreviewGroupName = "常看";
    favorite->Code = "owner";
    Info->FavoriteList.Append(std::move(favorite));
    // C14 was locked after it joined: it is neither shown nor saved again.
    for (const char* channel : {"C14", "C21"})
        Info->FavoriteItemList.Append(std::make_unique<TFavoriteItem>(TFavoriteItem{"F1", channel, true}));
    // Only the channel step is made to fail. The name change has gone through by then, which is
    // why the list holds 常看2 although the dialog reports a failure and stays open.
    Answer("TPreviewGroup.UpdateItems", 5);
    TForm_Favorite_Update dialog(*Info);
    dialog.SetGroup("F1");
    dialog.show();
    EXPECT_EQ(dialog.RzEdit_Name->text(), QString::fromUtf8("常看"));
    EXPECT_EQ(dialog.ChosenChannels(), std::vector<std::string>{"C21"});
    dialog.RzEdit_Name->setText(QString::fromUtf8("常看2"));
    EXPECT_FALSE(ClickOK(dialog));
    EXPECT_TRUE(Shown("修改失败"));
    // The dialog shows no code to the operator, yet the stored value has to be sent back, or the
    // edit would lose it.
    EXPECT_EQ(Sent("TPreviewGroup.Update", "Code"), std::vector<std::string>{"owner"});
    EXPECT_EQ(Info->FavoriteList.FindByID("F1")->PreviewGroupName, "常看2");
    EXPECT_TRUE(Service.Requests("TPreviewGroup.Add").empty());
    // C14 was never among the chosen channels, so saving sends C21 alone.
    EXPECT_EQ(Sent("TPreviewGroup.UpdateItems", "ChannelID"), std::vector<std::string>{"C21"});
}

TEST_F(GroupDialogs, ASceneHoldsThePlayingAndCyclingPanesAndIsStoredOnce) {
    auto group = std::make_unique<TPreviewGroup>();
    group->PreviewGroupID = "G1";
    Info->PreviewGroupList.Append(std::move(group));
    TPaneLayoutView panes;
    // Four panes, of which pane 1 stays idle. The gap shows whether pane positions are kept or the
    // busy panes are renumbered.
    panes.Panes.resize(4);
    panes.Panes[0].Playing = true;
    panes.Panes[0].ChannelID = "C11";
    panes.Panes[2].Playing = true;
    panes.Panes[2].ChannelID = "C22";
    panes.Panes[3].InTour = true;
    panes.Panes[3].TourGroupID = "G1";
    Answer("TScene.Add", 1, "SceneID", "S5");
    // As with a cycling group, the scene is accepted and its contents refused, so the second OK
    // has to go on with S5 instead of adding a scene.
    Answer("TScene.UpdateItems", 5);
    TForm_Scene_Add dialog(*Info, panes);
    dialog.show();
    EXPECT_EQ(dialog.RzEdit_Name->text(), QString::fromUtf8("新建场景1"));
    EXPECT_FALSE(ClickOK(dialog));
    EXPECT_TRUE(Shown("新增通道失败"));
    Answer("TScene.UpdateItems", 1);
    ASSERT_TRUE(ClickOK(dialog));
    EXPECT_EQ(Service.Requests("TScene.Add").size(), 1u);
    // The mode sent is 4, the number of panes in the layout, including the idle one, and not the 3
    // panes that hold something.
    EXPECT_EQ(Sent("TScene.Add", "WindowsMode"), std::vector<std::string>{"4"});
    // Takes the latest request, the one from the OK that succeeded; the refused attempt comes
    // before it.
    auto last = Service.Requests("TScene.UpdateItems").back();
    ASSERT_EQ(last->pack.RecordCount(), 3);
    // Each row is pane index, object and kind. Indexes count from 0 and skip the idle pane, giving
    // 0, 2 and 3. Kind 0 goes with a channel ID and kind 1 with a preview group ID.
    const char* expected[3][3] = {{"0", "C11", "0"}, {"2", "C22", "0"}, {"3", "G1", "1"}};
    for (int rec = 1; rec <= 3; ++rec) {
        EXPECT_EQ(last->pack.FieldByName(rec, "WindowsIndex").AsString(), expected[rec - 1][0]);
        EXPECT_EQ(last->pack.FieldByName(rec, "ObjectID").AsString(), expected[rec - 1][1]);
        EXPECT_EQ(last->pack.FieldByName(rec, "ObjectKind").AsString(), expected[rec - 1][2]);
    }
    EXPECT_EQ(Info->SceneList.Count(), 1);
}

TEST_F(GroupDialogs, ASceneIsRenamedOnlyWithANewName) {
    auto scene = std::make_unique<TScene>();
    scene->SceneID = "S1";
    scene->SceneName = "早班";
    scene->WindowsMode = 4;
    Info->SceneList.Append(std::move(scene));
    TForm_Scene_Update dialog(*Info, "S1");
    dialog.show();
    // The old name appears in RzEdit1, while the new one is typed into RzEdit_Name. That field
    // starts empty, so pressing OK at once is refused.
    EXPECT_EQ(dialog.RzEdit1->text(), QString::fromUtf8("早班"));
    EXPECT_FALSE(ClickOK(dialog));
    EXPECT_TRUE(Shown("场景名不能为空"));
    // A refusal from the service keeps the dialog open with the typed name, so the next OK can
    // succeed without typing it again.
    Answer("TScene.Update", 5);
    dialog.RzEdit_Name->setText(QString::fromUtf8("晚班"));
    EXPECT_FALSE(ClickOK(dialog));
    EXPECT_TRUE(Shown("修改失败"));
    Answer("TScene.Update", 1);
    ASSERT_TRUE(ClickOK(dialog));
    EXPECT_EQ(Info->SceneList.FindByID("S1")->SceneName, "晚班");
    // Renaming must carry the layout along: the mode is still 4, as it was before the edit.
    EXPECT_EQ(Sent("TScene.Update", "WindowsMode").back(), "4");
}

TEST_F(GroupDialogs, OnlyIdlePanesCanBeChosenForATour) {
    TPaneLayoutView panes;
    panes.Area = QSize(800, 600);
    panes.Panes.resize(4);
    // Lays the panes out two by two: pane 3 gets x = 400 and y = 300, the lower right quarter of
    // 800 x 600.
    for (int i = 0; i < 4; ++i) panes.Panes[size_t(i)].Bounds = QRect((i % 2) * 400, (i / 2) * 300, 400, 300);
    panes.Panes[1].Playing = true;
    panes.Panes[1].ChannelID = "C11";
    TForm_PreviewGroup_Play dialog(*Info, panes);
    dialog.show();
    // The plan is drawn smaller, with a separate scale for each axis. Width 400 becomes 144 and
    // height 300 becomes 84, so the whole area measures 288 x 168.
    EXPECT_EQ(dialog.Pane(3)->geometry(), QRect(144, 84, 144, 84));
    EXPECT_EQ(dialog.Pane(1)->text(), QString::fromUtf8("通道11"));
    EXPECT_FALSE(ClickOK(dialog));
    EXPECT_TRUE(Shown("请选择窗口"));
    // Pane 1 is playing C11, so the click is refused and the pane never enters the choice.
    dialog.Pane(1)->click();
    EXPECT_TRUE(Shown("此窗口已被占用"));
    // A click toggles a pane. Pane 2 is clicked twice and returns to idle, which leaves panes 0
    // and 3.
    for (int i : {0, 2, 3, 2}) dialog.Pane(i)->click();
    EXPECT_EQ(dialog.PaneColor(2), TForm_PreviewGroup_Play::kIdle);
    ASSERT_TRUE(ClickOK(dialog));
    EXPECT_EQ(dialog.Chosen, (std::vector<int>{0, 3}));
}

}  // namespace
