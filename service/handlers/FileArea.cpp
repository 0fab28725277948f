// Requests TFile.*: the recording servers keep the index of their recorded
// files (table VideoFile) and search it.

#include "service/HandlerContext.h"
#include "service/HandlerTable.h"
#include "service/OperateLog.h"
#include "service/ServiceLog.h"
#include "service/handlers/Areas.h"
#include "service/handlers/DateText.h"
#include "service/handlers/FileFilter.h"
#include "zorvik/db/DBLinkerPool.h"
#include "zorvik/base/Guid.h"
#include "zorvik/net/NetPacket.h"
#include "zorvik/base/StringUtils.h"

namespace Service {
namespace {

// Rows in one page of a RetrieveFile answer.
constexpr int kPageSize = 1000;

// AddRecord recognises a file by these four columns together; the FileID plays no part in the
// match.
const std::string LookupSql =
    "SELECT FileID FROM VideoFile WHERE RemoteHostID = ? AND ChannelIndex = ? AND FileKind = ? AND FileName = ?";
const std::string InsertSql =
    "INSERT INTO VideoFile (FileID, RemoteHostID, RemoteHostIPAddress, DeviceSerialNo, ChannelIndex, FileKind, "
    "FileName, FileSize, FileKeyword, StartTime, EndTime, VODServerID, Comments) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
// Closing changes the size and end time alone. Until then an opened file carries size '0', by
// which searches skip it and RetrieveRubbishFile finds it.
const std::string CloseSql = "UPDATE VideoFile SET FileSize = ?, EndTime = ? WHERE FileID = ?";
const std::string LinkSql =
    "INSERT INTO log_alarminfo_link (ID, AlarmInfoID, LinkDateTime, LinkType, LinkContext, FilePath, "
    "MsgContext, MsgContact) VALUES (?, ?, ?, ?, '', ?, '', '')";
const std::string FileColumns =
    "FileID, RemoteHostID, RemoteHostIPAddress, DeviceSerialNo, ChannelIndex, FileKind, FileName, FileSize, "
    "FileKeyword, StartTime, EndTime, VODServerID, Comments";

// One row of TFile.AddRecord.
struct FileReport {
    std::string RemoteHostID, RemoteHostIPAddress, ChannelIndex, FileKeyword, FileKind, FileName, FileSize,
        StartDatetime, StopDatetime, VODServerID, Comments, DeviceSerialNo, AlarmInfoID, ActionType, FileID;

    static FileReport Read(CHandlerContext& h, int row) {
        FileReport r;
        r.RemoteHostID = h.Field("RemoteHostID", row);
        r.RemoteHostIPAddress = h.Field("RemoteHostIPAddress", row);
        r.ChannelIndex = h.Field("ChannelIndex", row);
        r.FileKeyword = h.Field("FileKeyword", row);
        r.FileKind = h.Field("FileKind", row);
        r.FileName = h.Field("FileName", row);
        r.FileSize = h.Field("FileSize", row);
        // Times are stored in the sortable form when they can be read as dates; other text is
        // stored as it came.
        r.StartDatetime = DateText::NormaliseOrKeep(h.Field("StartDatetime", row));
        r.StopDatetime = DateText::NormaliseOrKeep(h.Field("StopDatetime", row));
        r.VODServerID = h.Field("VODServerID", row);
        r.Comments = h.Field("Comments", row);
        r.DeviceSerialNo = h.Field("DeviceSerialNo", row);
        r.AlarmInfoID = h.Field("AlarmInfoID", row);
        r.ActionType = h.Field("ActionType", row);
        // The request's FileID counts only for closing a file (action 1); inserts make their own
        // id.
        if (r.ActionType == "1") r.FileID = h.Field("FileID", row);
        return r;
    }

    // The order must match the column list of InsertSql. Size and end time are parameters because
    // they differ by action: a file just opened is stored with size "0" and its start time as end
    // time.
    Zorvik::DBValues InsertValues(const std::string& id, const std::string& size, const std::string& end) const {
        return {id,       RemoteHostID, RemoteHostIPAddress, DeviceSerialNo, ChannelIndex, FileKind,
                FileName, size,         FileKeyword,         StartDatetime,  end,          VODServerID,
                Comments};
    }

