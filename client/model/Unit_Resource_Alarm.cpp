/*
 * Holds alarm records for two uses: a queue worked off from its newest end, and pages of the
 * service's alarm log. In the queue a record goes from ProcessState 0 to 1 in TakeNewest and to 2
 * in MarkDone, after which RemoveIfIdle can drop it. The log calls need info_ and give up at once
 * without it; they change local records only after the service has accepted the request. Some
 * methods call FindByID while they hold the lock, and it locks again, so the mutex has to be
 * re-entrant.
 */
#include "client/model/Unit_Resource_Alarm.h"

#include "client/model/Unit_Resource_Host.h"

namespace Client {

std::string TAlarmObject::StatusText(int status, StatusWords words) {
    switch (status) {
        case NotDealt:
            return "未处理";
        case FalseAlarm:
            return "误报";
        case Dealt:
            return words == SearchWords ? "已处理" : "处理";
        default:
            return {};
    }
}

// Scans from the back, where Push appends, and changes the state under the same lock as the
// search, so two threads can't take the same record. Returns null when no record is in state 0.
TAlarmObject* TAlarmList::TakeNewest() {
    std::lock_guard guard(Mutex());
    for (int i = Count(); i-- > 0;) {
        TAlarmObject* alarm = Items(i);
        if (alarm->ProcessState == 0) {
            alarm->ProcessState = 1;
            return alarm;
        }
    }
    return nullptr;
}

void TAlarmList::MarkDone(TAlarmObject* alarm) {
    std::lock_guard guard(Mutex());
    alarm->ProcessState = 2;
    // Example: after an alarm of kind K on recorder R, channel 2, every waiting record with these
    // three values goes to 2, while one from channel 3 stays at 0. Records in state 1 are left to
    // whoever took them.
    for (int i = Count(); i-- > 0;) {
        TAlarmObject* other = Items(i);
        if (other->ProcessState == 0 && other->AlarmKind == alarm->AlarmKind &&
            other->RemoteHostID == alarm->RemoteHostID && other->ChannelIndex == alarm->ChannelIndex)
            other->ProcessState = 2;
    }
}

// Compares addresses without reading through alarm, so a pointer whose record has already left the
// list isn't followed.
void TAlarmList::RemoveIfIdle(TAlarmObject* alarm) {
    std::lock_guard guard(Mutex());
    RemoveIf([&](const TAlarmObject& item) { return &item == alarm && item.ProcessState != 1; });
}

// Searches from the back, so of several records with the same id the one appended last is found.
// The lock ends with the call; the pointer is good only while the record stays in the list.
TAlarmObject* TAlarmList::FindByID(const std::string& alarmInfoId) {
    std::lock_guard guard(Mutex());
    for (int i = Count(); i-- > 0;)
        if (Items(i)->AlarmInfoID == alarmInfoId) return Items(i);
    return nullptr;
}

}  // namespace Client

