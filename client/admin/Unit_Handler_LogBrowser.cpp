/*
 * Splits a time range into days and fetches one day's log a page at a time as grid rows. A Day
 * from SplitDays goes to QueryPage, which has paging_ run the request and then turns the records
 * into rows through RowOf. loaded_ turns true with a successful page and false in Clear, and the
 * paging bar's buttons depend on it.
 */
#include "client/admin/Unit_Handler_LogBrowser.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/lib/ZorvikPack.h"

namespace Client {

using Lib::TZorvikPack;

namespace {
constexpr const char* kDateFormat = "yyyy-MM-dd";
constexpr const char* kTimeFormat = "HH:mm:ss";

std::string Text(QDate d) { return d.toString(kDateFormat).toStdString(); }
std::string Text(QTime t) { return t.toString(kTimeFormat).toStdString(); }
}  // namespace

std::vector<TLogBrowser::Day> TLogBrowser::SplitDays(QDate startDate, QTime startTime, QDate endDate, QTime endTime) {
    std::vector<Day> days;
    // Only the first and last day take the given times. From 08:00 to 17:30 two days later gives
    // 08:00:00 to 23:59:59, a full day, then 00:00:00 to 17:30:00; on a single day both times
    // apply. An invalid start date gives no days.
    for (QDate d = startDate; d.isValid() && d <= endDate; d = d.addDays(1)) {
        Day day;
        day.Label = Text(d);
        day.Begin = Text(d) + " " + (d == startDate ? Text(startTime) : std::string("00:00:00"));
        day.End = Text(d) + " " + (d == endDate ? Text(endTime) : std::string("23:59:59"));
        days.push_back(day);
    }
    return days;
}

std::vector<std::string> TLogBrowser::Headers(int kind) {
    switch (kind) {
        case LoginLog:
            return {"索引", "用户名", "登录IP", "登录时间", "退出时间"};
        case OperationLog:
            return {"索引", "用户名", "IP地址", "发生时间", "操作内容"};
        default:
            return {"索引", "用户名", "主机名", "主机IP", "通道名", "时间", "内容"};
    }
}

void TLogBrowser::Clear() {
    paging_.Clear();
    loaded_ = false;
    rows_.clear();
}

int TLogBrowser::QueryPage(int kind, const std::string& userCode, const Day& day, int n) {
    const bool video = kind == RealPlayLog || kind == RePlayLog;
    // Load gets the request as a callback; a page counts as fetched only if sending works and the
    // reply reports success.
    auto fetch = [&](int page, TZorvikPack& pack) {
        pack.SetFunNo(kind == LoginLog       ? "TLog.Retrieve_LoginLog"
                      : kind == OperationLog ? "TLog.Retrieve_OperationLog"
                                             : "TLog.Retrieve_RealVideoPlayLog");
        pack.SetFieldValue(1, "Code", userCode);
        pack.SetFieldValue(1, "Begin_Datetime", day.Begin);
        pack.SetFieldValue(1, "End_Datetime", day.End);
        if (video) {
            pack.SetFieldValue(1, "RemoteHostID", "-1");
            pack.SetFieldValue(1, "ChannelID", "-1");
            // Replay and live logs use the same function and are told apart by this field alone.
            pack.SetFieldAsInteger(1, "Kind", kind == RePlayLog ? 1 : 0);
        }
        pack.SetFieldAsInteger(1, "OffSet", page);
        return info_.SendRequest(pack) && pack.Succeeded();
    };
    TZorvikPack pack;
    std::vector<int> records;
    // Leaving before rows_ is cleared keeps the former page's rows when the query fails.
    if (!paging_.Load(n, fetch, pack, records)) return 0;
    static const std::vector<std::string> loginFields = {"Code", "IP", "LoginDate", "LogoutDate"};
    static const std::vector<std::string> operationFields = {"Code", "IP", "OperateDate", "Context"};
    static const std::vector<std::string> videoFields = {"Code", "RemoteHostID", "ChannelID", "OperateDatetime",
                                                         "Context"};
    // RowOf picks fields by position, so the order of these lists must match its indexes.
    const auto& names = kind == LoginLog ? loginFields : kind == OperationLog ? operationFields : videoFields;
    rows_.clear();
    // Numbers start again at 1 on each page.
    int number = 1;
    // The service lists a page newest first; the grid shows it from the last record.
    for (auto rec = records.rbegin(); rec != records.rend(); ++rec) {
        std::vector<std::string> fields;
        for (const auto& name : names) fields.push_back(pack.FieldByName(*rec, name).AsString());
        rows_.push_back(RowOf(kind, number++, fields));
    }
    loaded_ = true;
    return 1;
}

TLogBrowser::Row TLogBrowser::RowOf(int kind, int number, const std::vector<std::string>& f) const {
    if (kind == LoginLog || kind == OperationLog) return {std::to_string(number), f[0], f[1], f[2], f[3]};
    std::string hostName = "-", hostIP = "-", channelName = "-";
    // The log carries ids only; a recorder or channel that isn't in the client's lists shows as
    // "-".
    if (TRemoteHost* host = info_.RemoteHostList.FindByID(f[1])) {
        hostName = host->RemoteHostName;
        hostIP = host->RemoteIP;
    }
    if (TRemoteChannel* channel = info_.RemoteChannelList.FindByID(f[2])) channelName = channel->ChannelName;
    return {std::to_string(number), f[0], hostName, hostIP, channelName, f[3], f[4]};
}

std::string TLogBrowser::AllPageText() const {
    return "共" + std::to_string(Total()) + "条，当前第" + std::to_string(Page()) + "页（每页200条）";
}

int TLogBrowser::GoTarget(int value) const {
    // The upper bound comes first, so with no pages the result is still 1; with 4 pages, 9 becomes
    // 4 and 0 becomes 1.
    if (value > PageCount()) value = PageCount();
    if (value <= 0) value = 1;
    return value;
}

}  // namespace Client
