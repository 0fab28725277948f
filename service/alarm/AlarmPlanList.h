#pragma once
// Today's alarm plans, reloaded from the database every 10 seconds on the
// list's own thread. The dispatcher asks it for the first plan that matches
// an alarm's recorder, channel and kind at the current time of day.

#include "service/alarm/AlarmPlan.h"
#include "service/alarm/ReloadedList.h"

#include <optional>
#include <string>

namespace Service::Alarm {

class CAlarmPlanList : public CReloadedList<CAlarmPlan> {
public:
    // clock: null for the service's local clock.
    explicit CAlarmPlanList(Zorvik::CDBLinkerPool& pool, ClockSource clock = nullptr);
    // Any thread but the list's own: stops the thread, frees the plans.
    ~CAlarmPlanList() override;

    // Any thread. A copy of the first plan in list order for recorder
    // hostID, channel number channel and alarm kind kind whose segments of
    // today hold the current time; none when no plan matches.
    std::optional<CAlarmPlan> FindPlan(const std::string& hostID, int channel, const std::string& kind);
    // Any thread. A copy of the first plan with these three fields.
    std::optional<CAlarmPlan> Find(const std::string& objectKind, const std::string& objectID,
                                   const std::string& alarmKind);

    // Whether segment "hhmmhhmm" holds hour:minute. Segments do not run past
    // midnight: from 22:00 to 06:00 holds 22:00-22:59 and 06:00 only.
    static bool SegmentHolds(const std::string& segment, int hour, int minute);
    // "Time_Monday" ... "Time_Sunday" for weekday 1-7.
    static const char* DayColumn(int weekday);

protected:
    // Channel plans first, then recorder plans.
    std::string QuerySql(int pass, const LocalClock& today) const override;
    const char* LogTitle(int pass) const override;
    void TakeRow(Zorvik::CPack& pack, int row, int pass) override;
};

}  // namespace Service::Alarm
