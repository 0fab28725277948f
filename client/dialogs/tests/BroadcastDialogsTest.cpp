// The broadcast window: which recorders it takes, its refusals, and the
// member list and title that outlive a closing.

#include "client/core/Unit_Handler_Broadcast.h"
#include "client/dialogs/Unit_Form_Broadcast.h"
#include "client/dialogs/Unit_Form_ChatMessage.h"
#include "client/dialogs/Unit_Form_Talk.h"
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

class BroadcastDialogs : public ::testing::Test, public DialogFixture {
protected:
    // Matches on node kind and ID together, so the helper can pick out a recorder or a single
    // channel. An ID that is not in the tree changes nothing and raises no failure here.
    void Tick(TForm_Broadcast& window, int kind, const std::string& id, bool on = true) {
        for (QTreeWidgetItemIterator it(window.RzCheckTree_Remote); *it; ++it)
            if (TMyTree::StateIndex(*it) == kind && TMyTree::NodeID(*it) == id)
                (*it)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
    // Joins the four columns of a row with "|", so that one comparison covers the whole row and
    // the order of the rows.
    std::vector<std::string> Rows(TForm_Broadcast& window) {
        std::vector<std::string> rows;
        for (int i = 0; i < window.RzListView1->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = window.RzListView1->topLevelItem(i);
            rows.push_back((row->text(0) + "|" + row->text(1) + "|" + row->text(2) + "|" + row->text(3)).toStdString());
        }
        return rows;
    }
    // Built from the Info of the DialogFixture base, which exists before this member does. It
    // belongs to the fixture and not to the window, so a test can check membership apart from what
    // the window displays.
    TBroadcast broadcast{*Info};
};

TEST_F(BroadcastDialogs, OnlyTickedRecordersJoinAndASecondStartIsRefused) {
    TForm_Broadcast window(*Info, broadcast);
    window.show();
    window.RzBitBtn_Broadcast->click();
    EXPECT_TRUE(Shown("请选择主机"));
    // A ticked channel alone does not count as a recorder, so starting is refused with the same
    // text as with no tick at all.
    Tick(window, TMyTree::ChannelNode, "C21");
    window.RzBitBtn_Broadcast->click();
    EXPECT_TRUE(Shown("请选择主机"));
    // Adding while idle does nothing and says nothing.
    window.RzBitBtn_BroadcastAdd->click();
    // Shown() has already taken the earlier pop-ups, so any text found here could only come from
    // the Add click.
    EXPECT_TRUE(TakePopups().empty());

    Tick(window, TMyTree::HostNode, "H1");
    window.RzComboBox1->setCurrentIndex(1);
    window.RzBitBtn_Broadcast->click();
    EXPECT_TRUE(broadcast.Broadcasting());
    EXPECT_TRUE(broadcast.IsHostInBroadcast("H1"));
    EXPECT_FALSE(broadcast.IsHostInBroadcast("H2"));
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("广播(正在广播)"));
    EXPECT_EQ(Rows(window), std::vector<std::string>{"大门|10.0.0.1|8000|模拟设备"});
    // H1 is still ticked, so this refusal comes from the running broadcast and not from a missing
    // choice.
    window.RzBitBtn_Broadcast->click();
    EXPECT_TRUE(Shown("已在广播"));

    // Members already in are skipped; only members left: nothing to add.
    window.RzBitBtn_BroadcastAdd->click();
    EXPECT_TRUE(Shown("请选择主机"));
    // H1 keeps its tick beside H2. Two rows afterwards, not three, show that H1 was not added
    // again.
    Tick(window, TMyTree::HostNode, "H2");
    window.RzBitBtn_BroadcastAdd->click();
    EXPECT_EQ(Rows(window).size(), 2u);
    EXPECT_TRUE(broadcast.IsHostInBroadcast("H2"));

    // Closed and opened again: the members stay, the ticks are gone.
    window.hide();
    // The same window object is shown again, so members and ticks are both checked on reopening
    // rather than on a fresh window.
    window.show();
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("广播(正在广播)"));
    EXPECT_EQ(Rows(window).size(), 2u);
    for (QTreeWidgetItemIterator it(window.RzCheckTree_Remote); *it; ++it)
        EXPECT_EQ((*it)->checkState(0), Qt::Unchecked);

    // Removal works on the current row of the member list, not on the ticks in the tree, so
    // clearing that row must bring the refusal.
    window.RzListView1->setCurrentItem(nullptr);
    window.RzBitBtn_BroadcastDel->click();
    EXPECT_TRUE(Shown("请选择主机"));
    // Row 0 is H1 because it joined first; removing it leaves only the row of H2.
    window.RzListView1->setCurrentItem(window.RzListView1->topLevelItem(0));
    window.RzBitBtn_BroadcastDel->click();
    EXPECT_FALSE(broadcast.IsHostInBroadcast("H1"));
    EXPECT_EQ(Rows(window), std::vector<std::string>{"仓库|10.0.0.2|8000|模拟设备"});
    // H2 is still a member here, so stopping has to empty the list itself as well as reset the
    // title.
    window.RzBitBtn_BroadcastStop->click();
    EXPECT_FALSE(broadcast.Broadcasting());
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("广播"));
    EXPECT_TRUE(Rows(window).empty());
}

TEST_F(BroadcastDialogs, TalkAndChatReturnWhatWasChosen) {
    TForm_Talk talk;
    talk.show();
    talk.RzComboBox1->setCurrentIndex(1);
    ASSERT_TRUE(ClickOK(talk));
    EXPECT_EQ(talk.SamplingRate, 8000);
    TForm_ChatMessage chat;
    chat.show();
    chat.RzEdit_Str->setText(QString::fromUtf8("请注意东门"));
    ASSERT_TRUE(ClickOK(chat));
    EXPECT_EQ(chat.Text(), "请注意东门");
}

}  // namespace
