/*
 * Spaces a worker's queue-count log line more than a minute apart, measuring from construction or
 * from the last line written.
 */
#include "service/alarm/CountLine.h"

#include "service/ServiceLog.h"
#include "zorvik/base/TimeUtils.h"

namespace Service::Alarm {

CCountLine::CCountLine(std::string owner, std::string member)
    : owner_(std::move(owner)), member_(std::move(member)), last_(Zorvik::GetTickCount()) {}

bool CCountLine::Due() {
    uint32_t now = Zorvik::GetTickCount();
    if (now - last_ <= kIntervalMs) return false;
    last_ = now;
    return true;
}

int CCountLine::UntilDue() const {
    uint32_t elapsed = Zorvik::GetTickCount() - last_;
    // The extra 1 matches the strict test in Due: after 59,999 ms this gives 2, and at 60,001 the
    // line is due.
    return elapsed < kIntervalMs ? static_cast<int>(kIntervalMs - elapsed) + 1 : 1;
}

std::string CCountLine::Text(int count) const {
    return " " + owner_ + "::Run       PublicInfo." + member_ + " 目前个数=" + std::to_string(count) + " ";
}

void CCountLine::Write(int count) { WriteLog("Log_pool", Text(count)); }

}  // namespace Service::Alarm
