#pragma once
// The client's one global object: settings, the request road to the
// service, the control, the worker threads, the windows that receive
// messages and the mirror of the service's tables. Created before any
// window, freed after the main window has closed (Shutdown).
//
// Request road: SendRequest takes an idle connection of group 1 (two
// exist), connects it (10 s, at once when alive), and tries up to 3 times
// to send the request and read its answer. True means the request went
// out; the caller then tests ErrNo: 1 success, -1 no answer, else the
// service's code. GUI thread, the device-state poller's thread, and the
// heartbeat's thread when it logs in again.
//
// Flags and counters are atomics: any thread reads them.

#include "client/core/Unit_Handler_ClientLog.h"
#include "client/core/Unit_Handler_IniFile.h"
#include "client/core/Unit_Handler_QORN_OCX.h"
#include "client/core/Unit_Handler_RegistrySettings.h"
#include "client/core/Unit_Handler_WindowMessage.h"
#include "client/model/Unit_Resource_Alarm.h"
#include "client/model/Unit_Resource_AlarmKind.h"
#include "client/model/Unit_Resource_AlarmTask.h"
#include "client/model/Unit_Resource_Branch.h"
#include "client/model/Unit_Resource_Competence.h"
#include "client/model/Unit_Resource_DDKInfo.h"
#include "client/model/Unit_Resource_RemoteChannel.h"
#include "client/model/Unit_Resource_RemoteHost.h"
#include "client/model/Unit_Resource_Resolution.h"
#include "client/model/Unit_Resource_User.h"
#include "client/model/Unit_Resource_AffixTemplate.h"
#include "client/model/Unit_Resource_Favorite.h"
#include "client/model/Unit_Resource_FavoriteItem.h"
#include "client/model/Unit_Resource_MapInfo.h"
#include "client/model/Unit_Resource_MapInfoItem.h"
#include "client/model/Unit_Resource_Preset.h"
#include "client/model/Unit_Resource_PreviewGroup.h"
#include "client/model/Unit_Resource_PreviewGroupItem.h"
#include "client/model/Unit_Resource_RecordTask.h"
#include "client/model/Unit_Resource_Scene.h"
#include "client/model/Unit_Resource_SceneItem.h"
#include "client/model/Unit_Resource_SoftServer.h"
#include "client/model/Unit_Resource_Template.h"
#include "client/lib/ZorvikPack.h"
#include "client/lib/ZorvikTCPClientPool.h"
#include "client/model/Unit_Resource_Host.h"
#include "platform/HomeFolder.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace Client {

class TActorPool;
class TAlarmActorPool;
class TLogPool;
class TRemoteState;
class TChatServer;
class TBroadcast;
class TUpdatePool;
class TControlCallBack;

class TPublicInfo : public TResourceHost {
public:
    static constexpr int kRequestGroup = 1;
    static constexpr int kRequestAttempts = 3;
    static constexpr const char* kServiceName = "MarluneService";
    static constexpr const char* kControlLibraryName = "libPellix.so";

    // home: the client's home folder ending in "/"; empty: Platform::HomeFolder().
    explicit TPublicInfo(std::string home = {});
    ~TPublicInfo() override;
    TPublicInfo(const TPublicInfo&) = delete;
    TPublicInfo& operator=(const TPublicInfo&) = delete;

    // The one instance that the control callback reaches; set by its owner.
    static TPublicInfo* Instance();
    static void SetInstance(TPublicInfo* info);

    // Registry settings, the two request connections, config.ini. GUI thread.
    void LoadSettings();
    void ReadServerSettings();
    bool WriteServerSettings();
    // Remembers CurrentUser's code and password digest.
    bool WriteUserSettings();

    // Finds the control through its registration and starts it (mode 1);
    // the outcome is ControlFailed. GUI thread.
    void StartControl();
    void ReadControlPath();
    // A first start finds no registered control (or a registration whose
    // library is gone): the control of ControlFolder registers itself.
    void RegisterControlWhenMissing();
    // Frees what the object owns, once; the destructor calls it too.
    void Shutdown();

