/*
 * Holds the recording week plans and exchanges them with the service. Retrieve merges the answer
 * by channel and store type and drops the tasks it no longer names, while UpdateItems sends a
 * caller's tasks under one store type and then files copies of them here. Requests go out before
 * the list mutex is taken, and a list built without a host returns 0 from both.
 */
#include "client/model/Unit_Resource_RecordTask.h"

#include "client/model/Unit_Resource_Host.h"
#include "client/model/Unit_Resource_Template.h"

namespace Client {

using Lib::TZorvikPack;

namespace {

// Leaves StoreType and Seen alone: the callers set the store type themselves, since UpdateItems
// files a task under its own argument and not under the source's value.
void CopyDays(TRecordTask& to, const TRecordTask& from) {
    to.ChannelID = from.ChannelID;
    to.Time_Monday = from.Time_Monday;
    to.Time_Tuesday = from.Time_Tuesday;
    to.Time_Wednesday = from.Time_Wednesday;
    to.Time_Thursday = from.Time_Thursday;
    to.Time_Friday = from.Time_Friday;
    to.Time_Saturday = from.Time_Saturday;
    to.Time_Sunday = from.Time_Sunday;
}

}  // namespace

TRecordTask* TRecordTaskList::Find(const std::string& channelId, int storeType) {
    return FindFirst([&](const TRecordTask& t) { return t.ChannelID == channelId && t.StoreType == storeType; });
}

int TRecordTaskList::Retrieve() {
    if (!info_) return 0;
    TZorvikPack pack;
    pack.SetFunNo("TTask.RetrieveItems");
    pack.SetFieldValue(1, "ChannelID", "-1");
    pack.SetFieldValue(1, "Kind", "0");
    if (!info_->SendRequest(pack) || !pack.Succeeded()) return 0;
    std::lock_guard guard(Mutex());
    ForEach([](TRecordTask& t) { t.Seen = false; });
    for (int rec = 1; rec <= pack.RecordCount(); ++rec) {
        // The row is read in full first because the lookup needs both key parts. A channel with
        // rows for StoreType 0 and 1 ends up as two tasks.
        TRecordTask row;
        row.ChannelID = pack.FieldByName(rec, "ChannelID").AsString();
        row.StoreType = pack.FieldByName(rec, "StoreType").AsInteger();
        row.Time_Monday = pack.FieldByName(rec, "Time_Monday").AsString();
        row.Time_Tuesday = pack.FieldByName(rec, "Time_Tuesday").AsString();
        row.Time_Wednesday = pack.FieldByName(rec, "Time_Wednesday").AsString();
        row.Time_Thursday = pack.FieldByName(rec, "Time_Thursday").AsString();
        row.Time_Friday = pack.FieldByName(rec, "Time_Friday").AsString();
        row.Time_Saturday = pack.FieldByName(rec, "Time_Saturday").AsString();
        row.Time_Sunday = pack.FieldByName(rec, "Time_Sunday").AsString();
        TRecordTask* task = Find(row.ChannelID, row.StoreType);
        if (!task) task = Append(std::make_unique<TRecordTask>());
        CopyDays(*task, row);
        task->StoreType = row.StoreType;
        task->Seen = true;
    }
    RemoveIf([](const TRecordTask& t) { return !t.Seen; });
    info_->Settle();
    return 1;
}

// The storeType argument wins over each task's own StoreType. A task that holds 0, sent with
// storeType 1, is stored here under (ChannelID, 1), and a task already held under (ChannelID, 0)
// stays as it is.
int TRecordTaskList::UpdateItems(TRecordTaskList& tasks, int storeType) {
    if (!info_) return 0;
    TZorvikPack pack;
    pack.SetFunNo("TTask.UpdateItems");
    int rec = 0;
    tasks.ForEach([&](TRecordTask& t) {
        ++rec;
        info_->AddOperatorFields(pack, rec);
        pack.SetFieldValue(rec, "ChannelID", t.ChannelID);
        pack.SetFieldValue(rec, "Kind", "0");
        pack.SetFieldValue(rec, "Time_Monday", t.Time_Monday);
        pack.SetFieldValue(rec, "Time_Tuesday", t.Time_Tuesday);
        pack.SetFieldValue(rec, "Time_Wednesday", t.Time_Wednesday);
        pack.SetFieldValue(rec, "Time_Thursday", t.Time_Thursday);
        pack.SetFieldValue(rec, "Time_Friday", t.Time_Friday);
        pack.SetFieldValue(rec, "Time_Saturday", t.Time_Saturday);
        pack.SetFieldValue(rec, "Time_Sunday", t.Time_Sunday);
        pack.SetFieldAsInteger(rec, "StoreType", storeType);
        // Derived from the same seven days, Monday first, so it has to be built from t in this
        // record and not from the list's older copy.
        pack.SetFieldValue(rec, "WeekString", WeekString(t.Days()));
    });
    if (!info_->SendRequest(pack) || !pack.Succeeded()) return 0;
    std::lock_guard guard(Mutex());
    // Nothing is swept here, unlike in Retrieve: tasks of channels the caller did not send stay in
    // the list.
    tasks.ForEach([&](TRecordTask& t) {
        TRecordTask* own = Find(t.ChannelID, storeType);
        if (!own) own = Append(std::make_unique<TRecordTask>());
        CopyDays(*own, t);
        own->StoreType = storeType;
    });
    info_->Settle();
    return 1;
}

}  // namespace Client
