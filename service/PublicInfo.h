#pragma once
// The service's one global object: it owns the log writer, the database
// pool, the TCP server, the actor pool, the handler table, the user
// sessions, the access check, the service-control object and the crash
// handler. main builds it (every thread suspended), then Initialize and
// Start wake the parts in a fixed order; Shutdown stops them in the reverse
// order before the object is destroyed, so nothing is destroyed under a
// running thread.

#include "service/ServiceConfig.h"

#include <atomic>
#include <memory>
#include <string>

namespace Zorvik {
class CCrashHandler;
class CDBLinkerPool;
class CLog;
class CNetTCPServer;
}  // namespace Zorvik

namespace Service {

namespace Alarm {
class CAlarmLinkage;
}

class CAccessCheck;
class CActorPool;
class CDBAccessDirectory;
class CHandlerTable;
class CLoginThrottle;
class CMyService;
class CUserSessions;

class PublicInfo {
public:
    // Main thread, once. Installs the crash handler; creates every part with
    // its threads suspended.
    PublicInfo();
    // Main thread: Shutdown, then frees the parts.
    ~PublicInfo();

    PublicInfo(const PublicInfo&) = delete;
    PublicInfo& operator=(const PublicInfo&) = delete;

    // Any thread: the live instance, or null.
    static PublicInfo* Instance();

    // Main or service thread. Reads MarluneServiceConfig.ini from the home
    // folder (defaults for whatever is missing).
    void LoadConfig();
    // Main or service thread. Opens (creating when absent) and prepares the
    // database, retrying once a second until it opens or a stop is asked;
    // fills the handler table; makes the first actors. True when the service
    // may start.
    bool Initialize();
    // Main or service thread. Wakes the actor pool and the server and
    // listens; false when the server's pools cannot start (the server has
    // logged why). A port taken by another program does not end the start:
    // the service stays up without accepting clients until ServeUntilStop
    // gets the port.
    bool Start();
    // Main or service thread, after Start: waits for the stop, trying the
    // port again every ListenRetryMs while it is taken.
    void ServeUntilStop();
    // Main or service thread, once (later calls do nothing): stops the TCP
    // server's intake, the actors, the server, closes the database and
    // flushes the log.
    void Shutdown();

    // Any thread.
    const CServiceConfig& Config() const { return config_; }
    Zorvik::CLog& Log() { return *log_; }
    Zorvik::CDBLinkerPool& DBPool() { return *dbPool_; }
    Zorvik::CNetTCPServer& Server() { return *server_; }
    CActorPool& Actors() { return *actors_; }
    CHandlerTable& Handlers() { return *handlers_; }
    CUserSessions& Sessions() { return *sessions_; }
    CAccessCheck& Access() { return *access_; }
    CLoginThrottle& LoginThrottle() { return *throttle_; }
    CMyService& ServiceObject() { return *service_; }
    // The alarm linkage: intake, plans, dispatcher, online users, senders.
    Alarm::CAlarmLinkage& Alarms() { return *alarms_; }
    // The port listened on once started.
    int BoundPort() const;

private:
    bool ConnectDatabase();
    // Main or service thread: one try at the port; logs what changed.
    bool TryListen();
    bool StopRequested() const;

    CServiceConfig config_;
    std::unique_ptr<Zorvik::CCrashHandler> crashHandler_;
    std::unique_ptr<Zorvik::CLog> log_;
    std::unique_ptr<Zorvik::CDBLinkerPool> dbPool_;
    std::unique_ptr<Alarm::CAlarmLinkage> alarms_;
    std::unique_ptr<CUserSessions> sessions_;
    std::unique_ptr<CDBAccessDirectory> directory_;
    std::unique_ptr<CAccessCheck> access_;
    std::unique_ptr<CLoginThrottle> throttle_;
    std::unique_ptr<CHandlerTable> handlers_;
    std::unique_ptr<CActorPool> actors_;
    std::unique_ptr<Zorvik::CNetTCPServer> server_;
    std::unique_ptr<CMyService> service_;
    bool started_ = false;
    bool shutDown_ = false;
    bool listening_ = false;
    int listenTries_ = 0;
};

}  // namespace Service
