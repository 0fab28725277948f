#pragma once
// The live-video engine of one pane: which device channel plays into which
// window, which extra functions are on, and one operation per device
// command. Each command writes the device block and its own fields into
// record 1 of a message body, sends it through the control's
// QORN_CallFuction (routed by the device kind), treats 1 as success and
// queues one live-view log line whenever it was sent.
//
// GUI thread, except the report fields (Connected, RateBit, Resolution, the
// picture values, Volume) that the control's report handlers write from the
// plug-ins' threads.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace Client {

class TPublicInfo;

// What a live command needs of a soft server (media or VOD server).
struct TSoftServerInfo {
    std::string ID;
    std::string IP;
    int Port = 0;
};

class TRTVPlay {
public:
    // Sends one command: (device kind, command name, body text) -> result.
    using CallFunction = std::function<int(const std::string&, const std::string&, const std::string&)>;
    // Looks a soft server up by its ID; false when there is none.
    using SoftServerFinder = std::function<bool(const std::string&, TSoftServerInfo&)>;
    // A pop-up notification (text, type); tests replace it.
    using Notifier = std::function<void(const std::string&, int)>;

    explicit TRTVPlay(TPublicInfo& info) : info_(info) {}
    TRTVPlay(const TRTVPlay&) = delete;
    TRTVPlay& operator=(const TRTVPlay&) = delete;

    // Process-wide hooks; empty means the control, the client's soft-server
    // list, the pop-up.
    static void SetCallFunction(CallFunction call);
    static void SetSoftServerFinder(SoftServerFinder finder);
    static void SetNotifier(Notifier notifier);

    int Play(const std::string& hostId, const std::string& channelId, long long playWnd, int codeType);
    int Stop();
    void Replay(int codeType);
    int Picture();
    int SetResolution(const std::string& resolution);
    int PTZControl(int ptzKind, int ptzState, int ptzSpeed);
    int PTZTurn(int ptzKind, int ptzState, int ptzSpeed);
    int PTZPreset(int ptzKind, int preset, int ptzSpeed);
    int PTZCruise(int ptzState, int cruiseRoute, int cruisePoint, int preset, int stayTime, int ptzSpeed);
    int PTZScan(int ptzState, int ptzSpeed);
    int Light();
    int StopLight();
    int Rain();
    int StopRain();
    int Record(const std::string& keyStr);
    int StopRecord();
    int RecordToVOD(int minutes, const std::string& keyStr);
    int StopRecordToVOD();
    int OpenSound();
    int CloseSound();
    int SetSoundVolume(int soundVolume);
    int Talk();
    int StopTalk();
    int SetVideoEffect(int bright, int contrast, int saturation, int hue);
    bool StartTour(const std::string& tourGroupId);
    bool StopTour();

    // Millisecond uptime as an unsigned 32-bit count.
    static uint32_t TickCount();
    // The tick count as days since 1899-12-30, "yyyy-mm-dd 00:00:00"
    // (counts past 9999-12-31 give that day).
    static std::string TickAsDate(uint32_t tick);

    std::string Resolution;
    int Bright = 0, Contrast = 0, Saturation = 0, Hue = 0;
    int Volume = 0;
    uint32_t ChangeTick = 0;
    std::string RateBit;
    bool Playing = false;
    std::atomic<bool> Connected{false};
    bool Recording = false;
    bool RecordingToVOD = false;
    bool SoundOn = false;
    bool Talking = false;
    bool WiperOn = false;
    bool LightOn = false;
    bool AutoScan = false;
    std::string DeviceType, HostID, HostIP;
    int HostPort = 0;
    std::string HostUser, HostPwd, DevSerialNo, DomainID;
    int IsActiove = 0;
    std::string HostName;
    std::string ChannelID;
    int ChannelIndex = 0;
    std::string ChannelName;
    int HasPTZ = 0;
    long long PlayWnd = 0;
    int PlayKind = 0, CodeType = 0, PlayMode = 0;
    std::string MediaSvrID, MediaSvrIP;
    int MediaSvrPort = 0;
    std::string TransmitSvrID, TransmitSvrIP;
    int TransmitSvrPort = 0;
    std::string VODSvrID, VODSvrIP;
    int VODSvrPort = 0;
    int CruiseRoute = 0;
    bool InTour = false;
    std::string TourGroupID;

private:
    class Body;
    // Sends body as cmd to the stored device kind; a throw counts as 0.
    int Send(const std::string& deviceType, const std::string& cmd, const std::string& text);
    void Log(const std::string& action, const std::string& suffix = {});
    // One of the device's on/off functions (light, wiper, sound, talk).
    int Switch(bool& state, bool on, const char* cmd, const char* action);
    std::string FilePath() const;
    void Notify(const std::string& text);
    bool FindServer(const std::string& id, TSoftServerInfo& server);
    bool Live() const { return Playing && Connected; }

    TPublicInfo& info_;
};

}  // namespace Client
