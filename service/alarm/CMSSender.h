#pragma once
// One of the two threads that write queued alarms into the alarm log: a
// batch of up to nine per pass, the recorder's and channel's names looked
// up, one row inserted per alarm. A failing statement is written to the
// service log under "InsertAlarmInfoToDB".

#include "service/alarm/CountLine.h"
#include "zorvik/base/Pack.h"
#include "zorvik/base/Thread.h"

namespace Zorvik {
class CDBLinkerPool;
}

namespace Service::Alarm {

class CCMSTaskList;

class CCMSSender : public Zorvik::CThread {
public:
    CCMSSender(CCMSTaskList& list, Zorvik::CDBLinkerPool& pool);
    ~CCMSSender() override;

    // The sender's thread (tests: while it does not run). One batch.
    void Step();

protected:
    void Run() override;

private:
    CCMSTaskList& list_;
    Zorvik::CDBLinkerPool& pool_;
    Zorvik::CPack body_;
    CCountLine countLine_;
};

}  // namespace Service::Alarm