    // A link needs an alarm id and kind 205 or 206, which ApplyFileReport stores as LinkType 1 and
    // 2.
    bool LinksAlarm() const { return !AlarmInfoID.empty() && (FileKind == "205" || FileKind == "206"); }
};

// What one row did, for the answer and the log.
struct RowOutcome {
    std::vector<std::string> foundIDs;
    std::string newID;        // set when the row opened a new file
    std::string insertedLog;  // success log line of an insert
    std::string failLog;      // set when a statement failed
};

// The row's statements run in one transaction: a file entry and its alarm
// link are stored together or not at all, and a concurrent report of the
// same file cannot insert it twice.
bool ApplyFileReport(Zorvik::CDBLinkerPool& pool, const FileReport& r, RowOutcome& out) {
    // failLog names the step about to run and is moved on before each further one, so whichever
    // step ends the transaction leaves its own text behind. It is cleared only after success.
    out.failLog = "AddRecord --Select-- 失败 SQL = " + LookupSql;
    bool ok = pool.Transaction([&](Zorvik::CDBLinker& db) {
        Zorvik::CDBRows found;
        if (!db.Select(LookupSql, {r.RemoteHostID, r.ChannelIndex, r.FileKind, r.FileName}, found)) return false;
        for (const auto& row : found.rows) out.foundIDs.push_back(row.empty() ? "" : row[0]);
        bool present = !found.rows.empty();
        // Action 0 opens a file and action 2 stores a finished one, both only when the lookup
        // found none; action 1 closes a file only when it found one. A repeated open therefore
        // inserts nothing, and the answer returns the id already stored.
        if ((r.ActionType == "0" || r.ActionType == "2") && !present) {
            std::string id = Zorvik::NewGuidString();
            bool opened = r.ActionType == "0";
            out.failLog = "AddRecord 失败 SQL = " + InsertSql;
            if (id.empty() || !db.Execute(InsertSql, opened ? r.InsertValues(id, "0", r.StartDatetime)
                                                            : r.InsertValues(id, r.FileSize, r.StopDatetime)))
                return false;
            out.insertedLog = (opened ? "AddRecord SQL = " : "AddRecord SQL pic = ") + InsertSql;
            // Only an opened file reports its new id, because the later closing report has to name
            // it.
            if (opened) out.newID = id;
        } else if (r.ActionType == "1" && present) {
            out.failLog = "UpdateRecord 失败 SQL = " + CloseSql;
            // The lookup merely decides whether to update; the row changed is the one the
            // request's FileID names.
            if (!db.Execute(CloseSql, {r.FileSize, r.StopDatetime, r.FileID})) return false;
        }
        // Independent of the action: the link is also written when the file entry already existed.
        if (r.LinksAlarm()) {
            out.failLog = "Insert Into log_alarminfo_link  失败 SQL = " + LinkSql;
            std::string id = Zorvik::NewGuidString();
            if (id.empty() ||
                !db.Execute(LinkSql, {id, r.AlarmInfoID, NowText(), r.FileKind == "205" ? "1" : "2", r.FileName}))
                return false;
        }
        // From here only the commit can still fail, so the log text names it.
        out.failLog = "AddRecord 失败 SQL = COMMIT";
        return true;
    });
    if (ok) out.failLog.clear();
    return ok;
}

bool TFile_AddRecord(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    if (!h.RequireRecords()) return false;
    // Each row runs in a transaction of its own, so rows stored before a failing one stay stored.
    bool done = h.EachRecord([&h](int row) {
        FileReport report = FileReport::Read(h, row);
        RowOutcome outcome;
        if (!ApplyFileReport(h.Pool(), report, outcome)) {
            WriteLog("AddRecord", outcome.failLog);
            return h.FailExecute();
        }
        if (!outcome.insertedLog.empty()) WriteLog("AddRecord", outcome.insertedLog);
        // The answer describes the last row: the file its lookup found, or
        // the file it opened.
        h.Answer().Reset();
        // Found ids fill the records from 1 upward. A new id exists only when nothing was found,
        // so it lands in record 1. After an insert by action 2 the answer holds no FileID.
        int record = 1;
        for (const std::string& id : outcome.foundIDs) h.Answer().AddFieldValue("FileID", record++, id);
        if (!outcome.newID.empty()) h.Answer().AddFieldValue("FileID", record, outcome.newID);
        h.Answer().EndRecord();
        return true;
    });
    return done && h.Ok();
}

bool TFile_RemoveRecord(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    if (!h.RequireRecords()) return false;
    std::string body;
    // The request is logged before any row is deleted, so the log still tells which FileIDs were
    // named once the rows are gone.
    h.Request().GetText(body);
    WriteLog("RemoveRecord", body);
    const std::string sql = "DELETE FROM VideoFile WHERE FileID = ?";
    bool done = h.EachRecord([&h, &sql](int row) {
        if (h.Pool().Execute(sql, {h.Field("FileID", row)})) return true;
        WriteLog("RemoveRecord", "remove faided:" + sql);
        return h.FailExecute();
    });
    return done && h.Ok();
}

// Answers a filter that could not be formed: a missing time bound is a
// statement that cannot run, a bound that is no date a bad parameter.
bool FailFilter(CHandlerContext& h, CFileFilter::Result result) {
    return result == CFileFilter::Result::BadDate ? h.FailParameter() : h.FailExecute();
}

bool TFile_RetrieveFile(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    h.Answer().Reset();
    if (!h.RequireOneRecord()) return false;
    WriteLog("VOD", "进入TVOD.RetrieveFile功能号，客户端IP = " + h.PeerAddress());
    CFileFilter filter;
    CFileFilter::Result built = filter.Build(h.Request(), true);
    if (built != CFileFilter::Result::Ok) return FailFilter(h, built);
    int page = Zorvik::StrToInt(h.Field("OffSet"));
    const std::string select = "SELECT " + FileColumns;
    const std::string from = " FROM VideoFile" + filter.Where();
    // The page number is raised to at least 1 only for this logged statement; Paged below gets the
    // number as it was read.
    WriteLog("VOD",
             "执行完TVOD.RetrieveFile功能号，客户端IP = " + h.PeerAddress() + "\r\n SQL =" +
                 CHandlerContext::PageStatement(select, from, "StartTime", "rowid", page < 1 ? 1 : page, kPageSize));
    // The filter's clause and its values travel together, since the placeholders are bound by
    // position.
    return h.Paged(select, from, filter.Values(), "StartTime", std::to_string(page), kPageSize);
}

bool TFile_RetrieveEarliestFile(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    h.Answer().Reset();
    if (!h.RequireOneRecord()) return false;
    WriteLog("RetrieveEarliestFile", "进入TVOD.RetrieveEarliestFile功能号，客户端IP = " + h.PeerAddress());
    int wanted = Zorvik::StrToInt(h.Field("RecordNum"));
    // Checked before it reaches LIMIT, where SQLite takes a negative number as no limit. Being an
    // int, it can be appended to the SQL as text without a placeholder.
    if (wanted <= 0) return h.FailParameter();
    CFileFilter filter;
    // With false, StartTime and EndTime in the request add no condition, so the search covers all
    // times.
    CFileFilter::Result built = filter.Build(h.Request(), false);
    if (built != CFileFilter::Result::Ok) return FailFilter(h, built);
    const std::string sql =
        "SELECT * FROM VideoFile" + filter.Where() + " ORDER BY StartTime ASC LIMIT " + std::to_string(wanted);
    if (!h.Query(sql, filter.Values())) return false;
    WriteLog("RetrieveEarliestFile",
             "执行完TVOD.RetrieveEarliestFile功能号，客户端IP = " + h.PeerAddress() + "/n" + sql);
    return h.Ok();
}

// Files opened more than a day ago and never closed, of the asking server
// only: another server's files are not the asker's to clean up.
bool TFile_RetrieveRubbishFile(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    h.Answer().Reset();
    std::string server;
    if (!h.RequireOneRecord() || !h.RequireField("VODServerID", server)) return false;
    // Both times are local text that strftime reads as UTC, so the zone offset cancels and the
    // difference is seconds on the local clock. A file started at 2010-01-05 08:00:00 qualifies
    // from 08:00:01 the next day. A StartTime that SQLite cannot parse gives NULL, and the row is
    // left out.
    const std::string sql =
        "SELECT FileID, FileName FROM VideoFile WHERE FileSize = '0' AND VODServerID = ? AND "
        "strftime('%s', datetime('now', 'localtime')) - strftime('%s', StartTime) > 86400";
    if (!h.Query(sql, {server})) return false;
    std::string body;
    // Taken after the query has filled the answer, so the log shows the rows being returned.
    h.Answer().GetText(body);
    WriteLog("RetrieveRubbishFile", "pack=\n" + body);
    return h.Ok();
}

}  // namespace

// Ties the request names to their handlers, which are local to this file and reached through the
// table.
void RegisterFileArea(CHandlerTable& table) {
    table.Set("TFile.AddRecord", TFile_AddRecord);
    table.Set("TFile.RemoveRecord", TFile_RemoveRecord);
    table.Set("TFile.RetrieveFile", TFile_RetrieveFile);
    table.Set("TFile.RetrieveEarliestFile", TFile_RetrieveEarliestFile);
    table.Set("TFile.RetrieveRubbishFile", TFile_RetrieveRubbishFile);
}

}  // namespace Service
