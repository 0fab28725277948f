/*
 * Holds a fixed table that ties each request name to the access class and global right its sender
 * needs, and gives read-only ways into it. RequestNames hands out the whole table, FindRequestName
 * scans it for one name and returns the matching row, and AccessClassName turns a class into a
 * word. The rows are constants built from string literals, so no set-up call comes first and no
 * lock is needed. Nothing here refuses a request: the caller must compare the row's Access and
 * Right with the sender.
 */
#include "service/RequestNames.h"

namespace Service {
namespace {

// Every request name the service answers, in the order the table is filled,
// with who may send it.
const RequestName kNames[] = {
    {"TPlugins.Retrieve", AccessClass::User, GlobalRight::None},
    {"TPlugins.RetrieveDeviceAlarmKind", AccessClass::User, GlobalRight::None},
    {"TUser.Retrieve", AccessClass::User, GlobalRight::None},
    {"TUser.Add", AccessClass::Administrator, GlobalRight::UserConfig},
    {"TUser.Update", AccessClass::Administrator, GlobalRight::UserConfig},
    {"TUser.Remove", AccessClass::Administrator, GlobalRight::UserConfig},
    {"TUser.Login", AccessClass::Open, GlobalRight::None},
    {"TUser.Logout", AccessClass::User, GlobalRight::None},
    {"TUser.ChangePwd", AccessClass::User, GlobalRight::None},
    {"TUser.SetIsLocked", AccessClass::Administrator, GlobalRight::UserConfig},
    {"TUser.SetCompetence", AccessClass::Administrator, GlobalRight::UserConfig},
    {"TBranch.Retrieve", AccessClass::User, GlobalRight::None},
    {"TBranch.Add", AccessClass::User, GlobalRight::None},
    {"TBranch.Update", AccessClass::User, GlobalRight::None},
    {"TBranch.Remove", AccessClass::User, GlobalRight::None},
    {"TRemoteHost.Retrieve", AccessClass::User, GlobalRight::None},
    {"TRemoteHost.RetrieveForServer", AccessClass::Server, GlobalRight::None},
    {"TRemoteHost.Add", AccessClass::User, GlobalRight::None},
    {"TRemoteHost.Update", AccessClass::User, GlobalRight::None},
    {"TRemoteHost.Remove", AccessClass::User, GlobalRight::None},
    {"TRemoteHost.SetIsLocked", AccessClass::User, GlobalRight::None},
    {"TRemoteHost.SetDeviceState", AccessClass::Server, GlobalRight::None},
    {"TRemoteChannel.Retrieve", AccessClass::User, GlobalRight::None},
    {"TRemoteChannel.Add", AccessClass::User, GlobalRight::None},
    {"TRemoteChannel.Update", AccessClass::User, GlobalRight::None},
    {"TRemoteChannel.Remove", AccessClass::User, GlobalRight::None},
    {"TRemoteChannel.SetIsLocked", AccessClass::User, GlobalRight::None},
    {"TPreset.Retrieve", AccessClass::User, GlobalRight::None},
    {"TPreset.Update", AccessClass::User, GlobalRight::None},
    {"TCruise.Retrieve", AccessClass::User, GlobalRight::None},
    {"TCruise.Update", AccessClass::User, GlobalRight::None},
    {"TDeviceAffixInfoTemplate.Retrieve", AccessClass::User, GlobalRight::None},
    {"TDeviceAffixInfoTemplate.Add", AccessClass::User, GlobalRight::None},
    {"TDeviceAffixInfoTemplate.Update", AccessClass::User, GlobalRight::None},
    {"TDeviceAffixInfoTemplate.Remove", AccessClass::User, GlobalRight::None},
    {"TCompetence.Retrieve", AccessClass::User, GlobalRight::None},
    {"TCompetence.Update", AccessClass::Administrator, GlobalRight::UserConfig},
    {"TTask.RetrieveItems", AccessClass::User, GlobalRight::None},
    {"TTask.GetVodTask", AccessClass::Server, GlobalRight::None},
    {"TTask.UpdateItems", AccessClass::User, GlobalRight::None},
    {"TTask.RetrieveTemplate", AccessClass::User, GlobalRight::None},
    {"TTask.UpdateTemplate", AccessClass::User, GlobalRight::None},
    {"TFile.AddRecord", AccessClass::Server, GlobalRight::None},
    {"TFile.RemoveRecord", AccessClass::Server, GlobalRight::None},
    {"TFile.RetrieveFile", AccessClass::Server, GlobalRight::None},
    {"TFile.RetrieveEarliestFile", AccessClass::Server, GlobalRight::None},
    {"TFile.RetrieveRubbishFile", AccessClass::Server, GlobalRight::None},
    {"TAlarmConfig.RetrieveItems", AccessClass::User, GlobalRight::None},
    {"TAlarmConfig.UpdateItems", AccessClass::User, GlobalRight::None},
    {"TAlarmConfig.RetrieveLinkObject", AccessClass::User, GlobalRight::None},
    {"TAlarmConfig.UpdateLinkObject", AccessClass::User, GlobalRight::None},
    {"TAlarmConfig.RetrieveTemplate", AccessClass::User, GlobalRight::None},
    {"TAlarmConfig.UpdateTemplate", AccessClass::User, GlobalRight::None},
    {"TAlarm.Deal", AccessClass::Server, GlobalRight::None},
    {"TAlarm.UpdateAlarmInfo", AccessClass::User, GlobalRight::None},
    {"TAlarm.RetrieveAlarmInfo", AccessClass::User, GlobalRight::None},
    {"TPreviewGroup.Retrieve", AccessClass::User, GlobalRight::None},
    {"TPreviewGroup.RetrieveByUser", AccessClass::User, GlobalRight::None},
    {"TPreviewGroup.Add", AccessClass::User, GlobalRight::None},
    {"TPreviewGroup.Update", AccessClass::User, GlobalRight::None},
    {"TPreviewGroup.Remove", AccessClass::User, GlobalRight::None},
    {"TPreviewGroup.RetrieveItems", AccessClass::User, GlobalRight::None},
    {"TPreviewGroup.UpdateItems", AccessClass::User, GlobalRight::None},
    {"TScene.Retrieve", AccessClass::User, GlobalRight::None},
    {"TScene.RetrieveByUser", AccessClass::User, GlobalRight::None},
    {"TScene.Add", AccessClass::User, GlobalRight::None},
    {"TScene.Update", AccessClass::User, GlobalRight::None},
    {"TScene.Remove", AccessClass::User, GlobalRight::None},
    {"TScene.RetrieveItems", AccessClass::User, GlobalRight::None},
    {"TScene.UpdateItems", AccessClass::User, GlobalRight::None},
    {"TMap.RetrieveDitMap", AccessClass::User, GlobalRight::None},
    {"TMap.UploadDitMap", AccessClass::User, GlobalRight::None},
    {"TMap.DownloadDitMap", AccessClass::User, GlobalRight::None},
    {"TMap.RemoveDitMap", AccessClass::User, GlobalRight::None},
    {"TMap.RetrieveBranch", AccessClass::User, GlobalRight::None},
    {"TMap.RelateBranch", AccessClass::User, GlobalRight::None},
    {"TMap.UnRelateBranch", AccessClass::User, GlobalRight::None},
    {"TMap.RetrieveDit", AccessClass::User, GlobalRight::None},
    {"TMap.RelateDit", AccessClass::User, GlobalRight::None},
    {"THeartBeat.OnlineUser", AccessClass::User, GlobalRight::None},
    {"THeartBeat.AlarmMessage", AccessClass::Server, GlobalRight::None},
    {"THeartBeat.ReportPluginsInfo", AccessClass::Server, GlobalRight::None},
    {"TMonitor.Retrieve_OnlineUser", AccessClass::User, GlobalRight::None},
    {"TMonitor.Retrieve_RemoteHostInfo", AccessClass::User, GlobalRight::None},
    {"TLog.Retrieve_LoginLog", AccessClass::User, GlobalRight::None},
    {"TLog.Remove_LoginLog", AccessClass::Administrator, GlobalRight::Logs},
    {"TLog.Retrieve_OperationLog", AccessClass::User, GlobalRight::None},
    {"TLog.Remove_OperationLog", AccessClass::Administrator, GlobalRight::Logs},
    {"TLog.Retrieve_AlarmLog", AccessClass::User, GlobalRight::None},
    {"TLog.Remove_AlarmLog", AccessClass::Administrator, GlobalRight::Logs},
    {"TLog.Retrieve_RealVideoPlayLog", AccessClass::User, GlobalRight::None},
    {"TLog.Add_RealVideoPlayLog", AccessClass::User, GlobalRight::None},
    {"TLog.Remove_RealVideoPlayLog", AccessClass::Administrator, GlobalRight::Logs},
    {"TSystem.InitializeData", AccessClass::Administrator, GlobalRight::Tools},
    {"TSystem.ExportData", AccessClass::Administrator, GlobalRight::Tools},
    {"TSystem.ImportData", AccessClass::Administrator, GlobalRight::Tools},
    {"TSoftServer.RetrieveTmp", AccessClass::User, GlobalRight::None},
    {"TSoftServer.Retrieve", AccessClass::User, GlobalRight::None},
    {"TSoftServer.Add", AccessClass::Administrator, GlobalRight::ServerConfig},
    {"TSoftServer.Update", AccessClass::Administrator, GlobalRight::ServerConfig},
    {"TSoftServer.Remove", AccessClass::Administrator, GlobalRight::ServerConfig},
    {"TSoftServer.Register", AccessClass::Open, GlobalRight::None},
    {"TSoftServer.HeatBeat", AccessClass::Server, GlobalRight::None},
};

}  // namespace

// The span is a view of kNames itself, not a copy, so pointers and string views taken from it stay
// valid until the program ends. Its length follows the initializer: a row added to the table
// appears here without a second edit. In the rows a right other than None stands only beside
// Administrator, so a new administrator row needs its right named and a row of another class
// carries None.
std::span<const RequestName> RequestNames() { return kNames; }

// Walks the table from the top and compares whole strings, so length and case both count:
// "TUser.Login" gives its row, while "TUser.login" and "TUser" give null. The result points into
// kNames; the caller must not free it and may keep it as long as the program runs. The argument is
// read only during the call and need not be null-terminated. If a name were entered twice, the
// upper row would decide the access.
const RequestName* FindRequestName(std::string_view name) {
    // The loop variable must stay a reference: the address of a copy would dangle once the
    // function returns. The cost grows with the table, so "TSoftServer.HeatBeat", the last row, is
    // found after the others were compared.
    for (const RequestName& entry : kNames)
        if (entry.Name == name) return &entry;
    // An unknown name ends here, and so does an empty one, as no row has an empty name. Callers
    // must test for null before they read Access or Right; null means no class is known, not that
    // the request is open.
    return nullptr;
}

// The words are string literals, so nothing is allocated and the caller frees nothing.
const char* AccessClassName(AccessClass access) {
    // With no default label, a compiler that warns about unhandled enumerators can point here when
    // AccessClass gains one.
    switch (access) {
        case AccessClass::Open:
            return "open";
        case AccessClass::User:
            return "user";
        case AccessClass::Administrator:
            return "administrator";
        case AccessClass::Server:
            return "server";
    }
    // Reached only by a value outside the four enumerators, such as one made by a cast; the caller
    // still gets a printable string and not null.
    return "?";
}

}  // namespace Service
