// The PTZ, picture and cruise pages' widgets without the window: the
// preset box and its names, the sliders following the selected pane, the
// pad's picture and the cruise routes.

#include "client/liveview/tests/LiveViewSupport.h"

#include "client/liveview/Unit_Handler_PTZPanel.h"
#include "client/liveview/Unit_Handler_RTVContext.h"
#include "client/liveview/Unit_Handler_RTVContextList.h"
#include "client/liveview/Unit_Handler_RealPlayControlPages.h"
#include "client/liveview/Unit_Handler_RealPlayDialogs.h"
#include "client/widgets/Unit_Handler_PTZPictures.h"
#include "client/widgets/Unit_Handler_PictureSliders.h"

#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace Client;
using namespace ClientTest;

namespace {

// Works the control pages on plain widgets and a four-pane list, with no window around them. One
// owner widget holds the label, box, sliders and table given to the pages, and the tests find them
// again by type. A test plays a channel on pane 0, acts through the pages, then compares the
// messages collected in f.Sent, the popups or the widgets themselves. The dialogs are hooks that a
// test sets to give the user's answer.
class ControlPagesTest : public ::testing::Test {
protected:
    ControlPagesTest() {
        TakePopups();
        area.resize(800, 600);
        panes.Init(&area, nullptr);
        panes.Layout(4);
        panes.SelectPane(0);
        std::array<QSlider*, TPictureSliders::SliderCount> sliders{};
        // Each slider starts at 50 on a 0-100 range, so a value still at 50 means that nothing has
        // moved it.
        for (QSlider*& slider : sliders) {
            slider = new QSlider(Qt::Horizontal, &owner);
            slider->setRange(0, 100);
            slider->setValue(50);
        }
        bright = sliders[TPictureSliders::Bright];
        pages.SetWidgets({new QLabel(&owner), new QComboBox(&owner), new TPictureSliders(sliders, &owner),
                          new QTableWidget(0, 2, &owner)});
        // The lists go into the box and table handed over by SetWidgets, so this call has to come
        // second.
        pages.FillLists();
        box = owner.findChild<QComboBox*>();
    }
    ~ControlPagesTest() override { TakePopups(); }

    TRTVContext& Pane(int i) { return *panes.Items(i); }
    // Connected is set by hand, as playing alone does not count as having the device's stream.
    // Saving a preset depends on it.
    void PlayConnected() {
        Pane(0).PlayChannel("H1", "C1");
        Pane(0).Play->Connected = true;
    }

