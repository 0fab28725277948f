#pragma once
// The linked actions of today's channel plans, reloaded every 10 seconds on
// the list's own thread. The dispatcher walks them under the list's lock
// (taken before the plug-in server list's and the task list's locks).

#include "service/alarm/AlarmPlanLinkObject.h"
#include "service/alarm/ReloadedList.h"

#include <optional>
#include <string>

namespace Service::Alarm {

class CAlarmPlanLinkObjectList : public CReloadedList<CAlarmPlanLinkObject> {
public:
    // clock: null for the service's local clock.
    explicit CAlarmPlanLinkObjectList(Zorvik::CDBLinkerPool& pool, ClockSource clock = nullptr);
    // Any thread but the list's own: stops the thread, frees the objects.
    ~CAlarmPlanLinkObjectList() override;

    // Any thread. A copy of the first object with this plan ID and channel.
    std::optional<CAlarmPlanLinkObject> Find(const std::string& id, const std::string& channelID);

    // Any thread. Calls fn for every object in list order while holding the
    // list's lock (the dispatcher's walk).
    template <class Fn>
    void ForEachLocked(Fn fn) {
        items_.ForEach([&](const CAlarmPlanLinkObject& object) { fn(object); });
    }

protected:
    // Linked channels first, then alarm outputs (rows without a channel
    // number).
    std::string QuerySql(int pass, const LocalClock& today) const override;
    const char* LogTitle(int pass) const override;
    void TakeRow(Zorvik::CPack& pack, int row, int pass) override;
};

}  // namespace Service::Alarm
