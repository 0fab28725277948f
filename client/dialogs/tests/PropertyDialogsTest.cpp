// The property dialogs' fallbacks and the manual alarm dialog's choices and
// text limit.

#include "client/core/Unit_Handler_RTVPlay.h"
#include "client/dialogs/Unit_Form_AlarmKind.h"
#include "client/dialogs/Unit_Form_RealPlay_Attribute.h"
#include "client/dialogs/Unit_Form_RealPlay_RemoteHostAttribute.h"
#include "client/dialogs/tests/DialogsSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace Client;
using namespace ClientTest;

namespace {

class PropertyDialogs : public ::testing::Test, public DialogFixture {};

TEST_F(PropertyDialogs, APaneShowsItsChannelAndFallsBackWhereTheListsDoNotKnow) {
    // The entry carries device kind 7, the kind both fixture recorders have, so resolution 2 can
    // be resolved for H1.
    auto resolution = std::make_unique<TResolution>();
    resolution->DeviceID = "7";
    resolution->ResolutionID = "2";
    resolution->ResolutionName = "D1";
    Info->ResolutionList.Append(std::move(resolution));
    TRTVPlay play(*Info);
    play.HostID = "H1";
    play.ChannelID = "C12";
    play.Resolution = "2";
    play.Recording = true;
    struct Case {
        const char* branch;
        const char* resolution;
        const char* expectBranch;
        // The first case is known to both lists. In the second, neither B0 nor 9 exists, so the
        // branch falls back to 根目录 and the resolution to 未知.
        const char* expectResolution;
    } cases[] = {{"B1", "2", "东区", "D1"}, {"B0", "9", "根目录", "未知"}};
    for (const Case& c : cases) {
        // FindByID gives the stored record itself, so the change is visible to the dialog created
        // just below it.
        Info->RemoteHostList.FindByID("H1")->BranchID = c.branch;
        play.Resolution = c.resolution;
        TForm_RealPlay_Attribute dialog(*Info, play);
        dialog.show();
        EXPECT_EQ(dialog.RzLabel_Channel->text(), QString::fromUtf8("通道12"));
        EXPECT_EQ(dialog.RzLabel_Host->text(), QString::fromUtf8("大门"));
        // Despite the label's name, this is the number of the channel on its recorder: C12 is
        // channel 2 of H1.
        EXPECT_EQ(dialog.RzLabel_RemoteHostIndex->text(), "2");
        EXPECT_EQ(dialog.RzLabel_Record->text(), QString::fromUtf8("是"));
        // The test never sets an alarm on the pane, so this checks the starting state, while the
        // recording flag was set above.
        EXPECT_EQ(dialog.RzLabel_Alarm->text(), QString::fromUtf8("否"));
        EXPECT_EQ(dialog.RzLabel_Branch->text(), QString::fromUtf8(c.expectBranch));
        EXPECT_EQ(dialog.RzLabel_CodeModel->text(), QString::fromUtf8(c.expectResolution));
    }
}

TEST_F(PropertyDialogs, ARecorderShowsItsStateAndADashForAnUnknownBranch) {
    TRemoteHost* host = Info->RemoteHostList.FindByID("H2");
    host->BranchID = "B0";
    host->MaintainStatus = 0;
    host->IdentifyCode = "WH-02";
    TForm_RealPlay_RemoteHostAttribute offline(*Info, "H2");
    offline.show();
    // An unknown branch shows a dash here, unlike the pane dialog, which shows 根目录 for the same
    // B0.
    EXPECT_EQ(offline.RzLabel_Branch->text(), "-");
    EXPECT_EQ(offline.RzLabel_State->text(), QString::fromUtf8("不在线"));
    EXPECT_EQ(offline.RzLabel_Code->text(), "WH-02");
    EXPECT_EQ(offline.RzLabel_ChannelCount->text(), "4");
    // The offline dialog has already been checked, so the same record can be switched to online
    // for a second dialog.
    host->MaintainStatus = 1;
    host->BranchID = "B1";
    TForm_RealPlay_RemoteHostAttribute online(*Info, "H2");
    online.show();
    EXPECT_EQ(online.RzLabel_Branch->text(), QString::fromUtf8("东区"));
    EXPECT_EQ(online.RzLabel_State->text(), QString::fromUtf8("在线"));
}

TEST_F(PropertyDialogs, TheManualAlarmOffersTheKindsManualKindsAndLimitsItsText) {
    // Only K1 and K4 have both device kind 7 and type 1. K2 fails on the type and K3 on the device
    // kind, so each filter is tested separately.
    const struct {
        const char* device;
        int type;
        const char* id;
        const char* name;
    } kinds[] = {
        {"7", 1, "K1", "手动报警"}, {"7", 0, "K2", "移动侦测"}, {"8", 1, "K3", "别家报警"}, {"7", 1, "K4", "求助"}};
    for (const auto& k : kinds) {
        auto kind = std::make_unique<TAlarmKind>();
        kind->DeviceID = k.device;
        kind->AlarmKindType = k.type;
        kind->AlarmKindID = k.id;
        kind->AlarmKindName = k.name;
        Info->AlarmKindList.Append(std::move(kind));
    }
    TForm_AlarmKind dialog(*Info);
    // Set after construction and before show(), so the constructor cannot fill the list: it does
    // not know the device kind yet.
    dialog.DeviceID = "7";
    dialog.show();
    ASSERT_EQ(dialog.RzComboBox_AlarmKind->count(), 2);
    EXPECT_EQ(dialog.RzComboBox_AlarmKind->currentText(), QString::fromUtf8("手动报警"));
    // The index counts within the filtered list: entry 1 is K4, although K4 is the fourth of all
    // kinds.
    dialog.RzComboBox_AlarmKind->setCurrentIndex(1);
    // 50 Chinese characters are 100 GB2312 bytes.
    QString fifty = QString::fromUtf8("警").repeated(50);
    // The extra letter makes 101 bytes in GB2312 and is refused, while exactly 100 passes below.
    // Counting characters would give 51 and let this text through.
    dialog.RzRichEdit_Commont->setPlainText(fifty + "x");
    EXPECT_FALSE(ClickOK(dialog));
    EXPECT_TRUE(Shown("报警内容太长，最多为100个字符"));
    dialog.RzRichEdit_Commont->setPlainText(fifty);
    ASSERT_TRUE(ClickOK(dialog));
    EXPECT_EQ(dialog.AlarmKindID, "K4");
    EXPECT_EQ(dialog.AlarmText, fifty.toStdString());

    TForm_AlarmKind none(*Info);
    // No kind belongs to device 9, so the list stays empty and OK must be refused instead of
    // returning an empty kind.
    none.DeviceID = "9";
    none.show();
    EXPECT_EQ(none.RzComboBox_AlarmKind->count(), 0);
    EXPECT_FALSE(ClickOK(none));
    EXPECT_TRUE(Shown("请选择报警类型"));
}

}  // namespace
