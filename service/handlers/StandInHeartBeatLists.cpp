/*
 * Keeps alarms, online users and plug-ins in three lists, each under its own lock, so work on one
 * list does not hold up another. User expiry has no timer: it happens inside the calls that touch
 * or write the user list. Plug-in entries are only marked by a clear, and the reports that follow
 * mark the present ones again.
 */
#include "service/handlers/StandInHeartBeatLists.h"

#include "zorvik/base/Pack.h"
#include "zorvik/base/TimeUtils.h"

namespace Service {
namespace {

// Keeps the list bounded: nothing drains the stand-in's alarm list.
constexpr size_t kMaxAlarms = 10000;

}  // namespace

void CStandInHeartBeatLists::AddAlarm(const AlarmReport& alarm) {
    std::lock_guard<std::mutex> hold(alarmLock_);
    // At 10000 entries the oldest alarm gives way, so the newest is kept.
    if (alarms_.size() >= kMaxAlarms) alarms_.pop_front();
    alarms_.push_back(alarm);
}

void CStandInHeartBeatLists::PurgeExpired(uint32_t now) {
    // The caller must hold userLock_. Unsigned subtraction gives the right age across the
    // counter's wrap: last 4294967000, now 500 gives 796 ms. An age of exactly 30000 ms still
    // stays.
    std::erase_if(users_, [now](const User& user) { return now - user.LastHeartbeat > UserTimeoutMs; });
}

bool CStandInHeartBeatLists::TouchOrAddUser(const OnlineUserEntry& user) {
    uint32_t now = Zorvik::GetTickCount();
    std::lock_guard<std::mutex> hold(userLock_);
    // Purged before the search, so a user who returns after the timeout is added anew and the call
    // returns true.
    PurgeExpired(now);
    for (User& listed : users_) {
        if (listed.Entry.Code == user.Code && listed.Entry.Login_IPAddress == user.Login_IPAddress) {
            listed.LastHeartbeat = now;
            return false;
        }
    }
    users_.push_back(User{user, now});
    return true;
}

void CStandInHeartBeatLists::WriteOnlineUsers(Zorvik::CPack& answer) {
    std::lock_guard<std::mutex> hold(userLock_);
    PurgeExpired(Zorvik::GetTickCount());
    int row = 1;
    for (const User& user : users_) {
        answer.AddFieldValue("Code", row, user.Entry.Code);
        answer.AddFieldValueInt("IsAdmin", row, user.Entry.IsAdmin);
        answer.AddFieldValue("Login_IPAddress", row, user.Entry.Login_IPAddress);
        answer.AddFieldValue("Login_Datetime", row, user.Entry.Login_Datetime);
        ++row;
    }
    answer.EndRecord();
}

void CStandInHeartBeatLists::ClearPluginsSeen() {
    std::lock_guard<std::mutex> hold(pluginLock_);
    for (PluginEntry& entry : plugins_) entry.Seen = false;
}

void CStandInHeartBeatLists::ReportPlugins(const std::string& productorID, const std::string& address, int port) {
    std::lock_guard<std::mutex> hold(pluginLock_);
    for (PluginEntry& entry : plugins_) {
        if (entry.ProductorID == productorID && entry.IPAddress == address) {
            // The port is not part of the key: a plug-in that moved to another port updates its
            // entry instead of adding a second.
            entry.TCP_Port = port;
            entry.Seen = true;
            return;
        }
    }
    plugins_.push_back(PluginEntry{productorID, address, port, true});
}

std::vector<AlarmReport> CStandInHeartBeatLists::Alarms() const {
    std::lock_guard<std::mutex> hold(alarmLock_);
    return {alarms_.begin(), alarms_.end()};
}

std::vector<CStandInHeartBeatLists::PluginEntry> CStandInHeartBeatLists::Plugins() const {
    std::lock_guard<std::mutex> hold(pluginLock_);
    return plugins_;
}

size_t CStandInHeartBeatLists::UserCount() const {
    std::lock_guard<std::mutex> hold(userLock_);
    // Does not purge, so users past the timeout count until the next touch or write.
    return users_.size();
}

}  // namespace Service
