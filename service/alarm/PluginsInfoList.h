#pragma once
// The servers that announced, with THeartBeat.ReportPluginsInfo, where they
// accept alarm actions for a device make. Kept in memory only: empty at
// every start, no entry is ever removed. The dispatcher finds the server
// for an alarm's make here.

#include "service/alarm/PluginsInfo.h"
#include "zorvik/base/SafePtrVector.h"

#include <string>

namespace Service::Alarm {

class CPluginsInfoList : public Zorvik::CSafePtrVector<CPluginsInfo> {
public:
    CPluginsInfoList() = default;

    // Any thread (request actors): at the start of a report.
    void ClearSeen();
    // Any thread. The entry with exactly this make and address; null when
    // there is none. Entries are never freed while the list lives.
    CPluginsInfo* Update(const std::string& productorID, const std::string& ipAddress);
    // Any thread: one row of a report, under one hold of the lock. The entry
    // of this make and address gets the port and its seen flag; a new pair
    // is appended.
    void ReportServer(const std::string& productorID, const std::string& ipAddress, int32_t port);
    // Any thread (dispatcher). The first entry for this make: its address and
    // port are copied out and the result is true; false (outputs unchanged)
    // when no server announced the make.
    bool FindServer(const std::string& productorID, std::string& ip, int32_t& port) const;
};

}  // namespace Service::Alarm
