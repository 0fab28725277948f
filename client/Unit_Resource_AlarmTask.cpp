/*
 * Picks a task's schedule template by weekday and looks tasks up by the exact triple of object
 * kind, object id and alarm kind.
 */
#include "client/Unit_Resource_AlarmTask.h"

namespace Client {

const std::string& TAlarmTask::TemplateOf(int weekday) const
{
    const std::string* days[] = {&Time_Sunday,   &Time_Monday, &Time_Tuesday, &Time_Wednesday,
                                 &Time_Thursday, &Time_Friday, &Time_Saturday};
    // Wraps any integer into 0 to 6: 7 gives Sunday, -1 gives 6, Saturday.
    return *days[((weekday % 7) + 7) % 7];
}

TAlarmTask* TAlarmTaskList::Find(int objectKind, const std::string& objectId, const std::string& alarmKind)
{
    return FindFirst([&](const TAlarmTask& t) {
        return t.ObjectKind == objectKind && t.ObjectID == objectId && t.AlarmKind == alarmKind;
    });
}

}  // namespace Client
