// The administration pages against the real service: recorders found by a
// device search are added in one request; a day template with a bad period
// is refused and a good one stored; a record-server schedule for two
// channels is what the recording server gets for that weekday; an alarm
// task saved and copied to every channel is stored for each of them.

#include "client/admin/tests/AdminServiceFixture.h"
#include "client/core/tests/MirrorRows.h"

#include "client/admin/Unit_Form_Config_Alarm.h"
#include "client/admin/Unit_Form_Config_Host_Search.h"
#include "client/admin/Unit_Form_Config_Record_Server.h"
#include "client/admin/Unit_Form_CopyAlarmTask.h"
#include "client/admin/Unit_Form_Template.h"
#include "client/admin/Unit_Form_WeekList.h"
#include "client/widgets/Unit_Form_CheckGrid.h"
#include "client/widgets/Unit_Handler_MyTree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <set>

using namespace Client;
using namespace ClientTest;
using namespace AdminTest;
using Client::Lib::TZorvikPack;

namespace {

// Runs the pages against the real service. What a page saves is read back through a fresh list or
// a separate request, so a test does not merely see the page's own local copy.
class ScheduleServiceTest : public ServiceFixture {
protected:
    void SetUp() override {
        // The base class must be set up first: the lines below already use info to load data from
        // the service.
        ServiceFixture::SetUp();
        branch = FirstBranch();
        // Both template lists are loaded here, because the schedule tests name templates by ID and
        // the pages look them up in these lists.
        ASSERT_EQ(info->RecordTemplateList.RetrieveRecordTemplates(), 1);
        ASSERT_EQ(info->AlarmTemplateList.RetrieveAlarmTemplates(), 1);
    }
    // Adds two recorders of four channels through the device search.
    void AddFoundRecorders() {
        TForm_Config_Host_Search search(*info, branch);
        search.WaitLimitMs = 2000;
        // Takes the place of the device control: it fills the list of found devices with three
        // recorders and reports success.
        search.CallControl = [&](const std::string&, const std::string&, const std::string&) {
            info->FoundHostList.Clear();
            for (const char* ip : {"10.0.0.21", "10.0.0.22", "10.0.0.23"}) {
                auto found = std::make_unique<TRemoteHost>();
                found->RemoteIP = ip;
                found->RemotePort = 8000;
                found->ChannelCount = 2;
                found->SerialNumber = std::string("SN") + ip;
                info->FoundHostList.Append(std::move(found));
            }
            // The message is posted only after the list is complete, since it is what tells the
            // dialog to read the list.
            info->Windows.Post(TWindowTargets::SearchHost, WM_SEARCHHOST, 0, 0);
            return 1;
        };
        search.RzButton_SearchClick();
        ASSERT_EQ(search.ctGrid1->rowCount(), 3);
        search.ctGrid1->ToggleCell(0, 0);
        search.ctGrid1->ToggleCell(2, 0);
        search.RzButton_AddClick();
        // A failed ASSERT leaves only this helper, not the test that called it. The tests
        // therefore check what was added once more.
        ASSERT_EQ(prompts.Last(), "操作成功");
    }
    // Looks in the local lists, not in the service, and gives an empty result for an address that
    // is not there. A caller must have loaded the channels before.
    std::vector<std::string> ChannelsOf(const std::string& ip) {
        std::vector<std::string> ids;
        const TRemoteHost* host =
            info->RemoteHostList.FindFirst([&](const TRemoteHost& h) { return h.RemoteIP == ip; });
        if (!host) return ids;
        info->RemoteChannelList.ForEach([&](TRemoteChannel& c) {
            if (c.RemoteHostID == host->RemoteHostID) ids.push_back(c.ChannelID);
        });
        return ids;
    }

