// The preset, cruise route and record-to-VOD dialogs: what reaches the
// service and the device, and that a pane without a stream saves nothing.

#include "client/core/Unit_Handler_RTVPlay.h"
#include "client/dialogs/Unit_Form_CruiseConfig.h"
#include "client/dialogs/Unit_Form_Preset_Add.h"
#include "client/dialogs/Unit_Form_RecordToVOD.h"
#include "client/dialogs/tests/DialogsSupport.h"
#include "client/lib/ZorvikPack.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace Client;
using namespace ClientTest;

namespace {

// One command as it would have gone to the device. Only the fields of the first record are kept.
struct Command {
    std::string cmd;
    std::map<std::string, std::string> fields;
};

class PtzDialogs : public ::testing::Test, public DialogFixture {
protected:
    PtzDialogs() : play(*Info) {
        // The call function is static, so it serves every TRTVPlay and not just the one of this
        // fixture. Commands are recorded here instead of reaching a device.
        TRTVPlay::SetCallFunction([this](const std::string&, const std::string& cmd, const std::string& text) {
            Lib::TZorvikPack pack;
            pack.LoadFromText(text);
            Command sent{cmd, {}};
            for (const std::string& field : pack.FieldDefs())
                sent.fields[field] = pack.FieldByName(1, field).AsString();
            commands.push_back(sent);
            return 1;
        });
        // Makes the pane look like one with a running stream. Tests that need a dead pane switch
        // Connected off again.
        play.Playing = true;
        play.Connected = true;
        play.DeviceType = "SIM";
        play.HostID = "H1";
        play.ChannelID = "C11";
        Info->Windows.Set(TWindowTargets::Main, &main);
    }
    // The call function holds this fixture and the window list holds main. Both must be released
    // before the members go, or a later command or message would reach destroyed objects.
    ~PtzDialogs() override {
        Info->Windows.Clear(TWindowTargets::Main, &main);
        TRTVPlay::SetCallFunction(nullptr);
    }
    // Adds a point and picks preset (0: none) in its row.
    void AddPoint(TForm_CruiseConfig& dialog, int preset) {
        dialog.RzButton_Add->click();
        int row = dialog.ctGrid_Cruise->rowCount() - 1;
        // Leaves the row as the Add button made it, without a preset.
        if (preset == 0) return;
        dialog.ctGrid_Cruise->setCurrentCell(row, 1);
        // The handlers are called directly because setting the current cell or index in code is
        // not a click and does not close the drop-down list.
        dialog.ctGrid_CruiseCellClick(row, 1);
        // Presets count from 1 and list entries from 0, so preset 5 is entry 4.
        dialog.RzComboBox1->setCurrentIndex(preset - 1);
        dialog.RzComboBox1CloseUp();
    }
    // Formats each cruise command as point:preset:route. In these tests state 3 clears a point and
    // state 2 writes one.
    std::vector<std::string> Points(const std::string& state) {
        std::vector<std::string> points;
        for (auto& c : commands)
            if (c.cmd == "RTV_PTZCruise" && c.fields["PTZState"] == state)
                points.push_back(c.fields["CruisePoint"] + ":" + c.fields["Preset"] + ":" + c.fields["CruiseRoute"]);
        return points;
    }
    bool Saved() {
        // The condition is never true, so this waits out the full time and lets queued messages
        // arrive. Without it, a false result could just mean that the message had not come yet.
        WaitFor([] { return false; }, 20);
        for (auto& m : main.Messages)
            if (m.text == "保存成功") return true;
        return false;
    }

