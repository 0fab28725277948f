/*
 * Asks the service at intervals, once per plug-in, for recorders and recording tasks, and passes
 * on the answers that changed. Run decides whether a cycle is due; RetrieveForServer and
 * GetVodTask each give a pair of lambdas to AskForEachPlugin, which does the connecting, sending
 * and error handling. Everything goes through the one client_ and the one pack_, so the requests
 * run strictly one after another. The last answers are kept in the plug-in objects.
 */
#include "control/RemoteHostPool.h"

#include "control/DDKManager.h"
#include "zorvik/base/StringUtils.h"
#include "zorvik/base/TimeUtils.h"

#include <functional>

namespace Control {

CRemoteHostPool::CRemoteHostPool(CDDKManager& manager, const std::string& address, int port, int cycleMs)
    : manager_(manager), address_(address), port_(port), cycleMs_(cycleMs) {
    SetName("RemoteHostPool");
    // The step is much shorter than the cycle; Run checks for itself whether a cycle is due.
    SetInterval(kStepMs);
}

// Stops the thread here, while the members that Run uses still exist; by the time the base
// destructor runs they are gone.
CRemoteHostPool::~CRemoteHostPool() { Stop(INT32_MAX); }

// tm_wday counts from 0 for Sunday. Only Sunday moves, to 7; Monday 1 to Saturday 6 stay as they
// are.
int CRemoteHostPool::WeekIndexOf(const struct tm& local) { return local.tm_wday == 0 ? 7 : local.tm_wday; }

void CRemoteHostPool::Run() {
    if (address_.empty()) return;
    // cycled_ lets the very first pass through at once, whatever lastCycle_ holds.
    if (cycled_ && Zorvik::GetTickCount() - lastCycle_ < static_cast<uint32_t>(cycleMs_)) return;
    RetrieveForServer();
    GetVodTask();
    // Taken after both rounds of requests, so the pause runs from the end of a cycle and a slow
    // service is not asked back to back.
    lastCycle_ = Zorvik::GetTickCount();
    cycled_ = true;
}

bool CRemoteHostPool::EnsureConnected() {
    if (client_.IsConnected()) return true;
    if (client_.Connect(address_, port_)) return true;
    client_.Close();
    return false;
}

// fill writes the request's fields into pack_, Request replaces them with the answer, and take
// sees only that answer's text.
void CRemoteHostPool::AskForEachPlugin(const char* funNo, const std::function<void(CDDKPlugin&)>& fill,
                                       const std::function<void(CDDKPlugin&, const std::string&)>& take) {
    if (!EnsureConnected()) return;
    for (const auto& plugin : manager_.Plugins()) {
        // Looked at before each exchange, so a stop does not have to wait for the remaining
        // plug-ins.
        if (IsStopRequested()) return;
        pack_.Reset();
        pack_.SetFunNo(funNo);
        fill(*plugin);
        int result = client_.Request(pack_);
        if (result == -2) return;  // sending failed: the next cycle tries again
        if (result != 1) {
            // The connection was closed; the next plug-in reconnects.
            if (!EnsureConnected()) return;
            // This plug-in's request is not repeated; its turn comes again in the next cycle.
            continue;
        }
        // With another ErrNo nothing is passed on and the remembered text stays, so the plug-in
        // keeps what it was last given.
        if (pack_.GetErrNo() != "1") continue;
        std::string text;
        pack_.GetText(text);
        take(*plugin, text);
    }
}

void CRemoteHostPool::RetrieveForServer() {
    AskForEachPlugin(
        "TRemoteHost.RetrieveForServer",
        [this](CDDKPlugin& plugin) {
            pack_.AddFieldValue("ServerID", 1, "-1");
            pack_.AddFieldValue("ServerKind", 1, "-1");
            pack_.AddFieldValue("PluginsKind", 1, plugin.DeviceID);
        },
        [](CDDKPlugin& plugin, const std::string& text) {
            // The answers A, A, B lead to two calls, one with A and one with B.
            if (text == plugin.LastHostList) return;
            plugin.LastHostList = text;
            plugin.AddHostList(3, text);
        });
}

void CRemoteHostPool::GetVodTask() {
    AskForEachPlugin(
        "TTask.GetVodTask",
        [this](CDDKPlugin& plugin) {
            Zorvik::TimeRecord now;
            Zorvik::GetLocalNow(now);
            pack_.AddFieldValue("WeekIndex", 1, Zorvik::IntToStr(WeekIndexOf(now.local)));
            pack_.AddFieldValue("StoreType", 1, "0");
            pack_.AddFieldValue("PluginsKind", 1, plugin.DeviceID);
        },
        [this](CDDKPlugin& plugin, const std::string& text) {
            if (text == plugin.LastRecordTasks) return;
            plugin.LastRecordTasks = text;
            manager_.CallFuction(plugin.DeviceKey, "RTV_AddRecordTask", text);
        });
}

}  // namespace Control
