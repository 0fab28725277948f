// The table of request names, who may send each, and the handler table.

#include "service/HandlerTable.h"
#include "service/RequestNames.h"
#include "zorvik/net/NetPacket.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using Service::AccessClass;

namespace {

// The protocol's request names in registration order.
const std::vector<std::string> kProtocol = {"TPlugins.Retrieve",
                                            "TPlugins.RetrieveDeviceAlarmKind",
                                            "TUser.Retrieve",
                                            "TUser.Add",
                                            "TUser.Update",
                                            "TUser.Remove",
                                            "TUser.Login",
                                            "TUser.Logout",
                                            "TUser.ChangePwd",
                                            "TUser.SetIsLocked",
                                            "TUser.SetCompetence",
                                            "TBranch.Retrieve",
                                            "TBranch.Add",
                                            "TBranch.Update",
                                            "TBranch.Remove",
                                            "TRemoteHost.Retrieve",
                                            "TRemoteHost.RetrieveForServer",
                                            "TRemoteHost.Add",
                                            "TRemoteHost.Update",
                                            "TRemoteHost.Remove",
                                            "TRemoteHost.SetIsLocked",
                                            "TRemoteHost.SetDeviceState",
                                            "TRemoteChannel.Retrieve",
                                            "TRemoteChannel.Add",
                                            "TRemoteChannel.Update",
                                            "TRemoteChannel.Remove",
                                            "TRemoteChannel.SetIsLocked",
                                            "TPreset.Retrieve",
                                            "TPreset.Update",
                                            "TCruise.Retrieve",
                                            "TCruise.Update",
                                            "TDeviceAffixInfoTemplate.Retrieve",
                                            "TDeviceAffixInfoTemplate.Add",
                                            "TDeviceAffixInfoTemplate.Update",
                                            "TDeviceAffixInfoTemplate.Remove",
                                            "TCompetence.Retrieve",
                                            "TCompetence.Update",
                                            "TTask.RetrieveItems",
                                            "TTask.GetVodTask",
                                            "TTask.UpdateItems",
                                            "TTask.RetrieveTemplate",
                                            "TTask.UpdateTemplate",
                                            "TFile.AddRecord",
                                            "TFile.RemoveRecord",
                                            "TFile.RetrieveFile",
                                            "TFile.RetrieveEarliestFile",
                                            "TFile.RetrieveRubbishFile",
                                            "TAlarmConfig.RetrieveItems",
                                            "TAlarmConfig.UpdateItems",
                                            "TAlarmConfig.RetrieveLinkObject",
                                            "TAlarmConfig.UpdateLinkObject",
                                            "TAlarmConfig.RetrieveTemplate",
                                            "TAlarmConfig.UpdateTemplate",
                                            "TAlarm.Deal",
                                            "TAlarm.UpdateAlarmInfo",
                                            "TAlarm.RetrieveAlarmInfo",
                                            "TPreviewGroup.Retrieve",
                                            "TPreviewGroup.RetrieveByUser",
                                            "TPreviewGroup.Add",
                                            "TPreviewGroup.Update",
                                            "TPreviewGroup.Remove",
                                            "TPreviewGroup.RetrieveItems",
                                            "TPreviewGroup.UpdateItems",
                                            "TScene.Retrieve",
                                            "TScene.RetrieveByUser",
                                            "TScene.Add",
                                            "TScene.Update",
                                            "TScene.Remove",
                                            "TScene.RetrieveItems",
                                            "TScene.UpdateItems",
                                            "TMap.RetrieveDitMap",
                                            "TMap.UploadDitMap",
                                            "TMap.DownloadDitMap",
                                            "TMap.RemoveDitMap",
                                            "TMap.RetrieveBranch",
                                            "TMap.RelateBranch",
                                            "TMap.UnRelateBranch",
                                            "TMap.RetrieveDit",
                                            "TMap.RelateDit",
                                            "THeartBeat.OnlineUser",
                                            "THeartBeat.AlarmMessage",
                                            "THeartBeat.ReportPluginsInfo",
                                            "TMonitor.Retrieve_OnlineUser",
                                            "TMonitor.Retrieve_RemoteHostInfo",
                                            "TLog.Retrieve_LoginLog",
                                            "TLog.Remove_LoginLog",
                                            "TLog.Retrieve_OperationLog",
                                            "TLog.Remove_OperationLog",
                                            "TLog.Retrieve_AlarmLog",
                                            "TLog.Remove_AlarmLog",
                                            "TLog.Retrieve_RealVideoPlayLog",
                                            "TLog.Add_RealVideoPlayLog",
                                            "TLog.Remove_RealVideoPlayLog",
                                            "TSystem.InitializeData",
                                            "TSystem.ExportData",
                                            "TSystem.ImportData",
                                            "TSoftServer.RetrieveTmp",
                                            "TSoftServer.Retrieve",
                                            "TSoftServer.Add",
                                            "TSoftServer.Update",
                                            "TSoftServer.Remove",
                                            "TSoftServer.Register",
                                            "TSoftServer.HeatBeat"};

const std::set<std::string> kOpen = {"TUser.Login", "TSoftServer.Register"};
const std::set<std::string> kServer = {"TRemoteHost.RetrieveForServer",
                                       "TRemoteHost.SetDeviceState",
                                       "TTask.GetVodTask",
                                       "TFile.AddRecord",
                                       "TFile.RemoveRecord",
                                       "TFile.RetrieveFile",
                                       "TFile.RetrieveEarliestFile",
                                       "TFile.RetrieveRubbishFile",
                                       "THeartBeat.AlarmMessage",
                                       "THeartBeat.ReportPluginsInfo",
                                       "TSoftServer.HeatBeat",
                                       "TAlarm.Deal"};
const std::set<std::string> kAdministrator = {"TUser.Add",
                                              "TUser.Update",
                                              "TUser.Remove",
                                              "TUser.SetIsLocked",
                                              "TUser.SetCompetence",
                                              "TCompetence.Update",
                                              "TSystem.InitializeData",
                                              "TSystem.ExportData",
                                              "TSystem.ImportData",
                                              "TLog.Remove_LoginLog",
                                              "TLog.Remove_OperationLog",
                                              "TLog.Remove_AlarmLog",
                                              "TLog.Remove_RealVideoPlayLog",
                                              "TSoftServer.Add",
                                              "TSoftServer.Update",
                                              "TSoftServer.Remove"};

TEST(RequestNames, ListTheProtocolInOrderWithTheirClasses) {
    auto names = Service::RequestNames();
    ASSERT_EQ(names.size(), 103u);
    ASSERT_EQ(kProtocol.size(), 103u);
    for (size_t i = 0; i < names.size(); ++i) {
        std::string name(names[i].Name);
        EXPECT_EQ(name, kProtocol[i]) << i;
        AccessClass expected = kOpen.count(name)            ? AccessClass::Open
                               : kServer.count(name)        ? AccessClass::Server
                               : kAdministrator.count(name) ? AccessClass::Administrator
                                                            : AccessClass::User;
        EXPECT_EQ(names[i].Access, expected) << name;
        EXPECT_EQ(names[i].Right != Service::GlobalRight::None, expected == AccessClass::Administrator) << name;
    }
    EXPECT_EQ(Service::FindRequestName("TUser.Add")->Right, Service::GlobalRight::UserConfig);
    EXPECT_EQ(Service::FindRequestName("TSystem.ImportData")->Right, Service::GlobalRight::Tools);
    EXPECT_EQ(Service::FindRequestName("TLog.Remove_AlarmLog")->Right, Service::GlobalRight::Logs);
    EXPECT_EQ(Service::FindRequestName("TSoftServer.Update")->Right, Service::GlobalRight::ServerConfig);
}

bool AnswerOk(Zorvik::CNetPacket* packet) {
    packet->SetReplyOK("1", "OK");
    return true;
}

TEST(HandlerTable, HoldsEveryNameMatchedExactly) {
    Service::CHandlerTable table;
    ASSERT_TRUE(table.RegisterHandlers());
    EXPECT_EQ(table.Size(), 103u);
    for (const std::string& name : kProtocol) EXPECT_NE(table.Find(name), nullptr) << name;
    for (const char* wrong : {"tpreset.retrieve", "TPreset.Retrieve ", "TPreset.retrieve", "", "TPreset"})
        EXPECT_EQ(table.Find(wrong), nullptr) << wrong;

    // Names without their handler answer "13" until their area plugs it in.
    Zorvik::CNetPacket packet(nullptr, 1);
    const Service::HandlerEntry* entry = table.Find("TPreset.Retrieve");
    ASSERT_NE(entry, nullptr);
    if (!entry->Built) {
        entry->Handler(&packet);
        EXPECT_EQ(packet.GetStatus(), Zorvik::PacketStatus::ReplyError);
        EXPECT_EQ(packet.GetAnswer().GetErrNo(), "13");
        EXPECT_EQ(packet.GetAnswer().GetErrMsg(), "远程对象不存在!");
    }

    EXPECT_TRUE(table.Set("TPreset.Retrieve", AnswerOk));
    EXPECT_TRUE(table.Find("TPreset.Retrieve")->Built);
    EXPECT_FALSE(table.Set("TPreset.Fetch", AnswerOk));
    EXPECT_EQ(table.Find("TPreset.Fetch"), nullptr);
}

}  // namespace
