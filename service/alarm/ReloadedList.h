#pragma once
// A list of today's alarm rows that its own thread reloads from the database
// every reloadMs. A load reads two queries: the first marks every item
// unseen and takes its rows, the second takes its rows and then drops what
// neither query saw. A first query that fails leaves the list as it was; a
// second one that fails leaves the items it would have refreshed at their
// last values until a complete load.

#include "service/ServiceLog.h"
#include "service/alarm/LocalClock.h"
#include "zorvik/base/AutoLock.h"
#include "zorvik/db/DBLinkerPool.h"
#include "zorvik/base/LockedList.h"
#include "zorvik/base/Pack.h"
#include "zorvik/base/Thread.h"
#include "zorvik/base/TimeUtils.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace Service::Alarm {

template <class T>
class CReloadedList : public Zorvik::CThread {
public:
    static constexpr uint32_t kReloadMs = 10000;

    // Owner, before Resume: time between two loads (tests shorten it).
    void SetReloadInterval(uint32_t ms) { reloadMs_ = ms; }

    // The list's thread (tests: any one thread at a time). Reloads today's
    // rows; false when the first query did not run.
    bool Load() {
        AssertInOwnThread("CReloadedList::Load");
        LocalClock today = clock_();
        if (today.weekday < 1 || today.weekday > 7) today.weekday = 7;
        Zorvik::DBValues day{std::to_string(today.weekday)};
        for (int pass = 0; pass < 2; ++pass) {
            pack_.Reset();
            if (!pool_.Query(QuerySql(pass, today), day, pack_)) {
                if (pass == 0) return false;
                ++loads_;
                return true;
            }
            LogRows(pass);
            if (pass == 0) items_.ForEach([](T& item) { item.Seen = false; });
            for (int row = 1; row <= pack_.GetRecordCount(); ++row) TakeRow(pack_, row, pass);
        }
        items_.RemoveIf([](const T& item) { return !item.Seen; });
        ++loads_;
        return true;
    }
    // Any thread. Number of loads that returned true so far.
    int LoadCount() const { return loads_.load(); }

    // Any thread. Appends an item.
    void Add(std::unique_ptr<T> item) { items_.Add(std::move(item)); }
    // Any thread.
    int GetCount() const { return items_.Count(); }

protected:
    // logName: the service log the loads are written to.
    CReloadedList(const char* threadName, const char* logName, Zorvik::CDBLinkerPool& pool, ClockSource clock)
        : pool_(pool),
          clock_(clock ? std::move(clock) : ClockSource(ReadLocalClock)),
          logName_(logName),
          lastLoad_(Zorvik::GetTickCount()) {
        SetName(threadName);
    }

    // The SQL of query pass (0 or 1) for today; its one parameter is
    // today's weekday digit.
    virtual std::string QuerySql(int pass, const LocalClock& today) const = 0;
    // The title a query's rows are logged under.
    virtual const char* LogTitle(int pass) const = 0;
    // Takes row of a query's answer into items_ (under items_.Lock()).
    virtual void TakeRow(Zorvik::CPack& pack, int row, int pass) = 0;

    // Any thread: the clock's reading now.
    LocalClock Now() const { return clock_(); }

    void Run() override {
        const uint32_t elapsed = Zorvik::GetTickCount() - lastLoad_;
        if (elapsed <= reloadMs_) {
            RestFor(static_cast<int>(reloadMs_ - elapsed) + 1);  // nothing to do before the next load
            return;
        }
        bool first = !loaded_;
        loaded_ = Load();
        lastLoad_ = Zorvik::GetTickCount();
        WriteLog(logName_,
                 first ? "CAlarmPlanList 中取第一次的预案数据" : "CAlarmPlanList 中取预案数据数据,每隔大约2分钟");
    }

    Zorvik::CLockedList<T> items_;

private:
    void LogRows(int pass);

    Zorvik::CDBLinkerPool& pool_;
    ClockSource clock_;
    const char* logName_;
    Zorvik::CPack pack_;  // the list's thread only
    uint32_t lastLoad_;   // the list's thread only
    uint32_t reloadMs_ = kReloadMs;
    bool loaded_ = false;  // the list's thread only
    std::atomic<int> loads_{0};
};

// Writes the rows of a load with every secret field masked.
void LogLoadedRows(const char* logName, const char* title, Zorvik::CPack& pack);

template <class T>
void CReloadedList<T>::LogRows(int pass) {
    LogLoadedRows(logName_, LogTitle(pass), pack_);
}

}  // namespace Service::Alarm