    // Kept first, because the members below are built on f.Info and are destroyed before it.
    LiveFixture f;
    QWidget area;
    QWidget owner;
    TRTVContextList panes{*f.Info};
    // The pane is looked up at each call, so the panel follows a later SelectPane without being
    // told.
    TPTZPanel ptz{*f.Info, [this] { return panes.SelectedPane(); }};
    TRealPlayDialogs dialogs;
    TRealPlayControlPages pages{*f.Info, panes, ptz, dialogs};
    QSlider* bright = nullptr;
    QComboBox* box = nullptr;
};

TEST_F(ControlPagesTest, PresetNeedsAnEntryAndTakesTheDialogsName) {
    PlayConnected();
    ASSERT_EQ(box->count(), TPTZPanel::kPresetCount);
    // FillLists leaves no entry chosen, so this click ends at the message.
    pages.PresetClick(0);
    EXPECT_TRUE(PopupShown("请选择一个预置点"));
    box->setCurrentIndex(4);
    // The box counts from 0 and presets from 1: entry 4 reaches the hook as preset 5, and the name
    // returned is shown on entry 4 again.
    dialogs.PresetAdd = [](const std::string& channel, int n, std::string& name) {
        EXPECT_EQ(channel, "C1");
        EXPECT_EQ(n, 5);
        name = "大门";
        return true;
    };
    f.Sent.clear();
    pages.PresetClick(0);
    ASSERT_EQ(f.Names(), std::vector<std::string>{"RTV_PTZPreset"});
    EXPECT_EQ(f.Sent[0].Value("PTZKind"), "0");
    EXPECT_EQ(box->itemText(4), QString::fromUtf8("大门"));
    f.Sent.clear();
    // The argument travels on as PTZKind: 0 saved the preset above, 2 is sent here for the same
    // entry.
    pages.PresetClick(2);
    ASSERT_EQ(f.Names(), std::vector<std::string>{"RTV_PTZPreset"});
    EXPECT_EQ(f.Sent[0].Value("PTZKind"), "2");
    // Without the device's stream no name is asked and nothing is said saved.
    Pane(0).Play->Connected = false;
    bool asked = false;
    // The hook would accept the name, so an empty f.Sent can only come from the missing connection
    // and not from a refused dialog.
    dialogs.PresetAdd = [&](const std::string&, int, std::string&) { return asked = true; };
    f.Sent.clear();
    pages.PresetClick(0);
    EXPECT_FALSE(asked);
    EXPECT_TRUE(f.Sent.empty());
    EXPECT_TRUE(PopupShown("通道未连接，预置点未保存"));
}

TEST_F(ControlPagesTest, OpeningThePresetBoxShowsThePlayingChannelsNames) {
    auto named = std::make_unique<TPreset>();
    named->ChannelID = "C1";
    named->PresetID = 3;
    named->PresetName = "窗口";
    f.Info->PresetList.Append(std::move(named));
    struct Case {
        bool playing;
        const char* third;
    } cases[] = {{true, "窗口"}, {false, "3"}};
    // The order matters: the playing case puts the name on the entry, and the stopped case then
    // proves that the plain number comes back. Preset 3 is entry 2; preset 4 has no name and shows
    // its number in both cases.
    for (const Case& c : cases) {
        c.playing ? PlayConnected() : Pane(0).StopPlay();
        pages.ShowPresetNames();
        EXPECT_EQ(box->itemText(2), QString::fromUtf8(c.third)) << c.playing;
        EXPECT_EQ(box->itemText(3), QString("4")) << c.playing;
    }
}

TEST_F(ControlPagesTest, PictureSlidersFollowTheSelectedPane) {
    PlayConnected();
    // The device's 0-255 shown on the slider's 0-100.
    Pane(0).Play->Bright = 179;
    // Ten seconds ahead of the clock, so that a ChangeTick stamped up to this moment is already
    // older than the five-second hold.
    uint32_t now = TRTVPlay::TickCount() + 10000;
    // Another page is shown: the sliders are left alone.
    pages.SyncSliders(now, false);
    EXPECT_EQ(bright->value(), 50);
    pages.SyncSliders(now, true);
    // 179 * 100 / 255 is 70.2, shown as 70.
    EXPECT_EQ(bright->value(), 70);
    // A change just sent is not overwritten for five seconds.
    Pane(0).Play->SetVideoEffect(20, 50, 50, 50);
    // Set after SetVideoEffect, so that the pane holds 230 whatever the call stored. At 4 seconds
    // the slider keeps 70; at 6 it takes 230 * 100 / 255 = 90.2, shown as 90.
    Pane(0).Play->Bright = 230;
    pages.SyncSliders(Pane(0).Play->ChangeTick + 4000, true);
    EXPECT_EQ(bright->value(), 70);
    pages.SyncSliders(Pane(0).Play->ChangeTick + 6000, true);
    EXPECT_EQ(bright->value(), 90);
    // Pane 1 plays nothing, and the slider goes from 90 back to the middle instead of keeping pane
    // 0's value.
    panes.SelectPane(1);
    pages.SyncSliders(now + 20000, true);
    EXPECT_EQ(bright->value(), 50);
}

TEST_F(ControlPagesTest, PadAndCruiseActOnThePlayingPane) {
    PlayConnected();
    f.Sent.clear();
    auto* pad = owner.findChild<QLabel*>();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseMove}) {
        // Qt gives the buttons held after the event, so only the press carries the left button.
        // The move comes last with none held: it is not taken and sends nothing, which leaves one
        // turn message for the press and one for the release.
        QMouseEvent mouse(type, QPointF(60, 20), QPointF(60, 20), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        EXPECT_EQ(pages.PadMouse(&mouse), type != QEvent::MouseMove) << type;
    }
    // Compared as images, since QPixmap has no equality operator.
    EXPECT_EQ(pad->pixmap().toImage(), TPTZPictures::Pad(TPTZPictures::kPadNone).toImage());
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"RTV_PTZTurn", "RTV_PTZTurn"}));
    auto* cruise = owner.findChild<QTableWidget*>();
    ASSERT_EQ(cruise->rowCount(), TRealPlayControlPages::kCruiseCount);
    EXPECT_EQ(cruise->item(15, 1)->text(), QString::fromUtf8("巡航路径16"));
    // Starts at -1, which is no route, so that the 0 expected below proves the hook was called.
    int configured = -1;
    dialogs.CruiseConfig = [&](int route, TRTVPlay&) { configured = route; };
    // No route chosen: nothing is called, the settings open on the first.
    f.Sent.clear();
    pages.CruiseCall();
    pages.CruiseConfig();
    EXPECT_TRUE(f.Sent.empty());
    EXPECT_EQ(configured, 0);
    // Rows count from 0 and the names from 1: row 2 is passed on as route 2, just as row 15 is
    // named 16 above.
    cruise->setCurrentCell(2, 0);
    pages.CruiseCall();
    ASSERT_EQ(f.Names(), std::vector<std::string>{"RTV_PTZCruise"});
    pages.CruiseConfig();
    EXPECT_EQ(configured, 2);
}

}  // namespace
