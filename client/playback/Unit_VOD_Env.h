#pragma once
// What the playback units need of the client around them: the lists, the
// control, pop-ups and logs. Made over the global object by FromInfo; tests
// replace single members (a recording control, a pop-up sink).
//
// GUI thread, except where a member says otherwise.

#include "client/lib/ZorvikPack.h"

#include <functional>
#include <string>

namespace Client {

class TPublicInfo;
class TRemoteHost;
class TRemoteChannel;
class TDDKObject;
class TDownloadContextPool;
class TVODPlayFile;

// A server program as the playback commands name it.
struct TVODServer {
    std::string SoftServerID;
    std::string IPAddress;
    int TCP_Port = 0;
};

class TVODEnv {
public:
    enum Right { RightPlayback, RightSnapshot, RightRecord, RightDownload };

    // The control call; an exception counts as 0.
    std::function<int(const std::string& deviceType, const std::string& cmd, const std::string& text)> Call;
    // Pop-up on the GUI thread: kind 0 information, 1 warning, 2 error.
    std::function<void(const std::string& text, int kind)> Popup;
    // Operation-log queue (kind 1 for playback); any thread.
    std::function<void(const std::string& hostId, const std::string& channelId, int kind, const std::string& text)>
        OpLog;
    // The client's local log file of the day.
    std::function<void(const std::string& name, const std::string& text)> WriteLog;
    // Server program by SoftServerID; false when none.
    std::function<bool(const std::string& id, TVODServer& server)> FindServer;
    std::function<bool(Right right, const std::string& channelId)> HasRight;

    TPublicInfo* Info = nullptr;
    TDownloadContextPool* Downloads = nullptr;

    static TVODEnv FromInfo(TPublicInfo& info, TDownloadContextPool* downloads);

    TRemoteHost* FindHost(const std::string& id);
    TRemoteChannel* FindChannel(const std::string& id);
    TDDKObject* FindKind(const std::string& productorId);
    std::string CMSIP();
    int CMSPort();
    // Path_Picture followed directly by the user's code.
    std::string UserFolder();

    // Safe wrappers over the members above.
    int CallControl(const std::string& deviceType, const std::string& cmd, const std::string& text);
    void Show(const std::string& text, int kind);
    void Log(const std::string& hostId, const std::string& channelId, const std::string& text);
    bool Can(Right right, const std::string& channelId);

    // The recorder fields that every device command starts with (DeviceType
    // to ChannelIndex), into record 1.
    static void PutRecorder(Lib::TZorvikPack& pack, const std::string& deviceKey, const TRemoteHost& host,
                            const TRemoteChannel& channel);
    // The three fields of a server program, "NULL", "NULL", 0 when none.
    void PutServer(Lib::TZorvikPack& pack, const std::string& prefix, const std::string& serverId);
    // The block every command on one recorded file starts with: the
    // recorder's fields, the file's, its recording server and no transmit
    // server (DeviceType to TransmitSvrPort), into record 1.
    void PutFile(Lib::TZorvikPack& pack, const std::string& deviceKey, const TRemoteHost& host,
                 const TRemoteChannel& channel, const TVODPlayFile& file, long long window);
};

// Every "/" turned into "-".
std::string DashedTime(std::string text);

}  // namespace Client
