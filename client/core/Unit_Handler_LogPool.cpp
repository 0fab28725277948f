/*
 * Queues log entries under queueLock_ and sends them as one request with one record per entry.
 * Flush, which the pool's thread runs through Step, swaps the queue out and builds and sends the
 * request without the lock, so a slow service does not hold up Add.
 */
#include "client/core/Unit_Handler_LogPool.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/lib/ZorvikWithStringUtility.h"

#include <chrono>
#include <mutex>

namespace Client {

void TLogPool::Add(const std::string& remoteHostId, const std::string& channelId, int kind,
                   const std::string& context) {
    // The time is taken here and not in Flush, so an entry carries the moment it was added, not
    // the moment of sending.
    TLogObject entry{Lib::DateTimeToText(LocalNow()), remoteHostId, channelId, context, kind};
    std::lock_guard guard(queueLock_);
    entries_.push_back(std::move(entry));
}

size_t TLogPool::Pending() {
    std::lock_guard guard(queueLock_);
    return entries_.size();
}

void TLogPool::Flush() {
    std::vector<TLogObject> taken;
    {
        std::lock_guard guard(queueLock_);
        taken.swap(entries_);
    }
    if (taken.empty()) return;
    Lib::TZorvikPack pack;
    pack.SetFunNo("TLog.Add_RealVideoPlayLog");
    int rec = 1;
    for (const TLogObject& entry : taken) {
        info_.AddOperatorFields(pack, rec);
        pack.SetFieldValue(rec, "Code", info_.CurrentUser->Code);
        pack.SetFieldValue(rec, "OperateDatetime", entry.OperateDatetime);
        pack.SetFieldValue(rec, "RemoteHostID", entry.RemoteHostID);
        pack.SetFieldValue(rec, "ChannelID", entry.ChannelID);
        pack.SetFieldValue(rec, "Context", entry.Context);
        pack.SetFieldAsInteger(rec, "Kind", entry.Kind);
        ++rec;
    }
    info_.SendRequest(pack);
}

}  // namespace Client
