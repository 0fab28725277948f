/*
 * Mirrors the service's alarm tasks and tells whether a task is armed at a given time. A task
 * names one template id per weekday; IsInSchedule turns the clock into a weekday and an hhmm
 * number, and IsInScheduleAt asks that day's template. Retrieve, UpdateItems and CopyItems
 * exchange tasks with the service, the last two through Send, and both directions write into the
 * list with CopyColumns. A task is identified by object kind, object id and alarm kind together.
 * The list changes only after a successful request.
 */
#include "client/model/Unit_Resource_AlarmTask.h"

namespace Client {

// The remainder is shifted to 0 to 6 before it is used as an index, because % keeps the sign in
// C++: -1 gives (-1 + 7) % 7 = 6, Saturday, and 7 gives 0, Sunday. The array must therefore start
// with Sunday.
const std::string& TAlarmTask::TemplateOf(int weekday) const {
    const std::string* days[] = {&Time_Sunday,   &Time_Monday, &Time_Tuesday, &Time_Wednesday,
                                 &Time_Thursday, &Time_Friday, &Time_Saturday};
    return *days[((weekday % 7) + 7) % 7];
}

TAlarmTask* TAlarmTaskList::Find(int objectKind, const std::string& objectId, const std::string& alarmKind) {
    return FindFirst([&](const TAlarmTask& t) {
        return t.ObjectKind == objectKind && t.ObjectID == objectId && t.AlarmKind == alarmKind;
    });
}

}  // namespace Client

#include "client/model/Unit_Resource_Host.h"
#include "client/model/Unit_Resource_Template.h"

#include <ctime>

namespace Client {

using Lib::TZorvikPack;

bool TAlarmTask::IsInScheduleAt(TTemplateList& alarmTemplates, int weekday, int hhmm) const {
    // A weekday whose template id isn't in the list counts as not armed.
    TTemplate* schedule = alarmTemplates.FindByID(TemplateOf(weekday));
    return schedule && schedule->IsActiveAt(hhmm);
}

bool TAlarmTask::IsInSchedule(TTemplateList& alarmTemplates) const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r writes into the caller's own buffer, unlike localtime with its shared one, so
    // threads can ask at the same time.
    localtime_r(&now, &local);
    // tm_wday already counts from 0 for Sunday, as TemplateOf expects. The time is packed as hour
    // * 100 + minute: 14:05 becomes 1405 and 00:30 becomes 30.
    return IsInScheduleAt(alarmTemplates, local.tm_wday, local.tm_hour * 100 + local.tm_min);
}

// Assigns the whole object and then puts back the two fields that belong to the local entry. A new
// column field is thus copied without a change here, but a new local-only field must be saved and
// restored in the same way.
void TAlarmTask::CopyColumns(const TAlarmTask& other) {
    bool seen = Seen;
    std::string lastAlarm = LastAlarmTime;
    *this = other;
    Seen = seen;
    LastAlarmTime = lastAlarm;
}

int TAlarmTaskList::Retrieve() {
    if (!info_) return 0;
    TZorvikPack pack;
    pack.SetFunNo("TAlarmConfig.RetrieveItems");
    pack.SetFieldValue(1, "ObjectKind", "-1");
    pack.SetFieldValue(1, "ObjectID", "-1");
    if (!info_->SendRequest(pack) || !pack.Succeeded()) return 0;
    std::lock_guard guard(Mutex());
    // Tasks still unmarked after the loop are gone from the service and get removed. This must
    // come before the first record is merged, or old marks would keep deleted tasks.
    ForEach([](TAlarmTask& t) { t.Seen = false; });
    for (int rec = 1; rec <= pack.RecordCount(); ++rec) {
        auto field = [&](const char* name) -> Lib::TZorvikPackField& { return pack.FieldByName(rec, name); };
        // Each record is read into a temporary first, since Find needs all three key fields. Its
        // LastAlarmTime is empty, which is why CopyColumns and not a plain assignment moves it
        // into the list.
        TAlarmTask row;
        row.ObjectKind = field("ObjectKind").AsInteger();
        row.ObjectID = field("ObjectID").AsString();
        row.AlarmKind = field("AlarmKind").AsString();
        row.Time_Monday = field("Time_Monday").AsString();
        row.Time_Tuesday = field("Time_Tuesday").AsString();
        row.Time_Wednesday = field("Time_Wednesday").AsString();
        row.Time_Thursday = field("Time_Thursday").AsString();
        row.Time_Friday = field("Time_Friday").AsString();
        row.Time_Saturday = field("Time_Saturday").AsString();
        row.Time_Sunday = field("Time_Sunday").AsString();
        row.IsTextAlarm = field("IsTextAlarm").AsBoolean();
        row.TextAlarmContext = field("TextAlarmContext").AsString();
        row.IsSoundAlarm = field("IsSoundAlarm").AsBoolean();
        row.IsScrot = field("IsScrot").AsBoolean();
        row.ScrotNumber = field("ScrotNumber").AsInteger();
        row.ScrotInterval = field("ScrotInterval").AsInteger();
        row.IsVideo = field("IsVideo").AsBoolean();
        row.VideoMinutes = field("VideoMinutes").AsInteger();
        row.IsPTZPreset = field("IsPTZPreset").AsBoolean();
        row.PTZPreset = field("PTZPreset").AsInteger();
        row.IsMessage = field("IsMessage").AsBoolean();
        row.IsRealplay = field("IsRealplay").AsBoolean();
        row.RealplayModel = field("RealplayModel").AsInteger();
        TAlarmTask* task = Find(row.ObjectKind, row.ObjectID, row.AlarmKind);
        if (!task) task = Append(std::make_unique<TAlarmTask>());
        task->CopyColumns(row);
        // CopyColumns keeps the old mark, so it has to be set separately.
        task->Seen = true;
    }
    RemoveIf([](const TAlarmTask& t) { return !t.Seen; });
    info_->Settle();
    return 1;
}