    std::string branch;
};

TEST_F(ScheduleServiceTest, SearchAddsTheChosenRecordersInOneRequest) {
    AddFoundRecorders();
    // A new list is filled from the service, so the names found are those really stored. Each name
    // is the last part of the address, as in 21 for 10.0.0.21.
    TRemoteHostList stored(*info);
    ASSERT_EQ(stored.Retrieve(), 1);
    std::set<std::string> names;
    stored.ForEach([&](TRemoteHost& h) { names.insert(h.RemoteHostName + "@" + h.RemoteIP); });
    EXPECT_EQ(names, (std::set<std::string>{"21@10.0.0.21", "23@10.0.0.23"}));
    EXPECT_EQ(ChannelsOf("10.0.0.23").size(), 2u);
}

TEST_F(ScheduleServiceTest, TemplateWithBadPeriodIsRefusedAndAGoodOneStored) {
    TForm_Template editor(*info, TForm_Template::RecordTemplates);
    // Item 2 is the template with ID 3, the one read back at the end.
    editor.RzTreeView_Templet->setCurrentItem(editor.RzTreeView_Templet->topLevelItem(2));
    editor.RzTreeView_TempletClick();
    for (int n : {0, 1}) {
        editor.RzCheckBox_Time[size_t(n)]->setChecked(true);
        editor.RzCheckBox_TimeClick(n);
    }
    // In each period the first box is the starting hour, the second the starting minute and the
    // third the ending hour. 09:00-11:00 and 10:00-12:00 share an hour, so the save is refused.
    editor.RzSpinEdit[0][0]->setValue(9);
    editor.RzSpinEdit[0][2]->setValue(11);
    editor.RzSpinEdit[1][0]->setValue(10);
    editor.RzSpinEdit[1][2]->setValue(12);
    editor.RzBitBtn1Click();
    EXPECT_EQ(prompts.Last(), "时间有交叉，请重新设定");

    // 08:00-12:00 and 12:00-18:00 only touch at noon, which does not count as an overlap. They are
    // stored as "08001200" and "12001800".
    editor.RzSpinEdit[0][0]->setValue(8);
    editor.RzSpinEdit[0][2]->setValue(12);
    editor.RzSpinEdit[1][0]->setValue(12);
    editor.RzSpinEdit[1][2]->setValue(18);
    // Hours and minutes read with two digits.
    EXPECT_EQ(editor.RzSpinEdit[0][0]->text(), "08");
    EXPECT_EQ(editor.RzSpinEdit[0][1]->text(), "00");
    editor.RzEdit_Name->setText(QString::fromUtf8("白天"));
    editor.RzBitBtn1Click();
    EXPECT_EQ(prompts.Last(), "保存成功");

    TTemplateList stored(*info);
    ASSERT_EQ(stored.RetrieveRecordTemplates(), 1);
    const TTemplate* back = stored.FindByID("3");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->TemplateName, "白天");
    EXPECT_EQ(back->TaskStr1, "08001200");
    EXPECT_EQ(back->TaskStr2, "12001800");
}

