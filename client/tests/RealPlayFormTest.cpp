// The live-view window driven offscreen through its object names.

#include "LiveViewSupport.h"

#include "client/Unit_Form_RealPlay.h"
#include "client/Unit_Handler_RTVContext.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Client;
using namespace ClientTest;

namespace {

// Builds the live-view window over the fixture's data and operates it as a user would, finding
// widgets by object name. The branch is added and recorder H1 put under it before the window is
// created, so the tree has a branch, recorder and channel level. Tests then click or call the form
// and read the result from the panes or the tree.
class RealPlayFormTest : public ::testing::Test {
protected:
    RealPlayFormTest()
    {
        auto branch = std::make_unique<TBranch>();
        branch->BranchID = "B1";
        branch->BranchName = "浙江";
        f.Info->BranchList.Append(std::move(branch));
        f.Info->RemoteHostList.FindByID("H1")->BranchID = "B1";
        form = std::make_unique<TForm_RealPlay>(*f.Info);
        form->show();
    }
    // The window works on f.Info by reference, so it has to be destroyed while f still exists.
    ~RealPlayFormTest() override { form.reset(); }

    LiveFixture f;
    std::unique_ptr<TForm_RealPlay> form;
};

TEST_F(RealPlayFormTest, LayoutButtonsLayThePanesOut)
{
    // The number is part of the button's object name: layout 4 belongs to "Image_Screen4".
    for (int n : TRTVContextList::kLayouts) {
        auto* button = form->findChild<QToolButton*>(QString("Image_Screen%1").arg(n));
        ASSERT_NE(button, nullptr) << n;
        button->click();
        EXPECT_EQ(form->Panes().LayoutMode, n);
        auto* area = form->findChild<QWidget*>("RzPanel_RTV");
        // The expected rectangle is computed from the area's present size, so the test holds for
        // whatever size the window gets.
        QRect first = TRTVContextList::LayoutRects(n, area->width(), area->height())[0];
        EXPECT_EQ(form->Panes().Items(0)->Frame->geometry(), first) << n;
    }
}

TEST_F(RealPlayFormTest, TreeHoldsBranchRecorderAndChannelsAndPlaysANode)
{
    auto* tree = form->findChild<QTreeWidget*>("RzTreeView_Remote");
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* host = tree->topLevelItem(0)->child(0);
    ASSERT_EQ(host->childCount(), 4);
    form->SetLayout(4);
    // A node plays in the selected pane, so this choice decides that index 2 receives the channel.
    form->Panes().SelectPane(2);
    form->PlayNode(host->child(1));
    EXPECT_EQ(form->Panes().Items(2)->Play->ChannelID, "C2");
    // The tick is called by hand, before the label is read, so the test need not wait for a timer.
    form->SignalTick();
    EXPECT_EQ(form->Panes().Items(2)->NameLabel->text(), QString::fromUtf8("通道2"));
    // The close button of the tag bar stops it again.
    form->Panes().Items(2)->CloseButton->click();
    EXPECT_FALSE(form->Panes().Items(2)->Play->Playing);
}

TEST_F(RealPlayFormTest, SearchByInitialsSelectsTheNode)
{
    auto* search = form->findChild<QComboBox*>("RzComboBox_Search");
    ASSERT_NE(search, nullptr);
    // The initials of 通道 are t and d, so "td3" leaves just the third channel.
    EXPECT_EQ(form->Search("td3"), 1);
    EXPECT_EQ(search->itemText(0), QString::fromUtf8("通道3"));
    form->ChooseSearchItem(0);
    auto* tree = form->findChild<QTreeWidget*>("RzTreeView_Remote");
    EXPECT_EQ(tree->currentItem()->text(0), QString::fromUtf8("通道3"));
    EXPECT_TRUE(tree->currentItem()->parent()->isExpanded());
    // "zj" stands for 浙江, the branch, so branches are searched as well as channels.
    EXPECT_EQ(form->Search("zj"), 1);
}

}  // namespace
