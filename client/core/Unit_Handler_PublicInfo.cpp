/*
 * Builds and takes down the shared state of the client: settings, user, lists, worker pools, the
 * device control and the service connections. LoadSettings fills the server address, the user and
 * the options, and StartControl registers, loads and initialises the control library. Requests
 * such as the log pool's pass through Send, which reads the server address under serverLock_.
 * Shutdown stops the threads before it drops the pools, the lists and the control, since running
 * threads may still reach them.
 */
#include "client/core/Unit_Handler_PublicInfo.h"

#include "client/core/Unit_Handler_ActorPool.h"
#include "client/core/Unit_Handler_AlarmActorPool.h"
#include "client/core/Unit_Handler_Broadcast.h"
#include "client/core/Unit_Handler_ChatServer.h"
#include "client/core/Unit_Handler_ControlCallBack.h"
#include "client/core/Unit_Handler_LogPool.h"
#include "client/core/Unit_Handler_RemoteState.h"
#include "client/core/Unit_Handler_UpdatePool.h"
#include "client/lib/ZorvikFormUIWithMsnMsg.h"
#include "client/lib/ZorvikWithNetUtility.h"
#include "platform/HomeFolder.h"

#include <QCoreApplication>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace Client {
namespace {

// Atomic because the control's callback reads it on the plug-ins' threads. The constructor does
// not set it; the creator calls SetInstance, and the destructor clears it only if it still points
// to the dying object.
std::atomic<TPublicInfo*> g_instance{nullptr};

std::string WithSlash(std::string folder) {
    if (folder.empty()) folder = Platform::HomeFolder();
    if (folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

TPublicInfo* TPublicInfo::Instance() { return g_instance.load(); }
void TPublicInfo::SetInstance(TPublicInfo* info) { g_instance = info; }

// Log, Registry and IniFile build their paths from HomeFolder, and members are initialised in the
// order of their declaration, so HomeFolder must stay declared before them.
TPublicInfo::TPublicInfo(std::string home)
    : HomeFolder(WithSlash(std::move(home))),
      Log(HomeFolder + "log/"),
      Registry(HomeFolder + "Marlune.reg"),
      CurrentUser(std::make_unique<TUser>()),
      IniFile(HomeFolder + "config.ini"),
      UserList(*this),
      CompetenceList(*this),
      BranchList(*this),
      RemoteHostList(*this),
      RemoteChannelList(*this),
      AlarmTaskList(*this),
      AlarmQueue(*this),
      AlarmLog(*this),
      PresetList(*this),
      AffixTemplateList(*this),
      RecordTemplateList(*this),
      AlarmTemplateList(*this),
      RecordTaskList(*this),
      PreviewGroupList(*this),
      PreviewGroupItemList(*this),
      FavoriteList(*this),
      FavoriteItemList(*this),
      SceneList(*this),
      SceneItemList(*this),
      MapInfoList(*this),
      MapInfoItemList(*this),
      SoftServerList(*this),
      FoundHostList(*this) {
    ActorPool = std::make_unique<TActorPool>(*this);
    AlarmActorPool = std::make_unique<TAlarmActorPool>(*this);
    LogPool = std::make_unique<TLogPool>(*this);
    RemoteState = std::make_unique<TRemoteState>(*this);
    ChatServer = std::make_unique<TChatServer>(*this);
    Broadcast = std::make_unique<TBroadcast>(*this);
    UpdatePool = std::make_unique<TUpdatePool>(*this);
    CallBack = std::make_unique<TControlCallBack>(*this);
    // The lambda reads AlarmTemplateList through this, which holds because Shutdown deletes
    // AlarmActorPool before it clears that list.
    AlarmActorPool->Actions.IsInSchedule = [this](const TAlarmTask& task) {
        return task.IsInSchedule(AlarmTemplateList);
    };
}

TPublicInfo::~TPublicInfo() {
    // Runs while the members still exist and Instance() still answers, so callbacks that arrive
    // before the control is unloaded find an object.
    Shutdown();
    if (Instance() == this) SetInstance(nullptr);
}

std::string TPublicInfo::Host() {
    std::lock_guard guard(serverLock_);
    return host_;
}

int TPublicInfo::Port() {
    std::lock_guard guard(serverLock_);
    return port_;
}

int TPublicInfo::TimeOut() {
    std::lock_guard guard(serverLock_);
    return timeOut_;
}

void TPublicInfo::SetServer(const std::string& host, int port, int timeOut) {
    std::lock_guard guard(serverLock_);
    host_ = host;
    port_ = port;
    timeOut_ = timeOut;
}

void TPublicInfo::ReadServerSettings() {
    TServerSettings server = Registry.ReadServer();
    SetServer(server.Host, server.Port, server.TimeOut);
    TUserSettings user = Registry.ReadUser();
    CurrentUser->Code = user.Code;
    CurrentUser->SetPasswordDigest(user.PwdDigest);
}

bool TPublicInfo::WriteServerSettings() { return Registry.WriteServer({Host(), Port(), TimeOut()}); }

bool TPublicInfo::WriteUserSettings() { return Registry.WriteUser({CurrentUser->Code, CurrentUser->PwdDigest()}); }

void TPublicInfo::LoadSettings() {
    ReadServerSettings();
    // Two clients go into the group Send draws from, so a second request need not wait for the
    // first. Each call of LoadSettings adds two more.
    Pool.AddClient(kRequestGroup);
    Pool.AddClient(kRequestGroup);
    IniFile.Load();
}

void TPublicInfo::ReadControlPath() {
    ControlLibrary = Registry.ReadControlLibrary();
    size_t slash = ControlLibrary.find_last_of('/');
    // The folder without its slash: /opt/ocx/a.so gives /opt/ocx. A name without a slash gives an
    // empty path, which StartControl treats as a failure.
    ControlPath = slash == std::string::npos ? std::string() : ControlLibrary.substr(0, slash);
}

// A registered library that can be read is left as it is. Otherwise the one in ControlFolder is
// registered, if readable, and the paths are read again so that the members match the registry.
void TPublicInfo::RegisterControlWhenMissing() {
    ReadControlPath();
    if (!ControlLibrary.empty() && access(ControlLibrary.c_str(), R_OK) == 0) return;
    std::string library = ControlFolder + kControlLibraryName;
    if (access(library.c_str(), R_OK) != 0) return;
    std::string error;
    if (TQORN_OCX::Register(library, error))
        WriteLog("OCX", "设备OCX注册:" + library);
    else
        WriteLog("OCX", error);
    ReadControlPath();
}

void TPublicInfo::StartControl() {
    RegisterControlWhenMissing();
    WriteLog("OCX", "设备OCX路径:" + ControlPath);
    if (ControlPath.empty()) {
        ControlFailed = true;
        return;
    }
    std::string error;
    if (!Control.Load(ControlLibrary, error)) {
        WriteLog("OCX", error);
        ControlFailed = true;
        return;
    }
    // A result of 0 means failure; Shutdown then makes no QORN_DeInit call.
    ControlFailed = Control.QORN_Init(ControlPath, 1) == 0;
}

// Refuses a pack with markup before a client is taken. The first try uses the connection made
// above the loop, and a later one connects again; the loop ends at the first success, after
// kRequestAttempts tries or when connecting fails. A null attachment selects the plain request.
bool TPublicInfo::Send(Lib::TZorvikPack& pack, std::string* attachment, int seconds) {
    if (pack.HasMarkupValue()) {
        RefuseMarkup(pack.FunNo());
        return false;
    }
    auto client = Pool.GetIdleClient(kRequestGroup);
    if (!client) return false;
    if (!Pool.Connect(*client, Host(), Port())) return false;
    bool sent = false;
    for (int attempt = 0; attempt < kRequestAttempts && !sent; ++attempt) {
        // A failed try closed the connection; the next one connects anew.
        if (attempt > 0 && !Pool.Connect(*client, Host(), Port())) break;
        sent = attachment ? client->RequestEx(pack, *attachment, seconds) : client->Request(pack, seconds);
    }
    return sent;
}

// The log names the request but not the refused value. Without a Qt application there is no
// message window, just the log line.
void TPublicInfo::RefuseMarkup(const std::string& request) {
    WriteLog("Request", "refused " + request + ": a value holds the message body's tags");
    // Typed text reaches a request on the window thread; workers only log.
    if (QCoreApplication::instance() && QCoreApplication::instance()->thread() == QThread::currentThread())
        Lib::ShowMsnMessage(kMarkupRefused, 2);
}

bool TPublicInfo::SendRequest(Lib::TZorvikPack& pack) { return Send(pack, nullptr, RequestSeconds); }

bool TPublicInfo::SendRequestEx(Lib::TZorvikPack& pack, std::string& attachment) { return Send(pack, &attachment, 3); }

void TPublicInfo::AddOperatorFields(Lib::TZorvikPack& pack, int recNo) {
    pack.SetFieldValue(recNo, "UCode", CurrentUser->Code);
    pack.SetFieldValue(recNo, "UIP", Lib::GetLocalIP(0));
    pack.SetFieldValue(recNo, "UMac", Lib::GetMacAddress());
}

void TPublicInfo::RefreshForms() {
    for (auto role :
         {TWindowTargets::RealPlay, TWindowTargets::RePlay, TWindowTargets::Map, TWindowTargets::ConfigRecord,
          TWindowTargets::ConfigRecordServer, TWindowTargets::ConfigAlarm, TWindowTargets::ConfigUser})
        Windows.Post(role, WM_REFRESHFORMS, 0, 0);
}

// The pause applies to every caller, but events are run on the GUI thread only. Those events can
// run other handlers before this returns, so a caller there must not rely on state they may
// change.
void TPublicInfo::Settle() {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Under a list lock the windows wait: they could find the list half changed.
    if (Lib::TZorvikListLock::HeldByThisThread()) return;
    if (QCoreApplication::instance() && QCoreApplication::instance()->thread() == QThread::currentThread())
        QCoreApplication::processEvents();
}

int TPublicInfo::CallControl(const std::string& deviceKey, const std::string& function, const std::string& block) {
    return Control.QORN_CallFuction(deviceKey, function, block);
}

bool TPublicInfo::SaveRecord(const std::string& key, const std::string& value) {
    bool ok = IniFile.SaveRecord(key, value);
    std::string body = IniFile.RecordBody();
    // Each device kind gets the complete settings, not just the changed key, and gets them even
    // when the file could not be written; the result reports the file alone.
    DDKList.ForEach([&](TDDKObject& kind) { Control.QORN_CallFuction(kind.DeviceKey, "Config_LocalReadParam", body); });
    return ok;
}

// UpdatePool is absent because Shutdown deletes it beforehand. TLogPool's destructor calls Stop
// once more, so Stop has to bear a second call.
void TPublicInfo::StopThreads() {
    // The receiver and the actor test Closing at every step.
    for (TClientThread* thread : std::initializer_list<TClientThread*>{
             ActorPool.get(), AlarmActorPool.get(), LogPool.get(), RemoteState.get(), ChatServer.get()})
        if (thread) thread->Stop();
}

// May be called before the destructor, which calls it again; the second call returns at once.
// Closing is set before the threads are stopped, so that their loops can leave early, and all of
// them are stopped before the first pool is deleted.
void TPublicInfo::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    Closing = true;
    UpdatePool.reset();
    FoundHostList.Clear();
    StopThreads();
    ActorPool.reset();
    AlarmActorPool.reset();
    LogPool.reset();
    RemoteState.reset();
    Broadcast.reset();
    ChatServer.reset();
    // Lists of items are cleared before the lists they belong to, such as scene items before
    // scenes and channels before hosts.
    SoftServerList.Clear();
    MapInfoItemList.Clear();
    MapInfoList.Clear();
    SceneItemList.Clear();
    SceneList.Clear();
    FavoriteItemList.Clear();
    FavoriteList.Clear();
    PreviewGroupItemList.Clear();
    PreviewGroupList.Clear();
    RecordTaskList.Clear();
    AlarmTemplateList.Clear();
    RecordTemplateList.Clear();
    AffixTemplateList.Clear();
    PresetList.Clear();
    AlarmTaskList.Clear();
    AlarmQueue.Clear();
    AlarmLog.Clear();
    RemoteChannelList.Clear();
    RemoteHostList.Clear();
    BranchList.Clear();
    CompetenceList.Clear();
    UserList.Clear();
    AlarmKindList.Clear();
    ResolutionList.Clear();
    DDKList.Clear();
    if (!ControlFailed && Control.Loaded()) {
        if (Control.QORN_DeInit() != 1) WriteLog("OCX", "");
        Control.Unload();
    }
    Pool.CloseGroup(0);
}

}  // namespace Client