TEST_F(ScheduleServiceTest, RecordServerScheduleReachesTheRecordingServer) {
    TSoftServer* server = AddRecordingServer();
    ASSERT_NE(server, nullptr);
    ASSERT_EQ(info->RemoteHostList.Add(NewBoundRecorder(branch, "10.0.0.30", 3, server->SoftServerID)), 1);
    // The channels are fetched after the recorder was added, because ChannelsOf reads only the
    // local list.
    ASSERT_EQ(info->RemoteChannelList.Retrieve(), 1);
    const std::vector<std::string> channels = ChannelsOf("10.0.0.30");
    ASSERT_EQ(channels.size(), 3u);

    TForm_Config_Record_Server page(*info);
    page.show();
    ASSERT_EQ(page.ctGrid_SoftServer->rowCount(), 1);
    TMyTree finder(*info);
    finder.TreeView = page.RzCheckTree_Remote;
    // The first and third channels are checked. The second stays out, so it must not appear in the
    // server's answer.
    for (size_t i : {0u, 2u}) finder.FindChannelNode(channels[i])->setCheckState(0, Qt::Checked);
    // Wednesday records all day, every other day not at all.
    page.WeekList->ShowSchedule({"1", "1", "2", "1", "1", "1", "1"});
    page.RzBmpButton_OKClick();
    ASSERT_EQ(prompts.Last(), "设置成功");

    // Asks the service for one weekday's tasks of this recording server. The pack is both question
    // and answer: after SendRequest its records are the tasks. EXPECT is used here because ASSERT
    // cannot be used in a function that returns a value.
    auto vodTasks = [&](int weekIndex) {
        TZorvikPack ask;
        ask.SetFunNo("TTask.GetVodTask");
        ask.SetFieldValue(1, "Kind", "0");
        ask.SetFieldValue(1, "VODServerID", server->SoftServerID);
        ask.SetFieldAsInteger(1, "WeekIndex", weekIndex);
        ask.SetFieldValue(1, "StoreType", "1");
        std::set<std::string> ids;
        EXPECT_TRUE(info->SendRequest(ask));
        EXPECT_EQ(ask.ErrNo(), 1) << ask.ErrMsg();
        for (int rec = 1; rec <= ask.RecordCount(); ++rec) {
            std::string id = ask.FieldByName(rec, "ChannelID").AsString();
            ids.insert(id);
        }
        return ids;
    };
    // Weekday 3 is Wednesday, the only day given template 2. Thursday has template 1, which holds
    // no recording time, and so gets no channel.
    EXPECT_EQ(vodTasks(3), (std::set<std::string>{channels[0], channels[2]}));
    EXPECT_TRUE(vodTasks(4).empty());
}

TEST_F(ScheduleServiceTest, AlarmTaskSavedAndCopiedToEveryChannel) {
    AddFoundRecorders();
    // Two channel alarm kinds are placed in the local list for model 1, so that the page has kinds
    // to offer.
    MirrorAlarmKind(*info, "1", "1", 1, "移动侦测");
    MirrorAlarmKind(*info, "1", "2", 1, "视频丢失");
    std::vector<std::string> channels = ChannelsOf("10.0.0.21");
    for (const std::string& c : ChannelsOf("10.0.0.23")) channels.push_back(c);
    ASSERT_EQ(channels.size(), 4u);

    TForm_Config_Alarm page(*info);
    page.show();
    TMyTree finder(*info);
    finder.TreeView = page.RzTreeView_Remote;
    // Making the channel the current item is enough for the page to fill its alarm kind box, as
    // the count below shows.
    page.RzTreeView_Remote->setCurrentItem(finder.FindChannelNode(channels[0]));
    ASSERT_EQ(page.RzComboBox_AlarmKind->count(), 2);
    page.RzCheckBox_IsRecord->setChecked(true);
    page.RzSpinEdit_Record->setValue(20);
    page.WeekList->ShowSchedule({"2", "2", "2", "2", "2", "2", "2"});
    page.RzBmpButton_SaveClick();
    ASSERT_EQ(prompts.Last(), "设置成功");

    // The copy dialog blocks inside RzComboBox_Channel_CopyCloseUp. The click is queued beforehand
    // and runs in the dialog's own event loop; queued after the call it would come too late.
    QTimer::singleShot(0, [&] { page.CopyDialog()->OKClick(); });
    page.RzComboBox_Channel_Copy->setCurrentIndex(TForm_Config_Alarm::AllTargets);
    page.RzComboBox_Channel_CopyCloseUp();
    ASSERT_EQ(prompts.Last(), "设置成功");

    TAlarmTaskList stored(*info);
    ASSERT_EQ(stored.Retrieve(), 1);
    // Only one channel and one kind were saved by hand. The copy must give four channels times two
    // kinds, so eight tasks, all with the 20 minutes and template 2 of the first.
    for (const std::string& channel : channels)
        for (const char* kind : {"1", "2"}) {
            const TAlarmTask* task = stored.Find(1, channel, kind);
            ASSERT_NE(task, nullptr) << channel << "/" << kind;
            EXPECT_TRUE(task->IsVideo);
            EXPECT_EQ(task->VideoMinutes, 20);
            EXPECT_EQ(task->Time_Friday, "2");
        }
}

}  // namespace
