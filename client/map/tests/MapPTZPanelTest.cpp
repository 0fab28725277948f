// The map's control panel on the selected pane, with widgets never shown:
// what a press on the pad sends, the hot keys, presets, the
// picture sliders and the cruise routes, and the shared dialogs they open.

#include "client/map/tests/MapTestSupport.h"

#include "client/map/Unit_Handler_ContextList_Map.h"
#include "client/map/Unit_Handler_Context_Map.h"
#include "client/map/Unit_Handler_MapPTZPanel.h"
#include "client/widgets/Unit_Handler_PictureSliders.h"

#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace Client;
using namespace ClientTest;

namespace {

// The pad's sectors are the shared picture's (client/widgets); this panel's
// own part is that its centre, like a press off the ring, turns nothing.
TEST(MapPTZPad, CentreAndOffTheRingTurnNothing) {
    // The centre is (60, 60). The two points that turn lie 50 and about 49.5 pixels from it. (60,
    // 70) is only 10 away, inside the ring, while (115, 60) at 55 and the corner (0, 0) at about
    // 85 are beyond it.
    struct Case {
        int x, y, direction;
    } pads[] = {{110, 60, 3},
                {95, 95, 7},
                {60, 60, TMapPTZPanel::kPadNone},
                {60, 70, TMapPTZPanel::kPadNone},
                {0, 0, TMapPTZPanel::kPadNone},
                {115, 60, TMapPTZPanel::kPadNone}};
    for (const auto& c : pads) EXPECT_EQ(TMapPTZPanel::PadDirectionAt(c.x, c.y), c.direction) << c.x << "," << c.y;
}

// Puts real Qt widgets behind the panel, while the fixture base supplies the panes and records
// commands and messages. Bases are built before members, so info and panes exist by the time the
// panel's initializer uses them.
class MapPTZPanelTest : public ::testing::Test, public MapPanesFixture {
protected:
    MapPTZPanelTest() {
        for (QSlider*& slider : sliderWidgets) {
            slider = new QSlider(Qt::Horizontal, &page);
            slider->setRange(0, 100);
        }
        // The fifth slider is used twice: in this group, and by itself in SetWidgets.
        sliders = new TPictureSliders(
            {sliderWidgets[0], sliderWidgets[1], sliderWidgets[2], sliderWidgets[3], sliderWidgets[4]}, &page);
        cruise.setColumnCount(1);
        panel.SetWidgets({&pad, &presets, sliders, sliderWidgets[4], &cruise});
        // Fills the preset box and the route table, so it has to follow SetWidgets. The table
        // needs its column first, as the route names go into column 0.
        panel.FillLists();
    }

