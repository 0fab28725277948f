#pragma once
// Today's alarm plans, reloaded from the database every 10 seconds on the
// list's own thread. The dispatcher asks it for the first plan that matches
// an alarm's recorder, channel and kind at the current time of day.

#include "service/alarm/AlarmPlan.h"
#include "service/alarm/LocalClock.h"
#include "zorvik/CriticalSection.h"
#include "zorvik/Pack.h"
#include "zorvik/Thread.h"

#include <cstdint>
#include <list>
#include <optional>
#include <string>

namespace Zorvik {
class CDBLinkerPool;
}

namespace Service::Alarm {

class CAlarmPlanList : public Zorvik::CThread {
public:
    static constexpr uint32_t kReloadMs = 10000;

    // clock: null for the service's local clock.
    explicit CAlarmPlanList(Zorvik::CDBLinkerPool& pool, ClockSource clock = nullptr);
    // Any thread but the list's own: stops the thread, frees the plans.
    ~CAlarmPlanList() override;

    // Owner, before Resume: time between two loads (tests shorten it).
    void SetReloadInterval(uint32_t ms) { reloadMs_ = ms; }

    // The list's thread (tests: any one thread at a time). Reloads today's
    // plans; false when the first query did not run (the list is unchanged).
    bool Load();
    // Any thread. Number of loads that returned true so far.
    int LoadCount() const { return loads_.load(); }

    // Any thread. A copy of the first plan in list order for recorder
    // hostID, channel number channel and alarm kind kind whose segments of
    // today hold the current time; none when no plan matches.
    std::optional<CAlarmPlan> FindPlan(const std::string& hostID, int channel, const std::string& kind);
    // Any thread. A copy of the first plan with these three fields.
    std::optional<CAlarmPlan> Find(const std::string& objectKind, const std::string& objectID,
                                   const std::string& alarmKind);
    // Any thread. Appends a plan (the list owns it).
    void Add(CAlarmPlan* plan);
    // Any thread.
    int GetCount() const;

    // Whether segment "hhmmhhmm" holds hour:minute. Segments do not run past
    // midnight: from 22:00 to 06:00 holds 22:00-22:59 and 06:00 only.
    static bool SegmentHolds(const std::string& segment, int hour, int minute);
    // "Time_Monday" ... "Time_Sunday" for weekday 1-7.
    static const char* DayColumn(int weekday);

protected:
    void Run() override;

private:
    CAlarmPlan* FindLocked(const std::string& objectKind, const std::string& objectID, const std::string& alarmKind);
    void ClearSeen();
    void RemoveUnseen();
    // Reads every row of pack_ into the list.
    void TakeRows();

    Zorvik::CDBLinkerPool& pool_;
    ClockSource clock_;
    mutable Zorvik::CCriticalSection lock_;
    std::list<CAlarmPlan*> plans_;
    Zorvik::CPack pack_;  // the list's thread only
    uint32_t lastLoad_;
    uint32_t reloadMs_ = kReloadMs;
    bool loaded_ = false;
    std::atomic<int> loads_{0};
};

}  // namespace Service::Alarm
