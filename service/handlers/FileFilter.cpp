/*
 * Builds the WHERE clause of a recorded-file search together with the values for its placeholders.
 * One pass over the request's fields appends conditions, and text and values must grow in step
 * because binding goes by position. The time window needs two fields at once and is added when the
 * first of them turns up. After any result but Ok the clause is incomplete and must not be used.
 */
#include "service/handlers/FileFilter.h"

#include "service/handlers/DateText.h"
#include "zorvik/base/Pack.h"

namespace Service {

void CFileFilter::Add(const std::string& condition) {
    where_ += where_.empty() ? " WHERE " : " AND ";
    where_ += condition;
}

void CFileFilter::AddValue(const std::string& condition, const std::string& value) {
    Add(condition);
    values_.push_back(value);
}

// A file matches when it starts or ends inside the window, both bounds
// included.
CFileFilter::Result CFileFilter::AddTimeWindow(Zorvik::CPack& request) {
    std::string start = request.GetFieldValue("StartTime", 1);
    std::string end = request.GetFieldValue("EndTime", 1);
    if (start.empty() || end.empty()) return Result::MissingTime;
    // Normalise assigns its output last, so the same string can be input and output.
    if (!DateText::Normalise(start, start) || !DateText::Normalise(end, end)) return Result::BadDate;
    Add("((StartTime >= ? AND StartTime <= ?) OR (EndTime >= ? AND EndTime <= ?))");
    values_.insert(values_.end(), {start, end, start, end});
    return Result::Ok;
}

CFileFilter::Result CFileFilter::Build(Zorvik::CPack& request, bool withTimes) {
    // Starting empty lets one filter object be built again for another request.
    where_.clear();
    values_.clear();
    Add("FileSize <> '0'");
    // Either time field brings in the whole window; the flag keeps the second from adding it
    // twice.
    bool timeDone = false;
    for (int i = 0; i < request.GetFieldCount(); ++i) {
        const std::string name = request.GetFieldName(i);
        const std::string value = request.GetFieldValue(name, 1);
        if (name == "HostID") {
            AddValue("RemoteHostID = ?", value);
        } else if (name == "ChannelIndex") {
            AddValue("ChannelIndex = ?", value);
        } else if (name == "VODServerID") {
            AddValue("VODServerID = ?", value);
        } else if (name == "FileKeyword") {
            AddValue("FileKeyword = ?", value);
        } else if (name == "FileKind") {
            // "0" and "1" exclude fixed sets of kinds; any other value must match exactly.
            if (value == "0")
                Add("FileKind NOT IN ('206', '207')");
            else if (value == "1")
                Add("FileKind NOT IN ('201', '203', '205')");
            else
                AddValue("FileKind = ?", value);
        } else if (withTimes && (name == "StartTime" || name == "EndTime") && !timeDone) {
            timeDone = true;
            Result result = AddTimeWindow(request);
            if (result != Result::Ok) return result;
        }
    }
    return Result::Ok;
}

}  // namespace Service