    QWidget page;
    QLabel pad;
    QComboBox presets;
    QSlider* sliderWidgets[5] = {};
    TPictureSliders* sliders = nullptr;
    QTableWidget cruise;
    TMapPrompts prompts = Prompts();
    // Declared last, so it is destroyed before the widgets it was given.
    TMapPTZPanel panel{*info, prompts, *panes};
};

TEST_F(MapPTZPanelTest, ListsHoldEveryPresetAndRouteNoneChosen) {
    EXPECT_EQ(presets.count(), TMapPTZPanel::kPresetCount);
    // With no entry chosen, the preset calls ask for one instead of acting on the first.
    EXPECT_EQ(presets.currentIndex(), -1);
    EXPECT_EQ(cruise.rowCount(), TMapPTZPanel::kCruiseCount);
    // Rows count from 0 and names from 1, so row 15 holds route 16.
    EXPECT_EQ(cruise.item(15, 0)->text(), QString::fromUtf8("巡航路径16"));
}

TEST_F(MapPTZPanelTest, AnIdlePaneIsSentNothing) {
    // This point is a valid direction, as the pad test shows, so it is the idle pane that keeps
    // the command back.
    panel.PadPress(110, 60);
    panel.PadRelease();
    EXPECT_EQ(panel.PadDirection, TMapPTZPanel::kPadNone);
    // The key still counts as handled when there is no stream to send it to.
    EXPECT_TRUE(panel.KeyDown(Qt::Key_Left, Qt::NoModifier));
    EXPECT_TRUE(panel.KeyDown(Qt::Key_P, Qt::AltModifier));
    panel.LensPress(0);
    panel.CruiseStop();
    EXPECT_TRUE(sent.empty());
}

TEST_F(MapPTZPanelTest, PadAndArrowsTurnAndStop) {
    PlayConnected(0, "C1");
    // The rim of the pad and its centre send nothing.
    panel.PadPress(60, 60);
    panel.PadRelease();
    EXPECT_EQ(Count("RTV_PTZTurn"), 0);
    panel.PadPress(95, 95);
    EXPECT_EQ(panel.PadDirection, 7);
    EXPECT_EQ(pad.toolTip(), "PTZ_RightDown");
    panel.PadRelease();
    EXPECT_EQ(panel.PadDirection, TMapPTZPanel::kPadNone);
    EXPECT_EQ(pad.toolTip(), "PTZ_Bc");
    // Start and stop go out under the same command name, so one press and release count as two.
    EXPECT_EQ(Count("RTV_PTZTurn"), 2);
    // Shift does not keep an arrow from turning. This pair brings the total to four.
    panel.KeyDown(Qt::Key_Up, Qt::ShiftModifier);
    panel.KeyUp(Qt::Key_Up);
    EXPECT_EQ(Count("RTV_PTZTurn"), 4);
    EXPECT_FALSE(panel.KeyUp(Qt::Key_A));
}

TEST_F(MapPTZPanelTest, AltKeysActOnThePlayingPane) {
    TRTVContext_Map* pane = PlayConnected(0, "C1");
    // Neither the letter without Alt nor an unassigned letter with Alt is handled.
    EXPECT_FALSE(panel.KeyDown(Qt::Key_P, Qt::NoModifier));
    EXPECT_FALSE(panel.KeyDown(Qt::Key_X, Qt::AltModifier));
    panel.KeyDown(Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(Count("RTV_Picture"), 1);
    // Alt+C stops the stream but leaves the background hidden.
    panel.KeyDown(Qt::Key_C, Qt::AltModifier);
    EXPECT_FALSE(pane->Play->Playing);
    EXPECT_TRUE(pane->BackImage->isHidden());
}

TEST_F(MapPTZPanelTest, HotKeysOnlyWhileEnabledAndHeldArrowsTurnOnce) {
    PlayConnected(0, "C1");
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    // The last argument marks the event as a key repeat. HotKey has to accept it without sending
    // another start, so the three events give two commands.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier, QString(), true);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier);
    info->IniFile.HotKey_IsEnable = false;
    EXPECT_FALSE(panel.HotKey(&press));
    info->IniFile.HotKey_IsEnable = true;
    EXPECT_TRUE(panel.HotKey(&press));
    EXPECT_TRUE(panel.HotKey(&repeat));
    EXPECT_TRUE(panel.HotKey(&release));
    EXPECT_EQ(Count("RTV_PTZTurn"), 2);

    // The repeat as presses the client did not mark, and as a release and
    // press pair of one time: still one start and one stop.
    const struct {
        QEvent::Type type;
        uint64_t ms;
    } held[] = {{QEvent::KeyPress, 100},
                {QEvent::KeyPress, 760},
                {QEvent::KeyRelease, 800},
                {QEvent::KeyPress, 800},
                {QEvent::KeyRelease, 2500}};
    // The press at 100 sends a start, and the one at 760 is a repeat because no release came
    // between. The release and press at 800 cancel out. The release at 2500 has to wait, since a
    // press of the same time could still follow, which leaves the count at 2 + 1 = 3.
    for (const auto& step : held) {
        QKeyEvent key(step.type, Qt::Key_Left, Qt::NoModifier);
        key.setTimestamp(step.ms);
        panel.HotKey(&key);
    }
    EXPECT_EQ(Count("RTV_PTZTurn"), 3);
    // Ends the wait for a matching press, so the stop goes out now.
    panel.Held().Settle();
    EXPECT_EQ(Count("RTV_PTZTurn"), 4);
}

TEST_F(MapPTZPanelTest, PresetsNeedAChosenItemAndAStream) {
    std::vector<std::string> opened;
    // Takes the place of running a dialog: it notes which one was opened, fills in the name where
    // there is such a field and clicks OK. A dialog without an RzBmpButton_OK would crash here.
    runDialog = [&](QDialog& dialog) {
        opened.push_back(dialog.objectName().toStdString());
        if (auto* name = dialog.findChild<QLineEdit*>("RzEdit_Name")) name->setText(QString::fromUtf8("门口"));
        dialog.findChild<QPushButton*>("RzBmpButton_OK")->click();
        return dialog.result() == QDialog::Accepted;
    };
    TRTVContext_Map* pane = PlayConnected(0, "C1");
    for (void (TMapPTZPanel::*call)() :
         {&TMapPTZPanel::PresetGoto, &TMapPTZPanel::PresetDelete, &TMapPTZPanel::PresetAdd}) {
        // Cleared in each round, so the message checked comes from this call and not from the one
        // before.
        notes.clear();
        (panel.*call)();
        ASSERT_FALSE(notes.empty());
        EXPECT_EQ(notes.back(), TMapPTZPanel::kChoosePreset);
    }
    presets.setCurrentIndex(4);
    panel.PresetGoto();
    panel.PresetDelete();
    // Going to a preset and deleting one send one command each. The third, expected further down,
    // comes from adding.
    EXPECT_EQ(Count("RTV_PTZPreset"), 2);
    // Without the device's stream nothing is named, stored or sent.
    presets.setCurrentIndex(2);
    // An entry is chosen now, so the missing connection is the only thing that can stop PresetAdd.
    // It has to do so before the name dialog opens.
    pane->Play->Connected = false;
    panel.PresetAdd();
    EXPECT_EQ(notes.back(), "通道未连接，预置点未保存");
    EXPECT_TRUE(opened.empty());
    pane->Play->Connected = true;
    panel.PresetAdd();
    ASSERT_EQ(opened, std::vector<std::string>{"TForm_Preset_Add"});
    ASSERT_EQ(service.Requests("TPreset.Update").size(), 1u);
    // Preset numbers start at 1, so the entry at index 2 is stored as 3.
    EXPECT_EQ(service.Requests("TPreset.Update")[0]->pack.FieldByName(1, "PresetID").AsString(), "3");
    EXPECT_EQ(Count("RTV_PTZPreset"), 3);
    EXPECT_EQ(notes.back(), "保存成功");
    EXPECT_EQ(presets.itemText(2), QString::fromUtf8("门口"));
    // The drop-down names the stored preset and numbers the others.
    presets.setItemText(3, "x");
    panel.PresetDropDown();
    EXPECT_EQ(presets.itemText(2), QString::fromUtf8("门口"));
    EXPECT_EQ(presets.itemText(3), "4");
    panel.CruiseSettings();
    EXPECT_EQ(opened, (std::vector<std::string>{"TForm_Preset_Add", "TForm_CruiseConfig"}));
}

TEST_F(MapPTZPanelTest, CruiseNeedsAChosenRoute) {
    PlayConnected(0, "C1");
    // No cell is current yet, so no route is chosen and nothing is sent.
    panel.CruiseStart();
    EXPECT_EQ(Count("RTV_PTZCruise"), 0);
    cruise.setCurrentCell(2, 0);
    panel.CruiseStart();
    panel.CruiseStop();
    EXPECT_EQ(Count("RTV_PTZCruise"), 2);
}

TEST_F(MapPTZPanelTest, SlidersFollowTheIdlePaneOnlyOnThePicturePage) {
    sliderWidgets[0]->setValue(80);
    // A tick six seconds ahead takes the place of waiting. The calls below share it, so a refresh
    // that was refused must not count as the last one done.
    uint32_t later = TRTVPlay::TickCount() + 6000;
    panel.RefreshSliders(later, false);
    EXPECT_EQ(sliderWidgets[0]->value(), 80);
    // Marks a slider as held, so a refresh cannot pull it from under the mouse. The release clears
    // the mark, and only then does the idle pane's 50 replace the 80.
    panel.SliderPress();
    panel.RefreshSliders(later, true);
    EXPECT_EQ(sliderWidgets[0]->value(), 80);
    panel.SoundSliderRelease();
    EXPECT_FALSE(panel.SliderDragging);
    panel.RefreshSliders(later, true);
    EXPECT_EQ(sliderWidgets[0]->value(), 50);
    EXPECT_EQ(sliderWidgets[4]->value(), 50);
}

TEST_F(MapPTZPanelTest, PictureValuesGoToAPlayingPane) {
    panel.SetDefaultPicture();
    EXPECT_EQ(Count("RTV_SetVideoEffect"), 0);
    PlayConnected(0, "C1");
    panel.SetDefaultPicture();
    // The default is 60, unlike the 50 an idle pane shows, and a single command carries the
    // change.
    EXPECT_EQ(sliderWidgets[0]->value(), 60);
    EXPECT_EQ(Count("RTV_SetVideoEffect"), 1);
}

}  // namespace