    TRTVPlay play;
    MessageSink main;
    std::vector<Command> commands;
};

TEST_F(PtzDialogs, APresetNameReachesTheServiceOnlyWhenGiven) {
    TForm_Preset_Add dialog(*Info);
    dialog.ChannelID = "C11";
    dialog.PresetNumber = 7;
    // Without an initial name the field starts empty, so the first OK is refused before the
    // service is asked.
    dialog.InitialName = "";
    dialog.show();
    EXPECT_FALSE(ClickOK(dialog));
    EXPECT_TRUE(Shown("预置点名不能为空"));
    Answer("TPreset.Update", 5);
    dialog.RzEdit_Name->setText(QString::fromUtf8("门口"));
    EXPECT_FALSE(ClickOK(dialog));
    EXPECT_TRUE(Shown("保存失败"));
    Answer("TPreset.Update", 1);
    ASSERT_TRUE(ClickOK(dialog));
    EXPECT_EQ(dialog.SavedName, "门口");
    auto sent = Service.Requests("TPreset.Update").back();
    EXPECT_EQ(sent->pack.FieldByName(1, "ChannelID").AsString(), "C11");
    EXPECT_EQ(sent->pack.FieldByName(1, "PresetID").AsString(), "7");
    EXPECT_EQ(sent->pack.FieldByName(1, "PresetName").AsString(), "门口");
    // A successful save also enters the preset in the local list, so its name is known without
    // loading the list again.
    ASSERT_NE(Info->PresetList.Find("C11", 7), nullptr);
}

TEST_F(PtzDialogs, ARouteClearsSeventeenPointsThenWritesTheRowsWithAPreset) {
    auto named = std::make_unique<TPreset>();
    named->ChannelID = "C11";
    named->PresetID = 3;
    named->PresetName = "窗口";
    Info->PresetList.Append(std::move(named));
    TForm_CruiseConfig dialog(*Info, 1, play);
    dialog.show();
    // Entry 1 is preset 2, which has no stored name and gets a numbered one. Entry 2 is preset 3,
    // which shows its own name.
    EXPECT_EQ(dialog.RzComboBox1->itemText(1), QString::fromUtf8("预置点2"));
    EXPECT_EQ(dialog.RzComboBox1->itemText(2), QString::fromUtf8("窗口"));
    EXPECT_EQ(dialog.RzComboBox1->count(), 128);
    // Another route starts from an empty grid.
    AddPoint(dialog, 1);
    dialog.RzComboBox_Cruise->setCurrentIndex(3);
    dialog.RzComboBox_CruiseCloseUp();
    EXPECT_EQ(dialog.ctGrid_Cruise->rowCount(), 0);
    AddPoint(dialog, 5);
    // The middle row gets no preset. It is not written, but it keeps its number: the third row
    // goes out as point 2, not 1.
    AddPoint(dialog, 0);
    AddPoint(dialog, 9);
    dialog.ctGrid_Cruise->setCurrentCell(2, 2);
    dialog.ctGrid_CruiseCellClick(2, 2);
    // The value typed for the third row is taken over when the edit field is left, so the exit
    // handler has to run before saving.
    dialog.RzNumericEdit1->setValue(45);
    dialog.RzNumericEdit1Exit();
    dialog.RzButton_Save->click();
    std::vector<std::string> cleared;
    // Points 0 to 16 are all cleared with preset 0 on route 3, however few rows the grid has.
    // Points left from a longer route would otherwise remain.
    for (int k = 0; k < 17; ++k) cleared.push_back(std::to_string(k) + ":0:3");
    EXPECT_EQ(Points("3"), cleared);
    EXPECT_EQ(Points("2"), (std::vector<std::string>{"0:5:3", "2:9:3"}));
    // The last command sent is the write of the third row, so it carries the stay time set there.
    EXPECT_EQ(commands.back().fields["StayTime"], "45");
    EXPECT_EQ(commands.back().fields["PTZSpeed"], "5");
    EXPECT_TRUE(Saved());
}

TEST_F(PtzDialogs, RowsPastTheClearedPointsAreAllWritten) {
    TForm_CruiseConfig dialog(*Info, 0, play);
    dialog.show();
    // Nineteen rows give points 0 to 18, two more than the clearing covers. Points 17 and 18 are
    // written all the same, the last one with preset 19.
    for (int i = 0; i < 19; ++i) AddPoint(dialog, i + 1);
    dialog.RzButton_Save->click();
    auto written = Points("2");
    ASSERT_EQ(written.size(), 19u);
    EXPECT_EQ(written.back(), "18:19:0");
    EXPECT_EQ(Points("3").size(), 17u);
}

TEST_F(PtzDialogs, APaneWithoutAStreamSavesNoRouteAndSaysSo) {
    // Playing stays true, so this shows that a missing connection alone is enough to refuse the
    // save.
    play.Connected = false;
    TForm_CruiseConfig dialog(*Info, 0, play);
    dialog.show();
    AddPoint(dialog, 2);
    dialog.RzButton_Save->click();
    // Not even a clearing command may go out, since clearing without the later writes would leave
    // the route empty.
    EXPECT_TRUE(commands.empty());
    EXPECT_TRUE(Shown("通道未连接，巡航未保存"));
    EXPECT_FALSE(Saved());
}

TEST_F(PtzDialogs, RecordToVODReturnsTheMinutesAndTheKeyAsTyped) {
    TForm_RecordToVOD dialog;
    dialog.show();
    EXPECT_EQ(dialog.RzComboBox_RecordTime->currentText(), "10");
    dialog.RzComboBox_RecordTime->setCurrentText("90");
    dialog.RzEdit_KeyStr->setText(QString::fromUtf8("夜间"));
    ASSERT_TRUE(ClickOK(dialog));
    // The text of the list comes back as a number, so the dialog has converted 90 by the time OK
    // ends it.
    EXPECT_EQ(dialog.Minutes, 90);
    EXPECT_EQ(dialog.KeyStr, "夜间");
}

}  // namespace