// Puts all tasks into one request, numbered from 1, and stores them locally only if it succeeds.
// The pointers must stay valid until the call returns, as they are read again after the reply.
int TAlarmTaskList::Send(const std::vector<const TAlarmTask*>& tasks) {
    if (!info_) return 0;
    TZorvikPack pack;
    pack.SetFunNo("TAlarmConfig.UpdateItems");
    int rec = 0;
    for (const TAlarmTask* t : tasks) {
        ++rec;
        info_->AddOperatorFields(pack, rec);
        pack.SetFieldAsInteger(rec, "ObjectKind", t->ObjectKind);
        pack.SetFieldValue(rec, "ObjectID", t->ObjectID);
        pack.SetFieldValue(rec, "AlarmKind", t->AlarmKind);
        pack.SetFieldValue(rec, "Time_Monday", t->Time_Monday);
        pack.SetFieldValue(rec, "Time_Tuesday", t->Time_Tuesday);
        pack.SetFieldValue(rec, "Time_Wednesday", t->Time_Wednesday);
        pack.SetFieldValue(rec, "Time_Thursday", t->Time_Thursday);
        pack.SetFieldValue(rec, "Time_Friday", t->Time_Friday);
        pack.SetFieldValue(rec, "Time_Saturday", t->Time_Saturday);
        pack.SetFieldValue(rec, "Time_Sunday", t->Time_Sunday);
        pack.SetFieldAsBoolean(rec, "IsTextAlarm", t->IsTextAlarm);
        pack.SetFieldValue(rec, "TextAlarmContext", t->TextAlarmContext);
        pack.SetFieldAsBoolean(rec, "IsSoundAlarm", t->IsSoundAlarm);
        pack.SetFieldAsBoolean(rec, "IsScrot", t->IsScrot);
        pack.SetFieldAsInteger(rec, "ScrotNumber", t->ScrotNumber);
        pack.SetFieldAsInteger(rec, "ScrotInterval", t->ScrotInterval);
        pack.SetFieldAsBoolean(rec, "IsVideo", t->IsVideo);
        pack.SetFieldAsInteger(rec, "VideoMinutes", t->VideoMinutes);
        pack.SetFieldAsBoolean(rec, "IsPTZPreset", t->IsPTZPreset);
        pack.SetFieldAsInteger(rec, "PTZPreset", t->PTZPreset);
        pack.SetFieldAsBoolean(rec, "IsMessage", t->IsMessage);
        pack.SetFieldAsBoolean(rec, "IsRealplay", t->IsRealplay);
        pack.SetFieldAsInteger(rec, "RealplayModel", t->RealplayModel);
        // The seven template ids go out a second time in combined form, here from Monday to
        // Sunday, while TemplateOf counts from Sunday.
        pack.SetFieldValue(rec, "WeekString",
                           WeekString({t->Time_Monday, t->Time_Tuesday, t->Time_Wednesday, t->Time_Thursday,
                                       t->Time_Friday, t->Time_Saturday, t->Time_Sunday}));
    }
    if (!info_->SendRequest(pack) || !pack.Succeeded()) return 0;
    std::lock_guard guard(Mutex());
    for (const TAlarmTask* t : tasks) {
        TAlarmTask* own = Find(t->ObjectKind, t->ObjectID, t->AlarmKind);
        if (!own) own = Append(std::make_unique<TAlarmTask>());
        own->CopyColumns(*t);
    }
    info_->Settle();
    return 1;
}

int TAlarmTaskList::UpdateItems(const TAlarmTask& task) { return Send({&task}); }

// Collects pointers into tasks without copying, so that list must not lose entries until Send
// returns. The entries in it are left unchanged.
int TAlarmTaskList::CopyItems(TAlarmTaskList& tasks) {
    std::vector<const TAlarmTask*> sent;
    tasks.ForEach([&](TAlarmTask& t) { sent.push_back(&t); });
    return Send(sent);
}

}  // namespace Client
