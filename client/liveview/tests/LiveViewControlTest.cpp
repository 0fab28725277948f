// A live pane against the real control and the simulated device plug-in:
// the start reaches the plug-in of the device kind and its report marks the
// pane connected.

#include "client/core/tests/CoreTestSupport.h"
#include "client/core/tests/MirrorRows.h"

#include "client/core/Unit_Handler_ControlCallBack.h"
#include "client/liveview/Unit_Handler_RTVContext.h"
#include "client/liveview/Unit_Handler_RTVContextList.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>

using namespace Client;
using namespace ClientTest;

namespace {

TEST(LiveViewControl, SimulatedDeviceConnectsThePane) {
    TempHome home;
    std::filesystem::create_directories(home.Path() + "/Plug-Ins/Sim");
    // The plug-in is copied under the home folder before the control is initialised on that same
    // path.
    std::filesystem::copy_file(SIM_PLUGIN, home.Path() + "/Plug-Ins/Sim/Kovi_Sim.so");
    EnsureApp();
    TPublicInfo info(home.Path());
    TPublicInfo::SetInstance(&info);
    std::string error;
    ASSERT_TRUE(info.Control.Load(PELLIX_LIBRARY, error)) << error;
    ASSERT_EQ(info.Control.QORN_Init(home.Path() + "/", 0), 1u);
    info.Control.QORN_SetMessageCallBack(&TControlCallBack::ControlMessageCallBack);
    info.DDKList.LoadFromText(info.Control.QORN_GetDDKInfo());
    // Fatal on purpose: the first kind is read on the next line and would not exist in an empty
    // list.
    ASSERT_GE(info.DDKList.Count(), 1);
    TDDKObject* kind = info.DDKList.Items(0);

    // The recorder takes its device ID from the loaded kind, which is why the pane's DeviceType
    // must come out as that kind's DeviceKey.
    MirrorChannel(info, "C1", "", *MirrorRecorder(info, "H1", "", "", kind->DeviceID, ""), 1);

    {
        // The inner block ends the panes before the control is shut down. Within it the list is
        // declared after the area, so it is destroyed first, while its parent widget still exists.
        QWidget area;
        area.resize(800, 600);
        TRTVContextList list(info);
        list.Init(&area, nullptr);
        list.HookReports();
        list.Layout(4);
        TRTVContext& pane = *list.Items(0);
        pane.PlayChannel("H1", "C1");
        ASSERT_TRUE(pane.Play->Playing);
        EXPECT_EQ(pane.Play->DeviceType, kind->DeviceKey);
        // Playing is set when the start returns, but Connected waits for the device's report, so
        // it is polled rather than read once.
        EXPECT_TRUE(WaitFor([&] { return pane.Play->Connected.load(); }));
        EXPECT_EQ(pane.Play->Stop(), 1);
        // Both handlers are cleared while the list is still alive, so no later report is passed to
        // a destroyed list.
        info.CallBack->SetHandler("RTV_Play", nullptr);
        info.CallBack->SetHandler("RTV_GetRateBit", nullptr);
    }
    info.Control.QORN_DeInit();
    TPublicInfo::SetInstance(nullptr);
}

}  // namespace

#include "client/liveview/Unit_Form_RealPlay.h"

#include <QComboBox>
#include <QTableWidget>
#include <QToolButton>

#include <mutex>

namespace {

// The live-view window against the real control and the simulated device:
// a preview group's tour, a preset set and gone to, a cruise route called.
class LiveViewWindowControl : public ::testing::Test {
protected:
    // A constructor cannot use the fatal ASSERT macros, so the outcome of loading is kept in
    // loaded and the test asserts it first.
    LiveViewWindowControl() {
        std::filesystem::create_directories(home.Path() + "/Plug-Ins/Sim");
        std::filesystem::copy_file(SIM_PLUGIN, home.Path() + "/Plug-Ins/Sim/Kovi_Sim.so");
        EnsureApp();
        info = std::make_unique<TPublicInfo>(home.Path());
        TPublicInfo::SetInstance(info.get());
        info->IniFile.RealPlay_IsPlayLast = false;
        std::string error;
        // The && keeps QORN_Init from being called on a library that failed to load.
        loaded = info->Control.Load(PELLIX_LIBRARY, error) && info->Control.QORN_Init(home.Path() + "/", 0) == 1u;
        if (!loaded) return;
        info->Control.QORN_SetMessageCallBack(&TControlCallBack::ControlMessageCallBack);
        info->DDKList.LoadFromText(info->Control.QORN_GetDDKInfo());
        TRemoteHost* host = MirrorRecorder(*info, "H1", "", "", info->DDKList.Items(0)->DeviceID, "");
        host->ChannelCount = 3;
        for (int i = 1; i <= 3; ++i) MirrorChannel(*info, "C" + std::to_string(i), "", *host, i)->IsHaveCradleHead = 1;
        // Each report is kept as command and channel, for example "RTV_PTZPreset C1". The lock is
        // needed because a report may come from a thread other than the test's.
        for (const char* command : {"RTV_PTZPreset", "RTV_PTZCruise"})
            info->CallBack->SetHandler(command, [this](Lib::TZorvikPack& pack) {
                std::lock_guard guard(lock);
                reports.push_back(pack.FunNo() + " " + pack.FieldByName(1, "ChannelID").AsString());
            });
    }
    // The form goes first because it works on info, then the control is shut down while info still
    // exists. DeInit is skipped when loading failed.
    ~LiveViewWindowControl() override {
        form.reset();
        if (loaded) info->Control.QORN_DeInit();
        TPublicInfo::SetInstance(nullptr);
    }
    // The lock is taken anew for each poll and released in between, so the handler can add the
    // awaited line.
    bool Reported(const std::string& line) {
        return WaitFor([&] {
            std::lock_guard guard(lock);
            return std::find(reports.begin(), reports.end(), line) != reports.end();
        });
    }

