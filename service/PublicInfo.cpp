#include "service/PublicInfo.h"

#include "service/AccessCheck.h"
#include "service/LoginThrottle.h"
#include "service/AccessDirectory.h"
#include "service/ActorPool.h"
#include "service/HandlerTable.h"
#include "service/InitDatabase.h"
#include "service/MyService.h"
#include "service/OperateLog.h"
#include "service/ServiceLog.h"
#include "service/UserSessions.h"
#include "service/alarm/AlarmLinkage.h"
#include "service/alarm/OnlineUserList.h"
#include "zorvik/base/CrashHandler.h"
#include "zorvik/db/DBLinker.h"
#include "zorvik/db/DBLinkerPool.h"
#include "zorvik/db/DBLog.h"
#include "zorvik/base/ErrorCodes.h"
#include "zorvik/base/Log.h"
#include "zorvik/net/NetTCPServer.h"
#include "zorvik/base/NetTrace.h"

#include <malloc.h>

#include <cstdio>
#include <string>

namespace Service {
namespace {

std::atomic<PublicInfo*> g_instance{nullptr};
constexpr int kInitialThreads = 3;
// Blocks from this size on come straight from the system and go back to it.
constexpr int kBigBlock = 256 * 1024;
constexpr const char* kTraceLogName = "Trace";

}  // namespace

PublicInfo::PublicInfo()
    : crashHandler_(std::make_unique<Zorvik::CCrashHandler>()),
      log_(std::make_unique<Zorvik::CLog>()),
      dbPool_(std::make_unique<Zorvik::CDBLinkerPool>()),
      alarms_(std::make_unique<Alarm::CAlarmLinkage>(*dbPool_)),
      sessions_(std::make_unique<CUserSessions>()),
      directory_(std::make_unique<CDBAccessDirectory>(*dbPool_)),
      access_(std::make_unique<CAccessCheck>(*sessions_, *directory_)),
      throttle_(std::make_unique<CLoginThrottle>()),
      handlers_(std::make_unique<CHandlerTable>()),
      actors_(std::make_unique<CActorPool>(*handlers_, access_.get())),
      server_(std::make_unique<Zorvik::CNetTCPServer>()),
      service_(std::make_unique<CMyService>(*this)) {
    server_->SetLog(log_.get());
    Zorvik::CLog* log = log_.get();
    SetLogSink([log](const std::string& name, const std::string& text) { log->Write(name, text); });
    Zorvik::SetDBLog(log);
    g_instance.store(this);
}

PublicInfo::~PublicInfo() {
    Shutdown();
    g_instance.store(nullptr);
}

PublicInfo* PublicInfo::Instance() { return g_instance.load(); }

void PublicInfo::LoadConfig() {
    config_ = CServiceConfig();
    config_.Load(CServiceConfig::DefaultPath());
    access_->SetEnabled(config_.AccessCheck);
    throttle_->SetFirstWait(std::chrono::milliseconds(config_.LoginWaitMs));
    Zorvik::NetTrace::SetOn(config_.Trace);
    SetTraceOn(config_.Trace);
    // Run by the system, the service has no one reading its standard output
    // (the journal would fill up): the trace goes to the log files.
    Zorvik::CLog* log = log_.get();
    if (config_.ServiceMode())
        Zorvik::NetTrace::SetSink([log](std::string_view chunk) { log->AppendChunk(kTraceLogName, chunk); });
    else
        Zorvik::NetTrace::SetSink(nullptr);
    service_->SetUnitFolder(config_.UnitFolder);
    service_->SetUnitUser(config_.UnitUser);
}

bool PublicInfo::StopRequested() const { return service_->StopRequested(); }

// One pass a second until every linker is open: the settings are read
// again each pass, so a mended setting takes effect without a restart.
bool PublicInfo::ConnectDatabase() {
    dbPool_->SetKind(Zorvik::CDBLinker::KindSqlite);
    dbPool_->SetServer(std::string(Zorvik::DefaultServerAddress));
    dbPool_->CreateLinkers();
    for (;;) {
        LoadConfig();
        std::string path = config_.DatabasePath();
        dbPool_->SetDataSource(path);
        dbPool_->SetUser(config_.DBUser);
        dbPool_->SetPassword(config_.DBPassword);
        CInitDatabase init(*dbPool_, config_.DefaultAdminPwd);
        init.RemoveLeftovers();
        init.CreateDatabase();
        if (config_.CompressAtStart() && dbPool_->OpenCount() == 0) init.CompactDatabase();
        if (dbPool_->ConnectAll()) return true;
        std::printf("ConnectAll failed.\n_DBName =%s\n", path.c_str());
        std::fflush(stdout);
        if (service_->WaitForStop(1000)) return false;
    }
}

bool PublicInfo::Initialize() {
    log_->Resume();
    if (!ConnectDatabase()) return false;
    std::printf("ConnectAll Successful.\n");
    std::fflush(stdout);
    CInitDatabase init(*dbPool_, config_.DefaultAdminPwd);
    init.UpgradeDatabase();
    if (!init.InitDefaultData()) {
        WriteLog("PublicInfo", "初始化数据库表出错！！！");
        return false;
    }
    if (!EnsureOperateLogPeerColumn(*dbPool_)) WriteLog("PublicInfo", "EnsureOperateLogPeerColumn failed");
    if (!handlers_->RegisterHandlers()) return false;
    server_->SetPort(config_.Port);
    server_->SetInitialReaders(kInitialThreads);
    server_->SetInitialWriters(kInitialThreads);
    server_->SetInitialWorkers(kInitialThreads);
    server_->SetAnswerBudget(static_cast<size_t>(config_.AnswerBudgetMB) << 20,
                             static_cast<size_t>(config_.ConnectionAnswerKB) << 10);
    server_->SetMaxConnectionsPerAddress(config_.ConnectionsPerAddress);
    // Big answers (and the rows they are made of) go back to the system as
    // soon as they are sent, instead of staying with the allocator's arena
    // of whichever actor made them.
    mallopt(M_MMAP_THRESHOLD, kBigBlock);
    alarms_->Resume();
    actors_->SetLivenessInterval(static_cast<uint32_t>(config_.LivenessMs));
    actors_->SetMaxTextValue(static_cast<size_t>(config_.MaxTextValue));
    actors_->Start();
    return true;
}

bool PublicInfo::Start() {
    server_->SetRequestHandler(actors_.get());
    // An operator whose connection closed leaves the online users at once.
    Alarm::COnlineUserList* users = &alarms_->OnlineUsers();
    server_->SetCloseObserver(
        [users](const std::shared_ptr<Zorvik::CNetContext>& connection) { users->ConnectionClosed(connection); });
    actors_->SetServer(server_.get());
    actors_->Resume();
    started_ = true;
    if (!server_->StartPools()) return false;
    server_->Resume();
    TryListen();
    return true;
}

bool PublicInfo::TryListen() {
    ++listenTries_;
    listening_ = server_->Listen();
    std::string news;
    const std::string port = std::to_string(config_.Port);
    if (listening_ && listenTries_ > 1)
        news = "listening on port " + port + " after " + std::to_string(listenTries_) + " tries";
    else if (!listening_ && listenTries_ == 1)
        news = "cannot listen on port " + port + ": no clients are accepted; trying again every " +
               std::to_string(config_.ListenRetryMs) + " ms";
    if (!news.empty()) {
        // Also on the console: whoever started the service sees why no client gets in.
        WriteLog("PublicInfo", news);
        std::printf("%s\n", news.c_str());
        std::fflush(stdout);
    }
    return listening_;
}

void PublicInfo::ServeUntilStop() {
    constexpr int kStopCheckMs = 1000;
    while (!service_->WaitForStop(listening_ ? kStopCheckMs : config_.ListenRetryMs))
        if (!listening_) TryListen();
}

void PublicInfo::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    // Actors first: the server deletes the packets they might hold.
    actors_->StopAll();
    // The alarm threads write on client connections and use the database:
    // they end before the server and the pool go.
    alarms_->Stop();
    server_->Stop();
    dbPool_->CloseAll();
    Zorvik::NetTrace::SetSink(nullptr);  // the trace's last lines written, away from the log
    SetLogSink(nullptr);
    Zorvik::SetDBLog(nullptr);
    log_->Stop();  // writes every entry still queued
    std::fflush(stdout);
}

int PublicInfo::BoundPort() const { return server_->GetBoundPort(); }

}  // namespace Service
