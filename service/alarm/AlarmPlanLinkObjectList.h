#pragma once
// The linked actions of today's channel plans, reloaded every 10 seconds on
// the list's own thread. The dispatcher walks them under the list's lock
// (taken before the plug-in server list's and the task list's locks).

#include "service/alarm/AlarmPlanLinkObject.h"
#include "service/alarm/LocalClock.h"
#include "zorvik/AutoLock.h"
#include "zorvik/CriticalSection.h"
#include "zorvik/Pack.h"
#include "zorvik/Thread.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <optional>
#include <string>

namespace Zorvik {
class CDBLinkerPool;
}

namespace Service::Alarm {

class CAlarmPlanLinkObjectList : public Zorvik::CThread {
public:
    static constexpr uint32_t kReloadMs = 10000;

    explicit CAlarmPlanLinkObjectList(Zorvik::CDBLinkerPool& pool, ClockSource clock = nullptr);
    ~CAlarmPlanLinkObjectList() override;

    // Owner, before Resume.
    void SetReloadInterval(uint32_t ms) { reloadMs_ = ms; }

    // The list's thread (tests: one thread at a time). False when the first
    // query did not run (the list is unchanged).
    bool Load();
    int LoadCount() const { return loads_.load(); }

    // Any thread. A copy of the first object with this plan ID and channel.
    std::optional<CAlarmPlanLinkObject> Find(const std::string& id, const std::string& channelID);
    // Any thread. Appends an object (the list owns it).
    void Add(CAlarmPlanLinkObject* object);
    int GetCount() const;

    // Any thread. Calls fn for every object in list order while holding the
    // list's lock (the dispatcher's walk).
    template <class Fn>
    void ForEachLocked(Fn fn) {
        Zorvik::CAutoLock hold(&lock_);
        for (CAlarmPlanLinkObject* object : objects_) fn(*object);
    }
    Zorvik::CCriticalSection* GetLock() { return &lock_; }

protected:
    void Run() override;

private:
    CAlarmPlanLinkObject* FindLocked(const std::string& id, const std::string& channelID);
    void ClearSeen();
    void RemoveUnseen();
    // secondQuery: rows of alarm outputs, which carry no channel number.
    void TakeRows(bool secondQuery);

    Zorvik::CDBLinkerPool& pool_;
    ClockSource clock_;
    mutable Zorvik::CCriticalSection lock_;
    std::list<CAlarmPlanLinkObject*> objects_;
    Zorvik::CPack pack_;
    uint32_t lastLoad_;
    uint32_t reloadMs_ = kReloadMs;
    bool loaded_ = false;
    std::atomic<int> loads_{0};
};

}  // namespace Service::Alarm