    TempHome home;
    std::unique_ptr<TPublicInfo> info;
    bool loaded = false;
    std::unique_ptr<TForm_RealPlay> form;
    std::mutex lock;
    std::vector<std::string> reports;
};

TEST_F(LiveViewWindowControl, TourPresetAndCruiseReachTheDevice) {
    ASSERT_TRUE(loaded);
    auto group = std::make_unique<TPreviewGroup>();
    group->PreviewGroupID = "G1";
    group->PreviewGroupName = "巡视";
    group->Intervals = 1;
    info->PreviewGroupList.Append(std::move(group));
    for (const char* id : {"C1", "C2", "C3"}) {
        auto item = std::make_unique<TPreviewGroupItem>();
        item->PreviewGroupID = "G1";
        item->ChannelID = id;
        info->PreviewGroupItemList.Append(std::move(item));
    }
    form = std::make_unique<TForm_RealPlay>(*info);
    form->show();
    // The test drives the status ticks with its own clock.
    form->StopTimers();
    // Answers the pane question without a dialog: the tour gets pane 0 alone.
    form->Dialogs.PreviewGroupPlay = [](TPreviewGroup&, std::vector<int>& panes) {
        panes = {0};
        return true;
    };
    form->Trees().StartTourMenu("G1");
    TRTVContext& pane = *form->Panes().Items(0);
    uint32_t now = TRTVPlay::TickCount();
    // The pane shows the group's channels in turn, each connected by the device.
    for (const char* channel : {"C1", "C2", "C3", "C1"}) {
        // The group's interval is 1 second, so steps of 1001 ms put each tick just past it. The
        // fourth tick wraps round from C3 to C1.
        now += 1001;
        form->SignalTickAt(now);
        EXPECT_EQ(pane.Play->ChannelID, channel);
        EXPECT_TRUE(WaitFor([&] { return pane.Play->Connected.load(); })) << channel;
    }
    // Ending the tour leaves C1 in the pane, and the preset and cruise reports below are expected
    // for that channel.
    form->Trees().StopTour("G1");
    EXPECT_FALSE(pane.Play->InTour);

    form->Panes().SelectPane(0);
    // The box counts from 0, so index 6 is preset 7, as the name "门口7" below confirms.
    form->findChild<QComboBox*>("RzComboBox_PreviewNode")->setCurrentIndex(6);
    form->Dialogs.PresetAdd = [](const std::string&, int n, std::string& name) {
        name = "门口" + std::to_string(n);
        return true;
    };
    form->findChild<QToolButton*>("RzToolButton1")->click();
    EXPECT_EQ(form->findChild<QComboBox*>("RzComboBox_PreviewNode")->itemText(6), QString::fromUtf8("门口7"));
    form->findChild<QToolButton*>("RzToolButton3")->click();
    form->findChild<QTableWidget*>("ctGrid_Cruise")->setCurrentCell(2, 0);
    form->findChild<QToolButton*>("RzToolButton4")->click();
    // These waits must stay above the guard: Reported locks the same mutex, which is not
    // recursive.
    EXPECT_TRUE(Reported("RTV_PTZPreset C1"));
    EXPECT_TRUE(Reported("RTV_PTZCruise C1"));
    std::lock_guard guard(lock);
    // One preset report comes from setting the preset and one from going to it.
    EXPECT_EQ(std::count(reports.begin(), reports.end(), "RTV_PTZPreset C1"), 2);
}

}  // namespace