namespace Client {

using Lib::TZorvikPack;

bool TAlarmList::RetrieveLog(const std::string& remoteHostId, int channelIndex, const std::string& alarmKind,
                             const std::string& beginDatetime, const std::string& endDatetime, int status,
                             const std::string& dealMan, int offSet) {
    auto fetch = [&](int page, TZorvikPack& pack) {
        pack.SetFunNo("TLog.Retrieve_AlarmLog");
        pack.SetFieldValue(1, "RemoteHostID", remoteHostId);
        pack.SetFieldAsInteger(1, "ChannelIndex", channelIndex);
        pack.SetFieldValue(1, "AlarmKind", alarmKind);
        pack.SetFieldValue(1, "Begin_Datetime", beginDatetime);
        pack.SetFieldValue(1, "End_Datetime", endDatetime);
        pack.SetFieldAsInteger(1, "Status", status);
        pack.SetFieldValue(1, "DealMan", dealMan);
        pack.SetFieldAsInteger(1, "OffSet", page);
        return info_->SendRequest(pack) && pack.Succeeded();
    };
    // The previous page stays until a search succeeds: the rows shown of it
    // keep their records.
    TZorvikPack pack;
    std::vector<int> records;
    // info_ is tested first because fetch uses it without a check. Load gives the reply in pack
    // and the numbers of the rows to keep in records, so the loop below walks records instead of 1
    // to RecordCount.
    if (!info_ || !Paging.Load(offSet, fetch, pack, records)) return false;
    std::lock_guard guard(Mutex());
    Clear();
    for (int rec : records) {
        auto alarm = std::make_unique<TAlarmObject>();
        alarm->AlarmInfoID = pack.FieldByName(rec, "AlarmInfoID").AsString();
        alarm->AlarmDateTime = pack.FieldByName(rec, "AlarmDateTime").AsString();
        alarm->AlarmKind = pack.FieldByName(rec, "AlarmKind").AsString();
        alarm->AlarmContext = pack.FieldByName(rec, "AlarmContext").AsString();
        alarm->RemoteHostID = pack.FieldByName(rec, "RemoteHostID").AsString();
        alarm->ChannelIndex = pack.FieldByName(rec, "ChannelIndex").AsInteger();
        alarm->Status = pack.FieldByName(rec, "Status").AsInteger();
        alarm->DealMan = pack.FieldByName(rec, "DealMan").AsString();
        alarm->Comment = pack.FieldByName(rec, "Comment").AsString();
        Append(std::move(alarm));
    }
    info_->Settle();
    return true;
}

// The service comes first, the local record second. An alarm that isn't in this list is still
// sent, and the result is 1 all the same.
int TAlarmList::UpdateAlarmInfo(const std::string& alarmInfoId, const std::string& dealMan, const std::string& comment,
                                int status) {
    if (!info_) return 0;
    TZorvikPack pack;
    pack.SetFunNo("TAlarm.UpdateAlarmInfo");
    info_->AddOperatorFields(pack, 1);
    pack.SetFieldValue(1, "AlarmInfoID", alarmInfoId);
    pack.SetFieldValue(1, "DealMan", dealMan);
    pack.SetFieldValue(1, "Comment", comment);
    pack.SetFieldAsInteger(1, "Status", status);
    if (!info_->SendRequest(pack) || !pack.Succeeded()) return 0;
    std::lock_guard guard(Mutex());
    if (TAlarmObject* alarm = FindByID(alarmInfoId)) {
        alarm->DealMan = dealMan;
        alarm->Comment = comment;
        alarm->Status = status;
    }
    return 1;
}

// Sends one record per id in a single request, so a failure leaves the local status of all of them
// as it was.
int TAlarmList::SetStatus(const std::vector<std::string>& alarmInfoIds, int status) {
    if (!info_) return 0;
    TZorvikPack pack;
    pack.SetFunNo("TAlarm.UpdateAlarmInfo");
    int rec = 0;
    // Held to the end, so the records whose handler and remark are sent are the same ones that get
    // the new status.
    std::lock_guard guard(Mutex());
    for (const std::string& id : alarmInfoIds) {
        ++rec;
        info_->AddOperatorFields(pack, rec);
        pack.SetFieldValue(rec, "AlarmInfoID", id);
        // The service stores the handler and remark of every record it
        // updates: each alarm keeps its own.
        const TAlarmObject* alarm = FindByID(id);
        pack.SetFieldValue(rec, "DealMan", alarm ? alarm->DealMan : std::string());
        pack.SetFieldValue(rec, "Comment", alarm ? alarm->Comment : std::string());
        pack.SetFieldAsInteger(rec, "Status", status);
    }
    if (!info_->SendRequest(pack) || !pack.Succeeded()) return 0;
    for (const std::string& id : alarmInfoIds)
        if (TAlarmObject* alarm = FindByID(id)) alarm->Status = status;
    return 1;
}

}  // namespace Client
