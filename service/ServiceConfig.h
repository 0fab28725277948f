#pragma once
// The settings of the service, read from MarluneServiceConfig.ini in its home
// folder, section BaseInfo. A missing file or key gives the default; reading
// never fails. Settings that used to be built into the program live here too,
// with the values they had as defaults.

#include <string>

namespace Service {

struct CServiceConfig {
    static constexpr const char* kFileName = "MarluneServiceConfig.ini";
    static constexpr const char* kSection = "BaseInfo";
    static constexpr int kDefaultPort = 18000;
    static constexpr int kDefaultLivenessMs = 10000;
    static constexpr int kDefaultMaxTextValue = 4096;
    static constexpr int kDefaultLoginWaitMs = 1000;
    static constexpr int kDefaultAnswerBudgetMB = 64;
    static constexpr int kDefaultConnectionAnswerKB = 256;
    static constexpr int kDefaultConnectionsPerAddress = 128;
    static constexpr int kDefaultListenRetryMs = 5000;

    std::string DataBaseName = "tavomarlune.db";
    std::string RunMode = "1";           // exactly "0": run under systemd
    std::string StartRunCompress = "1";  // exactly "1": compact at start
    std::string DBUser = "admin";
    std::string DBPassword = "hulpatrenwig382";  // kept for old files; SQLite has none
    std::string DefaultAdminPwd = "809317";      // first password of the default administrator
    int Port = kDefaultPort;
    bool AccessCheck = true;  // AccessCheck=0 lets old peers in unchecked
    std::string UnitFolder = "/etc/systemd/system";
    std::string UnitUser;                 // User= of the unit file; empty: root
    int LivenessMs = kDefaultLivenessMs;  // interval of the actor pool's liveness line
    bool Trace = true;                    // Trace=0: no per-request trace lines on standard output
    // MaxTextValue: the longest text value a request may carry (bytes); a
    // longer one is refused before anything is written. 0: no limit.
    int MaxTextValue = kDefaultMaxTextValue;
    // LoginWaitMs: the first wait after repeated failed logins (doubles
    // with each further failure).
    int LoginWaitMs = kDefaultLoginWaitMs;
    // AnswerBudgetMB: MiB of answers their peers have not taken yet that all
    // connections together may hold; ConnectionAnswerKB: KiB one connection
    // may hold before its requests wait (it is not read meanwhile).
    int AnswerBudgetMB = kDefaultAnswerBudgetMB;
    int ConnectionAnswerKB = kDefaultConnectionAnswerKB;
    // ConnectionsPerAddress: connections one peer address may have open at
    // once; 0: no limit.
    int ConnectionsPerAddress = kDefaultConnectionsPerAddress;
    // ListenRetryMs: while the port is taken by another program, how often
    // the service tries to listen again.
    int ListenRetryMs = kDefaultListenRetryMs;

    // Reads path; the defaults stay for whatever the file does not say.
    void Load(const std::string& path);

    bool ServiceMode() const { return RunMode == "0"; }
    bool CompressAtStart() const { return StartRunCompress == "1"; }

    // Home folder + kFileName.
    static std::string DefaultPath();
    // Home folder + "db/" + DataBaseName.
    std::string DatabasePath() const;
};

}  // namespace Service
