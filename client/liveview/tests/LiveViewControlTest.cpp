// A live pane against the real control and the simulated device plug-in:
// the start reaches the plug-in of the device kind and its report marks the
// pane connected.

#include "client/core/tests/CoreTestSupport.h"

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
    std::filesystem::copy_file(SIM_PLUGIN, home.Path() + "/Plug-Ins/Sim/Kovi_Sim.so");
    EnsureApp();
    TPublicInfo info(home.Path());
    TPublicInfo::SetInstance(&info);
    std::string error;
    ASSERT_TRUE(info.Control.Load(PELLIX_LIBRARY, error)) << error;
    ASSERT_EQ(info.Control.QORN_Init(home.Path() + "/", 0), 1u);
    info.Control.QORN_SetMessageCallBack(&TControlCallBack::ControlMessageCallBack);
    info.DDKList.LoadFromText(info.Control.QORN_GetDDKInfo());
    ASSERT_GE(info.DDKList.Count(), 1);
    TDDKObject* kind = info.DDKList.Items(0);

    auto host = std::make_unique<TRemoteHost>();
    host->RemoteHostID = "H1";
    host->ProductorID = kind->DeviceID;
    info.RemoteHostList.Append(std::move(host));
    auto channel = std::make_unique<TRemoteChannel>();
    channel->ChannelID = "C1";
    channel->RemoteHostID = "H1";
    channel->ChannelIndex = 1;
    info.RemoteChannelList.Append(std::move(channel));

    {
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
        EXPECT_TRUE(WaitFor([&] { return pane.Play->Connected.load(); }));
        EXPECT_EQ(pane.Play->Stop(), 1);
        info.CallBack->SetHandler("RTV_Play", nullptr);
        info.CallBack->SetHandler("RTV_GetRateBit", nullptr);
    }
    info.Control.QORN_DeInit();
    TPublicInfo::SetInstance(nullptr);
}

}  // namespace
