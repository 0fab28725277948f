/*
 * Binds the playback code to the rest of the client and packs the fields its commands carry.
 * FromInfo ties each callback to one TPublicInfo by reference, so that object must outlive the
 * environment and its copies. The methods check for a null Info or an unset callback and fall back
 * to a fixed answer, so an environment can be filled in partly. PutFile builds its block from
 * PutRecorder and PutServer, and all three write into record 1 of the caller's pack.
 */
#include "client/playback/Unit_VOD_Env.h"

#include "client/core/Unit_Handler_LogPool.h"
#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/playback/Unit_VOD_PlayFile.h"
#include "zorvik/base/ErrorText.h"

#include <algorithm>

namespace Client {

// Takes the text by value, so the caller's string keeps its slashes: "Y/M/D" comes back as
// "Y-M-D", and text without a slash comes back as it was.
std::string DashedTime(std::string text) {
    std::replace(text.begin(), text.end(), '/', '-');
    return text;
}

TVODEnv TVODEnv::FromInfo(TPublicInfo& info, TDownloadContextPool* downloads) {
    TVODEnv env;
    env.Info = &info;
    env.Downloads = downloads;
    env.Call = [&info](const std::string& kind, const std::string& cmd, const std::string& text) {
        return int(info.Control.QORN_CallFuction(kind, cmd, text));
    };
    env.Popup = [&info](const std::string& text, int kind) {
        info.Windows.Post(TWindowTargets::Main, WM_MSNMESSAGE, 0, kind, text);
    };
    env.OpLog = [&info](const std::string& hostId, const std::string& channelId, int kind, const std::string& text) {
        if (info.LogPool) info.LogPool->Add(hostId, channelId, kind, text);
    };
    env.WriteLog = [&info](const std::string& name, const std::string& text) { info.WriteLog(name, text); };
    env.FindServer = [&info](const std::string& id, TVODServer& server) {
        // The lock lasts until the lambda returns, because found points at an entry of the list;
        // its three fields are copied into server before another thread can change the list under
        // the same lock.
        std::lock_guard guard(info.SoftServerList.Mutex());
        TSoftServer* found = info.SoftServerList.FindByID(id);
        if (!found) return false;
        server = {found->SoftServerID, found->IPAddress, found->TCP_Port};
        return true;
    };
    env.HasRight = [&info](Right right, const std::string& channelId) {
        // Without a current user the rights are asked under an empty code, not refused here.
        const std::string code = info.CurrentUser ? info.CurrentUser->Code : "";
        switch (right) {
            case RightPlayback:
                return info.CompetenceList.CanPlayback(code, 2, channelId);
            case RightSnapshot:
                return info.CompetenceList.CanSnapshot(code, 2, channelId);
            case RightRecord:
                return info.CompetenceList.CanRecord(code, 2, channelId);
            case RightDownload:
                return info.CompetenceList.CanDownload(code, 2, channelId);
        }
        // Reached only by a value outside the four rights, which is denied.
        return false;
    };
    return env;
}

TRemoteHost* TVODEnv::FindHost(const std::string& id) { return Info ? Info->RemoteHostList.FindByID(id) : nullptr; }

TRemoteChannel* TVODEnv::FindChannel(const std::string& id) {
    return Info ? Info->RemoteChannelList.FindByID(id) : nullptr;
}

TDDKObject* TVODEnv::FindKind(const std::string& productorId) {
    return Info ? Info->DDKList.FindByID(productorId) : nullptr;
}

std::string TVODEnv::CMSIP() { return Info ? Info->Host() : std::string(); }

int TVODEnv::CMSPort() { return Info ? Info->Port() : 0; }

std::string TVODEnv::UserFolder() {
    if (!Info) return {};
    // No separator goes in between, so the user's code becomes a folder of its own only if
    // Path_Picture ends in one. Without a current user the result is Path_Picture alone.
    return Info->IniFile.Path_Picture + (Info->CurrentUser ? Info->CurrentUser->Code : std::string());
}

// An unset Call and an exception both come back as 0, so a caller need only compare the result;
// DownloadRow takes 1 for success. The failure report names the device type and command but not
// the text sent.
int TVODEnv::CallControl(const std::string& deviceType, const std::string& cmd, const std::string& text) {
    if (!Call) return 0;
    try {
        return Call(deviceType, cmd, text);
    } catch (...) {
        Zorvik::ReportFailure("QORN_CallFuction " + deviceType + " " + cmd, Zorvik::CurrentExceptionText());
        return 0;
    }
}

void TVODEnv::Show(const std::string& text, int kind) {
    if (Popup) Popup(text, kind);
}

void TVODEnv::Log(const std::string& hostId, const std::string& channelId, const std::string& text) {
    if (OpLog) OpLog(hostId, channelId, 1, text);
}

// Without HasRight everything is permitted, so an environment made by hand has to set it before a
// refusal can be seen.
bool TVODEnv::Can(Right right, const std::string& channelId) { return !HasRight || HasRight(right, channelId); }

void TVODEnv::PutRecorder(Lib::TZorvikPack& pack, const std::string& deviceKey, const TRemoteHost& host,
                          const TRemoteChannel& channel) {
    // The device key is not part of the host record: the caller finds it through the host's
    // ProductorID, as DownloadRow does with FindKind.
    pack.SetFieldValue(1, "DeviceType", deviceKey);
    pack.SetFieldValue(1, "HostID", host.RemoteHostID);
    pack.SetFieldValue(1, "HostIP", host.RemoteIP);
    pack.SetFieldAsInteger(1, "HostPort", host.RemotePort);
    pack.SetFieldValue(1, "HostUser", host.LoginName);
    pack.SetFieldValue(1, "HostPwd", host.LoginPwd);
    pack.SetFieldValue(1, "DevSerialNo", host.SerialNumber);
    pack.SetFieldValue(1, "DomainID", "0");
    pack.SetFieldAsInteger(1, "IsActiove", 0);
    pack.SetFieldValue(1, "ChannelID", channel.ChannelID);
    pack.SetFieldAsInteger(1, "ChannelIndex", channel.ChannelIndex);
}

void TVODEnv::PutServer(Lib::TZorvikPack& pack, const std::string& prefix, const std::string& serverId) {
    TVODServer server;
    // The order of the tests matters: an empty id is not looked up, and FindServer is called only
    // when set, since calling an empty std::function throws. Each of these cases ends in the
    // "NULL", "NULL", 0 fields.
    bool found = !serverId.empty() && FindServer && FindServer(serverId, server);
    // The prefix makes the field names: "VODSvr" gives VODSvrID, VODSvrIP and VODSvrPort.
    pack.SetFieldValue(1, prefix + "ID", found ? server.SoftServerID : "NULL");
    pack.SetFieldValue(1, prefix + "IP", found ? server.IPAddress : "NULL");
    pack.SetFieldAsInteger(1, prefix + "Port", found ? server.TCP_Port : 0);
}

void TVODEnv::PutFile(Lib::TZorvikPack& pack, const std::string& deviceKey, const TRemoteHost& host,
                      const TRemoteChannel& channel, const TVODPlayFile& file, long long window) {
    PutRecorder(pack, deviceKey, host, channel);
    // The window the command is to play in; DownloadRow passes 0, as a download has no pane.
    pack.SetFieldAsInteger(1, "PlayWnd", window);
    pack.SetFieldValue(1, "FileName", file.FileName);
    pack.SetFieldAsInteger(1, "FileSize", file.FileSize);
    pack.SetFieldValue(1, "StartTime", DashedTime(file.StartTime));
    pack.SetFieldValue(1, "EndTime", DashedTime(file.EndTime));
    pack.SetFieldValue(1, "OutStr", file.OutStr);
    pack.SetFieldAsInteger(1, "FileLocation", file.Location);
    pack.SetFieldAsInteger(1, "FileKind", file.FileKind);
    pack.SetFieldAsInteger(1, "PlayMode", 0);
    PutServer(pack, "VODSvr", host.BindingVodSvrID);
    pack.SetFieldValue(1, "TransmitSvrID", "NULL");
    pack.SetFieldValue(1, "TransmitSvrIP", "NULL");
    pack.SetFieldAsInteger(1, "TransmitSvrPort", 0);
}

}  // namespace Client
