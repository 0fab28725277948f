#pragma once
// The log page's logic: the days of a time range, the paged queries of the
// four logs (TLog.Retrieve_*, 200 rows a page) and the paging bar's state.
// GUI thread only.

#include "client/model/Unit_Resource_Paging.h"

#include <QDate>
#include <QTime>

#include <string>
#include <vector>

namespace Client {

class TPublicInfo;

class TLogBrowser {
public:
    static constexpr int kPageSize = 200;
    enum Kind { LoginLog = 0, OperationLog = 1, RealPlayLog = 2, RePlayLog = 3 };

    struct Day {
        std::string Label;  // the day's date
        std::string Begin;
        std::string End;
    };
    using Row = std::vector<std::string>;

    explicit TLogBrowser(TPublicInfo& info) : info_(info) {}

    // One record per day from the start to the end date; none when the
    // start date is after the end date.
    static std::vector<Day> SplitDays(QDate startDate, QTime startTime, QDate endDate, QTime endTime);
    static int PageCountOf(int total) { return TPaging::PageCountOf(total, kPageSize); }
    // The headers of kind's grid.
    static std::vector<std::string> Headers(int kind);

    // Asks the service for page n of day; 1 on success (the page's own rows,
    // and on page 1 the total and page count, set), 0 otherwise (nothing
    // changes but Page()).
    int QueryPage(int kind, const std::string& userCode, const Day& day, int n);
    void Clear();

    // Paging bar.
    std::string AllPageText() const;
    bool FirstEnabled() const { return loaded_ && Page() > 1; }
    bool NextEnabled() const { return loaded_ && Page() < PageCount(); }
    bool GoEnabled() const { return loaded_; }
    // What "GO" loads for the page box's value.
    int GoTarget(int value) const;

    int Page() const { return paging_.Page(); }
    int Total() const { return paging_.Total(); }
    int PageCount() const { return paging_.PageCount(); }
    const std::vector<Row>& Rows() const { return rows_; }

private:
    Row RowOf(int kind, int number, const std::vector<std::string>& fields) const;

    TPublicInfo& info_;
    TPaging paging_{kPageSize};
    bool loaded_ = false;
    std::vector<Row> rows_;
};

}  // namespace Client
