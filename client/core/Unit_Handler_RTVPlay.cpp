/*
 * Runs live playback for one pane by turning each operator action into a one-record command body
 * and handing it to the device control. Play looks up recorder, channel and device kind, sends the
 * start command and, only on answer 1, copies the connection block into the object; later commands
 * are built from that copy until Stop. State flags decide which commands may go out, and a refused
 * precondition returns 0 with nothing sent. Three process-wide hooks can replace the control call,
 * the server lookup and the operator notice.
 */
#include "client/core/Unit_Handler_RTVPlay.h"

#include "client/core/Unit_Handler_GuiThread.h"
#include "client/core/Unit_Handler_LogPool.h"
#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/lib/ZorvikFormUIWithMsnMsg.h"
#include "client/lib/ZorvikPack.h"
#include "zorvik/base/ErrorText.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace Client {

namespace {

// Guards the three hooks below, which every TRTVPlay object shares.
std::mutex g_hookLock;
TRTVPlay::CallFunction g_call;
TRTVPlay::SoftServerFinder g_findServer;
TRTVPlay::Notifier g_notify;

// Returns a copy so that the hook runs after the lock is released. A hook may therefore call one
// of the setters without deadlock, and replacing a hook does not disturb a call already under way.
template <class T>
T Hook(const T& hook) {
    std::lock_guard guard(g_hookLock);
    return hook;
}

// Uses localtime_r with its own buffer, so threads do not share a result. The text has 19
// characters, such as 2024-03-05 08:07:09.
std::string LocalText(std::time_t when) {
    std::tm tm{};
    localtime_r(&when, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

}  // namespace

// Record 1 of a command body: the device block, then the command's fields.
class TRTVPlay::Body {
public:
    void Add(const char* name, const std::string& value) { pack_.SetFieldValue(1, name, value); }
    void Add(const char* name, long long value) { pack_.SetFieldAsInteger(1, name, value); }

    // The long form of the device block, used by start, stop, picture, resolution and PTZControl.
    // It reads the fields of p at the moment of the call, so they must be set beforehand.
    void Full(const TRTVPlay& p) {
        Add("DeviceType", p.DeviceType);
        Add("HostID", p.HostID);
        Add("HostIP", p.HostIP);
        Add("HostPort", p.HostPort);
        Add("HostUser", p.HostUser);
        Add("HostPwd", p.HostPwd);
        Add("DevSerialNo", p.DevSerialNo);
        Add("DomainID", p.DomainID);
        Add("IsActiove", p.IsActiove);
        Add("ChannelID", p.ChannelID);
        Add("ChannelIndex", p.ChannelIndex);
        Add("PlayWnd", p.PlayWnd);
        Add("PlayKind", p.PlayKind);
        Add("CodeType", p.CodeType);
        Add("PlayMode", p.PlayMode);
        Add("MediaSvrID", p.MediaSvrID);
        Add("MediaSvrIP", p.MediaSvrIP);
        Add("MediaSvrPort", p.MediaSvrPort);
        Add("TransmitSvrID", p.TransmitSvrID);
        Add("TransmitSvrIP", p.TransmitSvrIP);
        Add("TransmitSvrPort", p.TransmitSvrPort);
    }
    // The same block without HostPort, IsActiove, ChannelIndex, PlayWnd, PlayKind, CodeType,
    // PlayMode and the two server ports. A field added to Full does not appear here by itself.
    void Short(const TRTVPlay& p) {
        Add("DeviceType", p.DeviceType);
        Add("HostID", p.HostID);
        Add("HostIP", p.HostIP);
        Add("HostUser", p.HostUser);
        Add("HostPwd", p.HostPwd);
        Add("DevSerialNo", p.DevSerialNo);
        Add("DomainID", p.DomainID);
        Add("ChannelID", p.ChannelID);
        Add("MediaSvrID", p.MediaSvrID);
        Add("MediaSvrIP", p.MediaSvrIP);
        Add("TransmitSvrID", p.TransmitSvrID);
        Add("TransmitSvrIP", p.TransmitSvrIP);
    }
    // Call it last, after the command's own fields have been added.
    std::string Text() {
        pack_.Post();
        return pack_.GetText();
    }

private:
    Lib::TZorvikPack pack_;
};

void TRTVPlay::SetCallFunction(CallFunction call) {
    std::lock_guard guard(g_hookLock);
    g_call = std::move(call);
}

void TRTVPlay::SetSoftServerFinder(SoftServerFinder finder) {
    std::lock_guard guard(g_hookLock);
    g_findServer = std::move(finder);
}

void TRTVPlay::SetNotifier(Notifier notifier) {
    std::lock_guard guard(g_hookLock);
    g_notify = std::move(notifier);
}

// An installed hook decides alone: when it returns false, the server list is not searched. Without
// a hook, an unknown id returns false and leaves server untouched.
bool TRTVPlay::FindServer(const std::string& id, TSoftServerInfo& server) {
    if (auto find = Hook(g_findServer)) return find(id, server);
    TSoftServer* found = info_.SoftServerList.FindByID(id);
    if (!found) return false;
    server.ID = found->SoftServerID;
    server.IP = found->IPAddress;
    server.Port = found->TCP_Port;
    return true;
}

// Milliseconds of the steady clock, so changes to the wall clock do not move it. The cut to 32
// bits makes it wrap to 0 after 4294967296 ms, about 49.7 days; compare two ticks by unsigned
// subtraction.
uint32_t TRTVPlay::TickCount() {
    auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    return uint32_t(ms.count());
}

// Reads the number as a count of days from 1899-12-30, so 2 gives 1900-01-01 00:00:00. Values
// above 2958465 are held at 9999-12-31, which keeps the year at four digits.
std::string TRTVPlay::TickAsDate(uint32_t tick) {
    using namespace std::chrono;
    constexpr long long kLastDay = 2958465;  // 9999-12-31 counted from 1899-12-30
    long long days = tick > kLastDay ? kLastDay : tick;
    year_month_day ymd{sys_days{year{1899} / December / 30} + std::chrono::days{days}};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u 00:00:00", int(ymd.year()), unsigned(ymd.month()),
                  unsigned(ymd.day()));
    return text;
}

// The single way out to the control. An exception is reported and becomes 0, the same answer as
// from a control that is not loaded, so callers need to test only for 1 and no exception leaves a
// command method from here.
int TRTVPlay::Send(const std::string& deviceType, const std::string& cmd, const std::string& text) {
    try {
        if (auto call = Hook(g_call)) return call(deviceType, cmd, text);
        return info_.Control.QORN_CallFuction(deviceType, cmd, text);
    } catch (...) {
        Zorvik::ReportFailure("QORN_CallFuction " + deviceType + " " + cmd, Zorvik::CurrentExceptionText());
        return 0;
    }
}

// Takes host and channel from the members that Play filled, so it suits only a pane that has been
// started. Without a log pool it does nothing.
void TRTVPlay::Log(const std::string& action, const std::string& suffix) {
    if (info_.LogPool) info_.LogPool->Add(HostID, ChannelID, 0, action + HostName + " （通道）" + ChannelName + suffix);
}

// Path_Picture and the operator's code are joined as they are, with no separator added; without a
// current user the path stands alone. Pictures and recordings both use it.
std::string TRTVPlay::FilePath() const {
    return info_.IniFile.Path_Picture + (info_.CurrentUser ? info_.CurrentUser->Code : std::string());
}

void TRTVPlay::Notify(const std::string& text) {
    if (auto notify = Hook(g_notify))
        notify(text, 0);
    else
        Lib::ShowMsnMessage(text, 0);
}

// Returns 0 without sending when the pane already plays or when the host, the channel or the
// host's device kind is not in the lists. Otherwise returns the control's answer, where 1 means
// started.
int TRTVPlay::Play(const std::string& hostId, const std::string& channelId, long long playWnd, int codeType) {
    AssertGuiThread("TRTVPlay::Play");
    if (Playing) return 0;
    TRemoteHost* host = info_.RemoteHostList.FindByID(hostId);
    TRemoteChannel* channel = info_.RemoteChannelList.FindByID(channelId);
    if (!host || !channel) return 0;
    TDDKObject* kind = info_.DDKList.FindByID(host->ProductorID);
    if (!kind) return 0;

    // The block is built on a scratch engine so that a refused start keeps
    // nothing of it.
    TRTVPlay block(info_);
    block.DeviceType = kind->DeviceKey;
    block.HostID = host->RemoteHostID;
    block.HostIP = host->RemoteIP;
    block.HostPort = host->RemotePort;
    block.HostUser = host->LoginName;
    block.HostPwd = host->LoginPwd;
    block.DevSerialNo = host->SerialNumber;
    block.DomainID = "0";
    block.IsActiove = 0;
    block.ChannelID = channel->ChannelID;
    block.ChannelIndex = channel->ChannelIndex;
    block.PlayWnd = playWnd;
    block.CodeType = codeType;
    block.PlayKind = 0;
    block.PlayMode = 0;
    // The text "NULL", not an empty string, fills the ID and IP fields when no server takes part.
    block.MediaSvrID = block.MediaSvrIP = "NULL";
    block.MediaSvrPort = 0;
    block.TransmitSvrID = block.TransmitSvrIP = "NULL";
    block.TransmitSvrPort = 0;
    TSoftServerInfo media;
    // PlayKind becomes 1 only if the host is bound to a media server and that server is found. An
    // unknown id is no error: the start goes out with PlayKind 0 and the "NULL" fields.
    if (!host->BindingMediaSvrID.empty() && FindServer(host->BindingMediaSvrID, media)) {
        block.PlayKind = 1;
        block.MediaSvrID = media.ID;
        block.MediaSvrIP = media.IP;
        block.MediaSvrPort = media.Port;
    }

    Body body;
    body.Full(block);
    int result = Send(block.DeviceType, "RTV_Play", body.Text());
    // The members change only here, so after a refused start they still hold what they held
    // before. A field added to the block must be copied here too, or the later commands will send
    // its old value.
    if (result == 1) {
        Playing = true;
        HostName = host->RemoteHostName;
        ChannelName = channel->ChannelName;
        DeviceType = block.DeviceType;
        HostID = block.HostID;
        HostIP = block.HostIP;
        HostPort = block.HostPort;
        HostUser = block.HostUser;
        HostPwd = block.HostPwd;
        DevSerialNo = block.DevSerialNo;
        DomainID = block.DomainID;
        IsActiove = block.IsActiove;
        ChannelID = block.ChannelID;
        ChannelIndex = block.ChannelIndex;
        PlayWnd = block.PlayWnd;
        PlayKind = block.PlayKind;
        CodeType = block.CodeType;
        PlayMode = block.PlayMode;
        MediaSvrID = block.MediaSvrID;
        MediaSvrIP = block.MediaSvrIP;
        MediaSvrPort = block.MediaSvrPort;
        TransmitSvrID = block.TransmitSvrID;
        TransmitSvrIP = block.TransmitSvrIP;
        TransmitSvrPort = block.TransmitSvrPort;
        HasPTZ = channel->IsHaveCradleHead;
        ++channel->PlayCount;
    }
    // Logs accepted and refused starts alike. It reads the block and the list entries because the
    // members are not filled after a refusal, which is also why Log is not used.
    if (info_.LogPool)
        info_.LogPool->Add(block.HostID, block.ChannelID, 0,
                           "实播播放 （主机）" + host->RemoteHostName + " （通道）" + channel->ChannelName);
    return result;
}

// Ends recordings, sound, wiper and light before the stream, while the block and Playing are still
// in place. Each helper keeps its flag when the control does not answer 1, so the flag is cleared
// here as well and the next Play starts with it off. Playing is cleared whatever RTV_StopPlay
// answers, and that answer is returned.
int TRTVPlay::Stop() {
    AssertGuiThread("TRTVPlay::Stop");
    if (!Playing) return 0;
    if (Recording) {
        StopRecord();
        Recording = false;
    }
    if (RecordingToVOD) {
        StopRecordToVOD();
        RecordingToVOD = false;
    }
    if (SoundOn) {
        CloseSound();
        SoundOn = false;
    }
    if (WiperOn) {
        StopRain();
        WiperOn = false;
    }
    if (LightOn) {
        StopLight();
        LightOn = false;
    }
    AutoScan = false;
    Body body;
    body.Full(*this);
    int result = Send(DeviceType, "RTV_StopPlay", body.Text());
    Playing = false;
    Connected = false;
    CodeType = 0;
    return result;
}

// Changes the stream type by a stop and a new start: with CodeType 0, Replay(1) restarts the pane
// and Replay(0) does nothing. If the new start is refused, the pane stays stopped.
void TRTVPlay::Replay(int codeType) {
    if (!Playing || codeType == CodeType) return;
    // Copies, because Play takes its ids by reference and rewrites HostID and ChannelID itself.
    std::string hostId = HostID, channelId = ChannelID;
    long long playWnd = PlayWnd;
    Stop();
    Play(hostId, channelId, playWnd, codeType);
}

int TRTVPlay::Picture() {
    if (!Live()) return 0;
    Body body;
    body.Full(*this);
    body.Add("FilePath", FilePath());
    int result = Send(DeviceType, "RTV_Picture", body.Text());
    Log("抓图 （主机）");
    return result;
}

// Resolution follows only an accepted change, so after a refusal the log line shows the value
// still stored.
int TRTVPlay::SetResolution(const std::string& resolution) {
    if (!Live()) return 0;
    Body body;
    body.Full(*this);
    body.Add("Resolution", resolution);
    int result = Send(DeviceType, "RTV_SetResolution", body.Text());
    if (result == 1) Resolution = resolution;
    Log("设置分辨率 （主机）", "  分辨率=" + Resolution);
    return result;
}

// ptzKind 0 to 5 picks the log text in the order of kActions. Another kind is still sent to the
// control but leaves no log entry, so the range test protects only the array.
int TRTVPlay::PTZControl(int ptzKind, int ptzState, int ptzSpeed) {
    static const char* const kActions[] = {"焦距放大 （主机）", "焦距缩小 （主机）", "焦点前调 （主机）",
                                           "焦点后调 （主机）", "光圈放大 （主机）", "光圈缩小 （主机）"};
    if (!Live()) return 0;
    Body body;
    body.Full(*this);
    body.Add("PTZKind", ptzKind);
    body.Add("PTZState", ptzState);
    body.Add("PTZSpeed", ptzSpeed);
    body.Add("ControlLevel", 1);
    body.Add("ControlTime", TickAsDate(TickCount()));
    int result = Send(DeviceType, "RTV_PTZControl", body.Text());
    if (ptzKind >= 0 && ptzKind < 6) Log(kActions[ptzKind]);
    return result;
}

// Kinds 0 to 7 have a log text, and others are sent without one. Unlike the other PTZ commands it
// uses the short block and sends ControlTime as the plain tick number.
int TRTVPlay::PTZTurn(int ptzKind, int ptzState, int ptzSpeed) {
    static const char* const kActions[] = {"云台向上 （主机）", "云台向下 （主机）", "云台向左 （主机）",
                                           "云台向右 （主机）", "云台左上 （主机）", "云台左下 （主机）",
                                           "云台右上 （主机）", "云台右下 （主机）"};
    if (!Live()) return 0;
    // Builds the body with the given password. Short reads the password from the member, so
    // HostPwd is exchanged for the time of that call and then put back; kept must be taken before
    // the assignment. Each call reads the clock anew, so the sent and the logged ControlTime can
    // differ.
    auto build = [&](const std::string& password) {
        Body body;
        std::string kept = HostPwd;
        HostPwd = password;
        body.Short(*this);
        HostPwd = kept;
        body.Add("PTZKind", ptzKind);
        body.Add("PTZState", ptzState);
        body.Add("PTZSpeed", ptzSpeed);
        body.Add("ControlLevel", 1);
        body.Add("ControlTime", (long long)TickCount());
        return body.Text();
    };
    std::string text = build(HostPwd);
    // The local copy leaves the recorder's password out.
    info_.WriteLog("PTZ", build(std::string()));
    int result = Send(DeviceType, "RTV_PTZTurn", text);
    if (ptzKind >= 0 && ptzKind < 8) Log(kActions[ptzKind]);
    return result;
}

// ptzKind 0 sets, 1 deletes and 2 goes to the preset, as the log texts show. Other kinds are sent
// but not logged.
int TRTVPlay::PTZPreset(int ptzKind, int preset, int ptzSpeed) {
    static const char* const kActions[] = {"设置预置点 （主机）", "删除预置点 （主机）", "转到预置点 （主机）"};
    if (!Live()) return 0;
    Body body;
    body.Short(*this);
    body.Add("PTZKind", ptzKind);
    body.Add("Preset", preset);
    body.Add("PTZSpeed", ptzSpeed);
    body.Add("ControlLevel", 1);
    body.Add("ControlTime", TickAsDate(TickCount()));
    int result = Send(DeviceType, "RTV_PTZPreset", body.Text());
    if (ptzKind >= 0 && ptzKind < 3) Log(kActions[ptzKind], " （预置点）" + std::to_string(preset));
    return result;
}

// State 1 starts a route and state 0 stops it. CruiseRoute remembers the accepted route, and 0
// there means none: after an accepted start of route 3 it is 3, a stop is then let through and an
// accepted stop sets it back to 0. A stop with none remembered returns 0 unsent. Other states are
// sent but neither remembered nor logged.
int TRTVPlay::PTZCruise(int ptzState, int cruiseRoute, int cruisePoint, int preset, int stayTime, int ptzSpeed) {
    if (!Live() || (ptzState == 0 && CruiseRoute == 0)) return 0;
    Body body;
    body.Short(*this);
    body.Add("PTZState", ptzState);
    body.Add("CruiseRoute", cruiseRoute);
    body.Add("CruisePoint", cruisePoint);
    body.Add("Preset", preset);
    body.Add("StayTime", stayTime);
    body.Add("PTZSpeed", ptzSpeed);
    body.Add("ControlLevel", 1);
    body.Add("ControlTime", TickAsDate(TickCount()));
    int result = Send(DeviceType, "RTV_PTZCruise", body.Text());
    if (result == 1 && ptzState == 1)
        CruiseRoute = cruiseRoute;
    else if (result == 1 && ptzState == 0)
        CruiseRoute = 0;
    if (ptzState == 1)
        Log("调用巡航 （主机）", " (巡航序号)" + std::to_string(cruiseRoute));
    else if (ptzState == 0)
        Log("停止巡航 （主机）", " (巡航序号)" + std::to_string(cruiseRoute));
    return result;
}

int TRTVPlay::PTZScan(int ptzState, int ptzSpeed) {
    if (!Live()) return 0;
    Body body;
    body.Short(*this);
    body.Add("PTZState", ptzState);
    body.Add("PTZSpeed", ptzSpeed);
    body.Add("ControlLevel", 1);
    body.Add("ControlTime", TickAsDate(TickCount()));
    int result = Send(DeviceType, "RTV_PTZScan", body.Text());
    AutoScan = ptzState == 0;
    Log("自动扫描 （主机）");
    return result;
}

// Shared by light, wiper, sound and talk; state refers to the caller's flag member. The flag moves
// only on answer 1, so a refused switch can be tried again. For example, Light with LightOn false
// sends RTV_Light, and a second Light after success returns 0 unsent. Switching off looks at the
// flag alone and does not ask Live.
int TRTVPlay::Switch(bool& state, bool on, const char* cmd, const char* action) {
    // On only while the pane plays live and the function is off; off only while on.
    if (on ? !Live() || state : !state) return 0;
    Body body;
    body.Short(*this);
    int result = Send(DeviceType, cmd, body.Text());
    if (result == 1) state = on;
    Log(action);
    return result;
}

int TRTVPlay::Light() { return Switch(LightOn, true, "RTV_Light", "开启灯光（主机）"); }

int TRTVPlay::StopLight() { return Switch(LightOn, false, "RTV_StopLight", "关闭灯光（主机）"); }

int TRTVPlay::Rain() { return Switch(WiperOn, true, "RTV_Rain", "开启雨刷 （主机）"); }

int TRTVPlay::StopRain() { return Switch(WiperOn, false, "RTV_StopRain", "关闭雨刷 （主机）"); }

// Needs a connected stream as well as Playing. RecordType 1 marks the local recording; RecordToVOD
// sends the same command with type 2 and has its own flag, so one does not block the other.
int TRTVPlay::Record(const std::string& keyStr) {
    if (!Playing || Recording || !Connected) return 0;
    Body body;
    body.Short(*this);
    body.Add("FilePath", FilePath());
    body.Add("KeyStr", keyStr);
    body.Add("RecordType", 1);
    int result = Send(DeviceType, "RTV_Record", body.Text());
    if (result == 1) {
        Recording = true;
        Notify("开始录像");
    }
    Log("开始录像 （主机）");
    return result;
}

// Does not ask for Playing or Connected, so a recording can be ended after the connection has
// dropped. On a refusal Recording stays true and the call can be repeated.
int TRTVPlay::StopRecord() {
    if (!Recording) return 0;
    Body body;
    body.Short(*this);
    body.Add("FilePath", FilePath());
    body.Add("RecordType", 1);
    int result = Send(DeviceType, "RTV_StopRecord", body.Text());
    if (result == 1) {
        Recording = false;
        Notify("停止录像");
    }
    Log("停止录像 （主机）");
    return result;
}

// Needs a bound on-demand server that can be found; otherwise it returns 0 before anything is
// sent. The binding is read from the host list at this moment, not from what Play stored.
int TRTVPlay::RecordToVOD(int minutes, const std::string& keyStr) {
    if (!Playing || RecordingToVOD || !Connected) return 0;
    TRemoteHost* host = info_.RemoteHostList.FindByID(HostID);
    TSoftServerInfo vod;
    if (!host || host->BindingVodSvrID.empty() || !FindServer(host->BindingVodSvrID, vod)) return 0;
    std::time_t now = std::time(nullptr);
    Body body;
    body.Short(*this);
    body.Add("FilePath", FilePath());
    body.Add("KeyStr", keyStr);
    body.Add("RecordType", 2);
    body.Add("StartTime", LocalText(now));
    // With minutes 10, a start at 08:55:00 gives an end of 09:05:00. The cast comes before the
    // multiplication so that the product is formed in time_t and not in int.
    body.Add("EndTime", LocalText(now + std::time_t(minutes) * 60));
    body.Add("VODSvrID", vod.ID);
    body.Add("VODSvrIP", vod.IP);
    body.Add("VODSvrPort", vod.Port);
    int result = Send(DeviceType, "RTV_Record", body.Text());
    if (result == 1) {
        RecordingToVOD = true;
        // Kept for StopRecordToVOD, which must name the server that the recording was started on
        // even if the host's binding or the server list has changed since.
        VODSvrID = vod.ID;
        VODSvrIP = vod.IP;
        VODSvrPort = vod.Port;
        Notify("开始录像到点播服务器");
    }
    Log("开始录像到点播服务器 （主机）");
    return result;
}

// Sends the same command as StopRecord; RecordType 2 and the stored server fields tell the two
// apart.
int TRTVPlay::StopRecordToVOD() {
    if (!RecordingToVOD) return 0;
    Body body;
    body.Short(*this);
    body.Add("FilePath", FilePath());
    body.Add("RecordType", 2);
    body.Add("VODSvrID", VODSvrID);
    body.Add("VODSvrIP", VODSvrIP);
    body.Add("VODSvrPort", VODSvrPort);
    int result = Send(DeviceType, "RTV_StopRecord", body.Text());
    if (result == 1) {
        RecordingToVOD = false;
        Notify("停止录像到点播服务器");
    }
    Log("停止录像到点播服务器 （主机）");
    return result;
}

int TRTVPlay::OpenSound() { return Switch(SoundOn, true, "RTV_OpenSound", "打开声音 （主机）"); }

int TRTVPlay::CloseSound() { return Switch(SoundOn, false, "RTV_CloseSound", "关闭声音 （主机）"); }

// Only while the sound is open; otherwise nothing is sent, and Volume and ChangeTick keep their
// values.
int TRTVPlay::SetSoundVolume(int soundVolume) {
    if (!SoundOn) return 0;
    Body body;
    body.Short(*this);
    body.Add("SoundVolume", soundVolume);
    int result = Send(DeviceType, "RTV_SetSoundVolume", body.Text());
    Volume = soundVolume;
    ChangeTick = TickCount();
    return result;
}

int TRTVPlay::Talk() { return Switch(Talking, true, "RTV_Talk", "开始对讲 （主机）"); }

int TRTVPlay::StopTalk() { return Switch(Talking, false, "RTV_StopTalk", "停止对讲 （主机）"); }

// The four values and ChangeTick change together and only on answer 1, so the members show the
// last setting that the control accepted.
int TRTVPlay::SetVideoEffect(int bright, int contrast, int saturation, int hue) {
    if (!Live()) return 0;
    Body body;
    body.Short(*this);
    body.Add("BrightValue", bright);
    body.Add("ContrastValue", contrast);
    body.Add("SaturationValue", saturation);
    body.Add("HueValue", hue);
    int result = Send(DeviceType, "RTV_SetVideoEffect", body.Text());
    if (result == 1) {
        Bright = bright;
        Contrast = contrast;
        Saturation = saturation;
        Hue = hue;
        ChangeTick = TickCount();
    }
    Log("调视频参数 （主机）");
    return result;
}

// Only marks the pane as belonging to a tour and sends nothing; starting the pictures is left to
// the caller. A pane that plays or is already in a tour is refused and keeps its TourGroupID.
bool TRTVPlay::StartTour(const std::string& tourGroupId) {
    if (Playing || InTour) return false;
    InTour = true;
    TourGroupID = tourGroupId;
    return true;
}

// Takes the mark away but neither stops a running stream nor clears TourGroupID, so test InTour
// before relying on that id.
bool TRTVPlay::StopTour() {
    if (!InTour) return false;
    InTour = false;
    return true;
}

}  // namespace Client
