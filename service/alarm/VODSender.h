#pragma once
// One of the two threads that send alarm actions to recording servers: per
// pass one batch for one server, over a new connection, waiting up to 10 s
// for the answer. Failures go to the service log under "vodalarminfo",
// never with a recorder's password.

#include "service/alarm/CountLine.h"
#include "zorvik/Pack.h"
#include "zorvik/Thread.h"

namespace Service::Alarm {

class CVODTaskList;

class CVODSender : public Zorvik::CThread {
public:
    explicit CVODSender(CVODTaskList& list);
    ~CVODSender() override;

    // The sender's thread (tests: while it does not run). One batch.
    void Step();
    // Owner, before Resume: time limit of the connect and of the exchange.
    void SetTimeLimit(int ms) { timeLimit_ = ms; }

protected:
    void Run() override;

private:
    CVODTaskList& list_;
    Zorvik::CPack body_;
    CCountLine countLine_;
    int timeLimit_ = 10000;
};

}  // namespace Service::Alarm