    // What the operator reads when typed text holds the message body's own
    // tags; such a request is not sent.
    static constexpr const char* kMarkupRefused = "输入的文字不能含有 <RecordSet> 等报文标记";
    bool SendRequest(Lib::TZorvikPack& pack) override;
    bool SendRequestEx(Lib::TZorvikPack& pack, std::string& attachment) override;
    // Any thread.
    void WriteLog(const std::string& name, const std::string& text) override { Log.Write(name, text); }
    // Tells the open module windows that the lists changed (queued).
    void RefreshForms() override;
    // UCode, UIP, UMac of the operator into record recNo.
    void AddOperatorFields(Lib::TZorvikPack& pack, int recNo) override;
    std::string OperatorCode() override { return CurrentUser->Code; }
    std::string Home() override { return HomeFolder; }
    int CallControl(const std::string& deviceKey, const std::string& function, const std::string& block) override;
    TDDKList& DDKs() override { return DDKList; }
    TRemoteHostList& RemoteHosts() override { return RemoteHostList; }
    TRemoteChannelList& RemoteChannels() override { return RemoteChannelList; }
    TSoftServerList& SoftServers() override { return SoftServerList; }
    // Writes a Record key of config.ini (none when empty) and hands the
    // local recording settings to every device kind of the control.
    bool SaveRecord(const std::string& key, const std::string& value);
    // After a successful list change: 10 ms and one pass of window events.
    void Settle() override;

    // Service address; any thread.
    std::string Host();
    int Port();
    int TimeOut();
    void SetServer(const std::string& host, int port, int timeOut);

    const std::string HomeFolder;
    TClientLog Log;
    TRegistrySettings Registry;
    std::unique_ptr<TUser> CurrentUser;
    std::atomic<bool> LoggedIn{false};
    std::atomic<bool> LockShown{false};
    std::atomic<bool> Upgrading{false};
    std::atomic<bool> Closing{false};
    std::atomic<bool> FullScreen{false};
    std::atomic<bool> LayoutEnabled{true};
    std::atomic<bool> ModuleSwitching{false};
    std::atomic<int> CallbacksInFlight{0};
    // The module shown in the main window (0 none yet, 1 live view ... 5 configuration).
    std::atomic<int> CurrentModule{0};
    // The client process's processor load in percent, as the main window's
    // gauge measured it last; the state page shows the same figure.
    std::atomic<int> CpuPercent{0};
    TMyIniFile IniFile;
    Lib::TZorvikTCPClientPool Pool;
    TWindowTargets Windows;
    // Seconds per request try (tests shorten it).
    int RequestSeconds = 10;

    // Where a first start looks for libPellix.so: the executable's folder.
    std::string ControlFolder = Platform::ExecutableFolder();
    std::string ControlPath;
    std::string ControlLibrary;
    TQORN_OCX Control;
    bool ControlFailed = true;

    TDDKList DDKList;
    TResolutionList ResolutionList;
    TAlarmKindList AlarmKindList;
    TUserList UserList;
    TCompetenceList CompetenceList;
    TBranchList BranchList;
    TRemoteHostList RemoteHostList;
    TRemoteChannelList RemoteChannelList;
    TAlarmTaskList AlarmTaskList;
    // The queue of received alarms and the alarm log.
    TAlarmList AlarmQueue;
    TAlarmList AlarmLog;
    TPresetList PresetList;
    TAffixTemplateList AffixTemplateList;
    TTemplateList RecordTemplateList;
    TTemplateList AlarmTemplateList;
    TRecordTaskList RecordTaskList;
    TPreviewGroupList PreviewGroupList;
    TPreviewGroupItemList PreviewGroupItemList;
    TFavoriteList FavoriteList;
    TFavoriteItemList FavoriteItemList;
    TSceneList SceneList;
    TSceneItemList SceneItemList;
    TMapInfoList MapInfoList;
    TMapInfoItemList MapInfoItemList;
    TSoftServerList SoftServerList;
    // Recorders found by the host search (the control's "Config_SearchHost").
    TRemoteHostList FoundHostList;

    // Worker threads, created suspended.
    std::unique_ptr<TActorPool> ActorPool;
    std::unique_ptr<TAlarmActorPool> AlarmActorPool;
    std::unique_ptr<TLogPool> LogPool;
    std::unique_ptr<TRemoteState> RemoteState;
    std::unique_ptr<TChatServer> ChatServer;
    std::unique_ptr<TBroadcast> Broadcast;
    std::unique_ptr<TUpdatePool> UpdatePool;
    std::unique_ptr<TControlCallBack> CallBack;

private:
    bool Send(Lib::TZorvikPack& pack, std::string* attachment, int seconds);
    void RefuseMarkup(const std::string& request);
    void StopThreads();

    std::mutex serverLock_;
    std::string host_ = "192.168.18.10";  // guarded by serverLock_
    int port_ = 9000;                     // guarded by serverLock_
    int timeOut_ = 10;                    // guarded by serverLock_
    bool shutDown_ = false;               // the GUI thread's
};

}  // namespace Client
