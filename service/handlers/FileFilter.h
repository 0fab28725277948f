#pragma once
// The conditions of a recorded-file search, built from the request's own
// field list: every known field name adds one condition with its value of
// record 1, unknown names add none. Every search leaves out files that are
// still being written (FileSize "0"). Values are always bound.

#include "zorvik/db/DBLinker.h"

#include <string>

namespace Zorvik {
class CPack;
}

namespace Service {

class CFileFilter {
public:
    enum class Result {
        Ok,
        BadDate,      // a time bound is not a date-time
        MissingTime,  // one time bound named without the other, or empty
    };

    // Request thread. withTimes: StartTime and EndTime form the time window.
    Result Build(Zorvik::CPack& request, bool withTimes);

    // " WHERE ..." for the statement, and its values in order.
    const std::string& Where() const { return where_; }
    const Zorvik::DBValues& Values() const { return values_; }

private:
    void Add(const std::string& condition);
    void AddValue(const std::string& condition, const std::string& value);
    Result AddTimeWindow(Zorvik::CPack& request);

    std::string where_;
    Zorvik::DBValues values_;
};

}  // namespace Service
