// Requests TSoftServer.*: the administrator keeps the table of server
// programs (SoftServer); a server program registers itself against it and
// reports its load. A program that is not in the table yet leaves its
// attempt in tmp_SoftServer for 30 seconds, where the administrator's add
// dialog finds it.

#include "service/AccessCheck.h"
#include "service/DbSchema.h"
#include "service/HandlerContext.h"
#include "service/HandlerTable.h"
#include "service/OperateLog.h"
#include "service/PublicInfo.h"
#include "service/ServiceLog.h"
#include "service/handlers/Areas.h"
#include "service/handlers/SoftServerPurge.h"
#include "zorvik/db/DBLinkerPool.h"
#include "zorvik/base/Guid.h"
#include "zorvik/net/NetPacket.h"

#include <utility>
#include <vector>

namespace Service {
namespace {

// The columns a server program fills itself by its heartbeats and
// registrations, with the values a new row starts with.
const std::pair<const char*, const char*> kReportedColumns[] = {
    {"ServerCpuUsage", "''"},
    {"ServerMemTotal", "''"},
    {"ServerMemUsage", "''"},
    {"StartDateTime", "datetime('now', 'localtime', '-60 seconds')"},
    {"LastReportDateTime", "datetime('now', 'localtime')"},
};

// Tells Columns() which columns to leave out, so that an administrator's update cannot overwrite
// what the server program reported.
bool IsReported(const std::string& column) {
    for (const auto& reported : kReportedColumns)
        if (column == reported.first) return true;
    return false;
}

// The server's own fields of an add or update, in column order: every
// column of the table but its key and the reported ones. The address
// server's flag is the Wayhub column; older peers send it under its old name.
struct SoftServerFields {
    // Parallel to Columns(): the value at position i belongs to the column at position i. The SQL
    // builders below walk the same list, which keeps placeholders and values matched.
    Zorvik::DBValues values;
    std::string name, kind;

    static SoftServerFields Read(CHandlerContext& h) {
        SoftServerFields f;
        for (const std::string& column : Columns()) {
            std::string value = h.Field(column);
            // The old name is consulted only when the new field is empty. If a peer sends both
            // with values, WhetherUseWayhubService wins.
            if (value.empty() && column == "WhetherUseWayhubService") value = h.Field("WhetherUseIPSVRService");
            f.values.push_back(value);
        }
        // Kept apart from values because the handlers check both for emptiness and use the name in
        // the operate log.
        f.name = h.Field("SoftServerName");
        f.kind = h.Field("SoftServerKind");
        return f;
    }

    // Derived once from the schema and then reused. A column added to SoftServer there is picked
    // up by Add and Update without a change here, and is read from the request field of the same
    // name.
    static const std::vector<std::string>& Columns() {
        static const std::vector<std::string> columns = [] {
            std::vector<std::string> out;
            for (const DbTable& table : SchemaTables()) {
                if (table.name != "SoftServer") continue;
                // The key is skipped because callers bind it themselves, first in the insert and
                // last in the update.
                for (const DbColumn& column : table.columns)
                    if (column.name != table.key && !IsReported(column.name)) out.push_back(column.name);
            }
            return out;
        }();
        return columns;
    }

    static std::string ColumnList() {
        std::string list;
        for (const std::string& column : Columns()) list += (list.empty() ? "" : ", ") + column;
        return list;
    }

    // For two columns A and B this yields "A = ?, B = ?". Only schema names enter the SQL text;
    // the request's values are bound.
    static std::string Assignments() {
        std::string list;
        for (const std::string& column : Columns()) list += (list.empty() ? "" : ", ") + column + " = ?";
        return list;
    }

