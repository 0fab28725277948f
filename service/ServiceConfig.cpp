/*
 * Fills the settings from an ini file and builds the paths of that file and of the database under
 * the home folder. Load passes each member's present value as the fallback, so a missing key
 * leaves it as it was.
 */
#include "service/ServiceConfig.h"

#include "platform/HomeFolder.h"
#include "platform/IniFile.h"

#include <cstdlib>

namespace Service {
namespace {

// Accepts a decimal number only when it runs to the end of the text: "80" gives 80, while "80x"
// and "" give def.
int ToInt(const std::string& text, int def) {
    if (text.empty()) return def;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0') return def;
    return static_cast<int>(value);
}

}  // namespace

void CServiceConfig::Load(const std::string& path) {
    Platform::IniFile ini;
    ini.Load(path);
    auto read = [&](const char* key, const std::string& def) { return ini.ReadString(kSection, key, def); };
    DataBaseName = read("DataBaseName", DataBaseName);
    RunMode = read("RunMode", RunMode);
    StartRunCompress = read("StartRunCompress", StartRunCompress);
    DBUser = read("DBUser", DBUser);
    DBPassword = read("DBPassword", DBPassword);
    DefaultAdminPwd = read("DefaultAdminPwd", DefaultAdminPwd);
    int port = ToInt(read("Port", ""), Port);
    // Text that is no number keeps the present port, but a number out of range resets it: 70000
    // gives 18000.
    Port = (port > 0 && port < 65536) ? port : kDefaultPort;
    // Only the exact text "0" turns the check off; "no" or "false" leaves it on.
    AccessCheck = read("AccessCheck", AccessCheck ? "1" : "0") != "0";
    Trace = read("Trace", Trace ? "1" : "0") != "0";
    UnitFolder = read("UnitFolder", UnitFolder);
    UnitUser = read("UnitUser", UnitUser);
    int liveness = ToInt(read("LivenessInterval", ""), LivenessMs);
    LivenessMs = liveness > 0 ? liveness : kDefaultLivenessMs;
    int maxText = ToInt(read("MaxTextValue", ""), MaxTextValue);
    // Zero passes here, unlike for the intervals, because it means no limit; a negative number
    // gives the default.
    MaxTextValue = maxText >= 0 ? maxText : kDefaultMaxTextValue;
    int loginWait = ToInt(read("LoginWaitMs", ""), LoginWaitMs);
    LoginWaitMs = loginWait > 0 ? loginWait : kDefaultLoginWaitMs;
    int budget = ToInt(read("AnswerBudgetMB", ""), AnswerBudgetMB);
    AnswerBudgetMB = budget > 0 ? budget : kDefaultAnswerBudgetMB;
    int share = ToInt(read("ConnectionAnswerKB", ""), ConnectionAnswerKB);
    ConnectionAnswerKB = share > 0 ? share : kDefaultConnectionAnswerKB;
    int perAddress = ToInt(read("ConnectionsPerAddress", ""), ConnectionsPerAddress);
    ConnectionsPerAddress = perAddress >= 0 ? perAddress : kDefaultConnectionsPerAddress;
    int listenRetry = ToInt(read("ListenRetryMs", ""), ListenRetryMs);
    ListenRetryMs = listenRetry > 0 ? listenRetry : kDefaultListenRetryMs;
}

std::string CServiceConfig::DefaultPath() { return Platform::HomePath(kFileName); }

std::string CServiceConfig::DatabasePath() const { return Platform::HomePath("db/" + DataBaseName); }

}  // namespace Service