    // A new row: the key, the fields, then the reported columns' first values.
    static std::string InsertSql() {
        // The key comes first, so the caller must put the id at the front of its values. With
        // three own columns there are four marks, followed by the five starting expressions.
        std::string columns = "SoftServerID, " + ColumnList();
        std::string values = "?";
        for (size_t i = 0; i < Columns().size(); ++i) values += ", ?";
        // The starting values are SQL expressions and must be part of the text; bound as
        // parameters, datetime(...) would be stored literally. A new row thus starts with a start
        // time 60 seconds before its last report.
        for (const auto& [column, first] : kReportedColumns) {
            columns += std::string(", ") + column;
            values += std::string(", ") + first;
        }
        return "INSERT INTO SoftServer (" + columns + ") VALUES (" + values + ")";
    }
};

// One empty field of the three is enough to fail the request.
bool RequireOperator(CHandlerContext& h) {
    return (!h.Field("UCode").empty() && !h.Field("UIP").empty() && !h.Field("UMac").empty()) || h.FailParameter();
}

bool TSoftServer_RetrieveTmp(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    h.Answer().Reset();
    if (!h.RequireOneRecord()) return false;
    std::string body;
    h.Request().GetText(body);
    WriteLog("RetrieveTmp", "请求报文：\n" + body);
    std::string ip = h.Field("IP");
    // An IP meaning "all" lists every waiting attempt, any other value only those from that
    // address. This request just reads; the purge runs during registration.
    bool ok = CHandlerContext::IsAll(ip) ? h.Query("SELECT * FROM tmp_SoftServer", {})
                                         : h.Query("SELECT * FROM tmp_SoftServer WHERE IP = ?", {ip});
    if (!ok) return false;
    // The same variable now takes the answer's text, so the log shows request and reply as a pair.
    h.Answer().GetText(body);
    WriteLog("RetrieveTmp", "返回报文：\n" + body);
    return h.Ok();
}

bool TSoftServer_Retrieve(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    h.Answer().Reset();
    std::string id;
    if (!h.RequireOneRecord() || !h.RequireField("SoftServerID", id)) return false;
    return h.QueryAllOrOne("SoftServer", "SoftServerID", id) && h.Ok();
}

bool TSoftServer_Add(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    h.Answer().Reset();
    if (!h.RequireOneRecord() || !RequireOperator(h)) return false;
    SoftServerFields f = SoftServerFields::Read(h);
    if (f.name.empty() || f.kind.empty()) return h.FailParameter();
    std::string id = Zorvik::NewGuidString();
    if (id.empty()) return h.FailExecute();
    // The id leads because InsertSql names SoftServerID first.
    Zorvik::DBValues values{id};
    values.insert(values.end(), f.values.begin(), f.values.end());
    if (!h.Execute(SoftServerFields::InsertSql(), values)) return false;
    h.WriteOperateLog("增加服务器,服务器ID = " + id + ",服务器名称 = " + f.name);
    // Returned so that the caller can address the new row in later requests.
    h.Answer().AddFieldValue("SoftServerID", 1, id);
    h.Answer().EndRecord();
    return h.Ok();
}

bool TSoftServer_Update(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    h.Answer().Reset();
    if (!h.RequireOneRecord() || !RequireOperator(h)) return false;
    std::string id = h.Field("SoftServerID");
    SoftServerFields f = SoftServerFields::Read(h);
    if (id.empty() || f.name.empty() || f.kind.empty()) return h.FailParameter();
    Zorvik::DBValues values = f.values;
    // The id comes after the field values, as its placeholder stands in the WHERE clause. The
    // reported columns are not in the assignments and survive the update.
    values.push_back(id);
    if (!h.Execute("UPDATE SoftServer SET " + SoftServerFields::Assignments() + " WHERE SoftServerID = ?", values))
        return false;
    h.WriteOperateLog("修改服务器,服务器ID = " + id + ",服务器名称 = " + f.name);
    return h.Ok();
}

bool TSoftServer_Remove(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    h.Answer().Reset();
    if (!h.RequireRecords()) return false;
    bool done = h.EachRecord([&h](int row) {
        // The operator's fields are read from each record, so every removal is logged under the
        // operator named in its own record.
        std::string code = h.Field("UCode", row), ip = h.Field("UIP", row), mac = h.Field("UMac", row);
        std::string id = h.Field("SoftServerID", row), name = h.Field("SoftServerName", row);
        if (code.empty() || ip.empty() || mac.empty() || id.empty() || name.empty())
            return h.FailParameter();  // the servers of the records before stay removed
        // Runs outside a transaction, one record at a time.
        if (!h.Execute("DELETE FROM SoftServer WHERE SoftServerID = ?", {id})) return false;
        WriteOperateLog(h.Pool(), code, ip, mac, "修改服务器,服务器ID = " + id + ",服务器名称\t\t\t= " + name,
                        h.PeerAddress());
        return true;
    });
    return done && h.Ok();
}

// One registration step; a failure is logged with the step's text.
bool RegisterStep(CHandlerContext& h, bool ok, const std::string& logText, const std::string& sql) {
    // The statement has already run when this is called, as its result is passed in. Chained with
    // ||, the first failure therefore keeps later steps from running.
    if (ok) return true;
    WriteLog("Register", logText + sql);
    return h.FailExecute();
}

bool TSoftServer_Register(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    h.Answer().Reset();
    if (!h.RequireOneRecord()) return false;
    std::string body;
    h.Request().GetText(body);
    WriteLog("Register", "注册请求包：" + body);
    std::string kind = h.Field("SoftServerKind"), plugins = h.Field("PluginsKind"), ip = h.Field("IP");
    std::string port = h.Field("Port"), drivers = h.Field("DriverInfo"), firstRun = h.Field("FirstRun");
    // FirstRun is the one field that may be missing; anything but "1" counts as a later
    // registration.
    if (kind.empty() || plugins.empty() || ip.empty() || port.empty() || drivers.empty()) return h.FailParameter();
    // Another address may not rewrite a registered program's port and drivers.
    PublicInfo* info = PublicInfo::Instance();
    // Checked before the first write, so a refused request leaves no row in tmp_SoftServer.
    if (info != nullptr && !info->Access().MayRegister(h.PeerAddress(), ip)) {
        WriteLog("Register", "refused registration of " + ip + " from " + h.PeerAddress());
        return h.Fail(Zorvik::ErrNoRight);
    }

    Zorvik::CDBLinkerPool& pool = h.Pool();
    // Clearing the earlier attempt before inserting keeps one row per address, kind and plug-in
    // kind. A program that retries every few seconds thus renews its row and its time instead of
    // piling up entries.
    const std::string forget = "DELETE FROM tmp_SoftServer WHERE IP = ? AND SoftServerKind = ? AND PluginsKind = ?";
    const std::string knock =
        "INSERT INTO tmp_SoftServer (IP, SoftServerKind, PluginsKind, Port, DriverInfo, RTime) "
        "VALUES (?, ?, ?, ?, ?, datetime('now', 'localtime'))";
    const std::string find = "SELECT * FROM SoftServer WHERE SoftServerKind = ? AND PluginsKind = ? AND IPAddress = ?";
    // The attempt is stored before the lookup, so a program unknown to SoftServer is still visible
    // to the administrator after its registration fails. The lookup writes its rows into the
    // answer.
    if (!RegisterStep(h, pool.Execute(forget, {ip, kind, plugins}), "sql执行失败-----1=", forget) ||
        !RegisterStep(h, pool.Execute(knock, {ip, kind, plugins, port, drivers}), "sql执行失败-----2=", knock) ||
        !RegisterStep(h, pool.Execute(PurgeTmpSoftServerSql, {}), "sql执行失败-----3=", PurgeTmpSoftServerSql) ||
        !RegisterStep(h, pool.Query(find, {kind, plugins, ip}, h.Answer()), "sql执行失败-----3=", find))
        return false;

    // Exactly one row must match: none means the program is not in the table, and two would leave
    // open which one is meant. The reset drops rows already in the answer before the failure is
    // sent.
    if (h.Answer().GetRecordCount() != 1) {
        h.Answer().Reset();
        WriteLog("Register", "服务器注册失败,PluginsKind =" + plugins + ",ip = " + ip + ",SoftServerKind =" + kind);
        return h.Fail("-1", "服务器注册失败");
    }
    // The row found stays in the answer as the reply. It was read before the update below, so it
    // shows the port and drivers stored until now.
    std::string id = h.Answer().GetFieldValue("SoftServerID", 1);
    // Only a first run moves StartDateTime; a program that registers again while running keeps its
    // original start time. Port and drivers are refreshed either way.
    const std::string update =
        firstRun == "1"
            ? "UPDATE SoftServer SET TCP_Port = ?, DriverInfo = ?, StartDateTime = datetime('now', 'localtime') "
              "WHERE SoftServerID = ?"
            : "UPDATE SoftServer SET TCP_Port = ?, DriverInfo = ? WHERE SoftServerID = ?";
    if (!RegisterStep(h, pool.Execute(update, {port, drivers, id}), "sql执行失败-----4=", update)) return false;
    return h.Ok();
}

bool TSoftServer_HeatBeat(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    h.Answer().Reset();
    std::string id;
    if (!h.RequireOneRecord() || !h.RequireField("SoftServerID", id)) return false;
    // Stores the load figures and stamps the time, but leaves StartDateTime to registration.
    if (!h.Execute("UPDATE SoftServer SET ServerCpuUsage = ?, ServerMemTotal = ?, ServerMemUsage = ?, "
                   "LastReportDateTime = datetime('now', 'localtime') WHERE SoftServerID = ?",
                   {h.Field("ServerCpuUsage"), h.Field("ServerMemTotal"), h.Field("ServerMemUsage"), id}))
        return false;
    // The reply carries the storage settings, so a change made by the administrator reaches the
    // program with its next heartbeat.
    if (!h.Query("SELECT StorageWhere, StorageHow, FileSize FROM SoftServer WHERE SoftServerID = ?", {id}))
        return false;
    return h.Ok();
}

}  // namespace

// The keys must match the names that callers send, so renaming a handler must not change them.
void RegisterSoftServerArea(CHandlerTable& table) {
    table.Set("TSoftServer.RetrieveTmp", TSoftServer_RetrieveTmp);
    table.Set("TSoftServer.Retrieve", TSoftServer_Retrieve);
    table.Set("TSoftServer.Add", TSoftServer_Add);
    table.Set("TSoftServer.Update", TSoftServer_Update);
    table.Set("TSoftServer.Remove", TSoftServer_Remove);
    table.Set("TSoftServer.Register", TSoftServer_Register);
    table.Set("TSoftServer.HeatBeat", TSoftServer_HeatBeat);
}

}  // namespace Service
