/*
 * Handles the requests that add, change, read, lock and remove recorders in the RemoteHost table,
 * and keeps the Channel rows in line with them. A handler wraps the packet in a CHandlerContext,
 * checks the fields it needs, and then runs its SQL. Add, Update, Remove and SetIsLocked work
 * inside a CRecordTransaction, passing Run a lambda that returns false at the first failed
 * statement. SetDeviceState issues one statement per record straight through the pool.
 * RegisterRemoteHostArea ties the handlers to their request names.
 */
#include "platform/TextCodec.h"
#include "service/HandlerContext.h"
#include "service/HandlerTable.h"
#include "service/ObjectKinds.h"
#include "service/OperateLog.h"
#include "service/ServiceLog.h"
#include "service/handlers/Areas.h"
#include "service/handlers/ChannelRows.h"
#include "service/handlers/DeviceSettings.h"
#include "service/handlers/RecordTransaction.h"
#include "zorvik/db/DBLinkerPool.h"
#include "zorvik/base/Guid.h"
#include "zorvik/base/Pack.h"
#include "zorvik/base/SecretMask.h"
#include "zorvik/base/StringUtils.h"

#include <algorithm>
#include <map>
#include <utility>

namespace Service {
namespace {

constexpr Zorvik::AnswerCode ErrCommentTooLong{"主机备注信息不能超过200个字符", "004003"};

// Measured in bytes, so a Chinese character counts as two: 100 of them make 200 and still pass,
// 101 make 202 and are refused.
constexpr size_t kCommentLimit = 200;  // GB2312 bytes

// The recorder fields of Add and Update, in the order Update sets them.
const char* const kHostFields[] = {"RemoteHostName",    "Kind",
                                   "BranchID",          "ProductorID",
                                   "Comment",           "SerialNumber",
                                   "RemoteIP",          "RemotePort",
                                   "WebPort",           "LoginName",
                                   "LoginPwd",          "ChannelCount",
                                   "AlarmInCount",      "AlarmOutCount",
                                   "IsLocked",          "IdentifyCode",
                                   "BindingMediaSvrID", "BindingVodSvrID",
                                   "MaintainStatus",    "MaintainContext",
                                   "Affix_Dealers",     "Affix_Contact",
                                   "Affix_Tel",         "Affix_Address",
                                   "Affix_BuyDate",     "Affix_RepairDate",
                                   "AlarmChannelCount"};

using HostValues = std::map<std::string, std::string>;

// Every name in kHostFields gets an entry, so the later host.at(name) calls cannot throw. Rows
// count from 1, as the call in TRemoteHostUpdate shows.
HostValues ReadHost(CHandlerContext& h, int row) {
    HostValues host;
    for (const char* name : kHostFields) host[name] = h.Field(name, row);
    return host;
}

// A channel count the service will act on; false (answered "21") above the
// configured limit.
bool ReadChannelCount(CHandlerContext& h, const HostValues& host, int& count) {
    // A count equal to the limit is accepted. Zero and negative counts pass too, and the loops
    // that start at index 1 then create no channel.
    count = Zorvik::StrToInt(host.at("ChannelCount"));
    return count <= CDeviceSettings::MaxChannelCount() || h.FailParameter();
}

// Builds column list, placeholders and values in one loop, so they stay in step when kHostFields
// changes: the id plus the 27 fields give 28 marks and 28 values.
bool InsertHost(CRecordTransaction& db, const std::string& id, const HostValues& host) {
    std::string columns = "RemoteHostID";
    std::string marks = "?";
    Zorvik::DBValues values{id};
    for (const char* name : kHostFields) {
        columns += std::string(", ") + name;
        marks += ", ?";
        values.push_back(host.at(name));
    }
    // Status and LastReportDateTime are SQL text rather than bound values, because a bound
    // datetime(...) would be stored as a plain string. A row added at 12:00:00 starts with a last
    // report of 11:59:30.
    return db.Execute("INSERT INTO RemoteHost (" + columns + ", Status, LastReportDateTime) VALUES (" + marks +
                          ", '0', datetime('now', 'localtime', '-30 seconds'))",
                      values);
}

// Writes all of kHostFields, so an update replaces the whole record instead of patching the fields
// that were sent. Status and LastReportDateTime are not in that list and keep their values.
bool UpdateHost(CRecordTransaction& db, const std::string& id, const HostValues& host) {
    std::string sets;
    Zorvik::DBValues values;
    for (const char* name : kHostFields) {
        sets += (sets.empty() ? "" : ", ") + std::string(name) + " = ?";
        values.push_back(host.at(name));
    }
    // The id goes last because the WHERE placeholder follows those of the SET list.
    values.push_back(id);
    return db.Execute("UPDATE RemoteHost SET " + sets + " WHERE RemoteHostID = ?", values);
}

// A change of the maintenance state leaves a log_device row.
bool LogMaintainChange(CRecordTransaction& db, const std::string& id, const HostValues& host) {
    std::string old;
    // Reads the state still stored in the row, so this has to run before UpdateHost; afterwards
    // old and new would be equal and no change would be logged.
    if (!db.Scalar("SELECT MaintainStatus FROM RemoteHost WHERE RemoteHostID = ?", {id}, old)) return false;
    const std::string& now = host.at("MaintainStatus");
    // True means that the caller may go on, not that a row was written.
    if (now == old) return true;
    std::string logId = Zorvik::NewGuidString();
    // An empty id counts as a failure, which also stops the update of the recorder.
    return !logId.empty() && db.Execute(
                                 "INSERT INTO log_device (ID, RemoteHostID, LogDateTime, OldStatus, NewStatus, "
                                 "MaintainContext) VALUES (?, ?, ?, ?, ?, ?)",
                                 {logId, id, NowText(), old, now, host.at("MaintainContext")});
}

// Brings the recorder's channels to the indexes 1..count: every missing index
// is created in ascending order, every channel above count is removed with
// its dependants in descending order. Channels are told apart by index, not
// counted, so a recorder with gaps never gets a second channel of an index.
bool FollowChannelCount(CRecordTransaction& db, const std::string& id, const HostValues& host, int count) {
    Zorvik::CDBRows rows;
    // The cast makes the index a number even if the column holds text.
    if (!db.Select("SELECT ChannelID, CAST(ChannelIndex AS INTEGER) AS ChannelIndex FROM Channel "
                   "WHERE RemoteHostID = ?",
                   {id}, rows))
        return false;
    // The lower bound of 0 treats a negative count like zero, so a recorder without channels ends
    // here in both cases.
    if (static_cast<int>(rows.rows.size()) == std::max(count, 0)) return true;  // the count did not change
    // Sorted by index, which the removal loop relies on. A multimap keeps several rows with the
    // same index, so none of them is lost when that index has to go.
    std::multimap<int, std::string> channels;
    for (size_t i = 0; i < rows.rows.size(); ++i)
        channels.emplace(Zorvik::StrToInt(rows.Value(i, "ChannelIndex")), rows.Value(i, "ChannelID"));
    // With channels 1, 2 and 5 and a count of 4, this loop creates 3 and 4, and the next one
    // removes 5. New channels take the branch and lock state of the updated recorder.
    for (int index = 1; index <= count; ++index)
        if (channels.count(index) == 0 &&
            !CChannelRows::Create(db, id, host.at("BranchID"), host.at("IsLocked"), index))
            return false;
    // Walks from the highest index down and stops at the first one within count, since all that
    // follow are lower. The map was filled before the creation loop, so new channels are not
    // visited.
    for (auto it = channels.rbegin(); it != channels.rend() && it->first > count; ++it) {
        // The channel row can go before its references because the id is held in the map and need
        // not be looked up again.
        if (!db.Execute("DELETE FROM Channel WHERE ChannelID = ?", {it->second}) ||
            !CChannelRows::RemoveReferences(db, it->second, true))
            return false;
        // The log names the channel by its index, not by a name read from the table.
        db.Log("删除通道,主机ID=" + id + ",通道名称=通道" + std::to_string(it->first));
    }
    return true;
}

// The recorder's channels, for the statements that remove what refers to them.
constexpr const char* kHostChannels = "(SELECT ChannelID FROM Channel WHERE RemoteHostID = ?)";

// Each statement is bound with the recorder's id alone, so a statement added here must take
// exactly that one parameter.
bool RemoveHost(CRecordTransaction& db, const std::string& id) {
    const std::string channels = kHostChannels;
    // The order matters. Statements using the channel subselect must run before the Channel rows
    // are deleted; later the subselect would be empty and the dependants would stay behind. The
    // recorder's own row goes last.
    const std::string statements[] = {
        "DELETE FROM Map_Dit WHERE RemoteHostID = ?",
        "DELETE FROM PreviewGroupItems WHERE ChannelID IN " + channels,
        "DELETE FROM TaskItems WHERE ChannelID IN " + channels,
        "DELETE FROM SceneItems WHERE " + ObjectKindIs(SceneObject::kChannel) + " AND ObjectID IN " + channels,
        "DELETE FROM AlarmLinkConfig WHERE " + ObjectKindIs(PlanObject::kChannel) + " AND ObjectID IN " + channels,
        "DELETE FROM Competence WHERE " + ObjectKindIs(RightObject::kChannel) + " AND ObjectID IN " + channels,
        "DELETE FROM Preset WHERE ChannelID IN " + channels,
        "DELETE FROM Channel WHERE RemoteHostID = ?",
        "DELETE FROM AlarmLinkConfig WHERE " + ObjectKindIs(PlanObject::kRecorder) + " AND ObjectID = ?",
        "DELETE FROM Competence WHERE " + ObjectKindIs(RightObject::kRecorder) + " AND ObjectID = ?",
        "DELETE FROM RemoteHost WHERE RemoteHostID = ?",
    };
    for (const std::string& sql : statements)
        if (!db.Execute(sql, {id})) return false;
    db.Log("删除主机,主机ID = " + id);
    return true;
}

// The answer columns of the server list: list A for a device plug-in, list B
// for a server program.
constexpr const char* kServerListA =
    "SELECT RemoteHostID, BranchID, RemoteHostName AS Name, ChannelCount, AlarmInCount, AlarmOutCount, "
    "RemoteIP AS LAN_IPAddress, RemotePort AS LAN_Port, LoginName, LoginPwd, ProductorID, "
    "SerialNumber AS DeviceSerialNo, '0' AS BindingMediaSvrID, '0' AS BindingVodSvrID, "
    "'1' AS BindingDeviceStateSvrID, '1' AS BindingAlarmSvrID, '1' AS BindingAlarmActionSvrID, "
    "'127.0.0.1' AS AlarmActionSvr_IPAddress, '18000' AS AlarmActionSvr_TcpPort, "
    "'1' AS BindingDynamicIPAddressParseSvrID FROM RemoteHost WHERE ProductorID = ?";
// The plug-in kind narrows only the BindingVodSvrID side: a recorder whose BindingMediaSvrID
// matches is listed whatever its ProductorID. The server id is therefore bound twice, ahead of the
// kind.
constexpr const char* kServerListB =
    "SELECT RemoteHostID, BranchID, RemoteHostName AS Name, ChannelCount, AlarmInCount, AlarmOutCount, "
    "RemoteIP AS LAN_IPAddress, RemotePort AS LAN_Port, LoginName, LoginPwd, ProductorID, "
    "SerialNumber AS DeviceSerialNo, BindingMediaSvrID, BindingVodSvrID, "
    "'' AS BindingDeviceStateSvrID, '' AS BindingAlarmSvrID, '' AS BindingAlarmActionSvrID, "
    "'' AS BindingDynamicIPAddressParseSvrID FROM RemoteHost "
    "WHERE BindingMediaSvrID = ? OR (BindingVodSvrID = ? AND ProductorID = ?)";

// A body's text for the service log, with the recorders' passwords hidden.
std::string LogText(Zorvik::CPack& pack) {
    // Only this local copy of the text is masked; the pack itself still carries the passwords to
    // its receiver.
    std::string text;
    pack.GetText(text);
    return Zorvik::MaskSecretFields(text);
}

// Adds one recorder per record, each in its own transaction together with its channels.
bool TRemoteHostAdd(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    if (!h.RequireRecords()) return false;
    bool done = h.EachRecord([&h](int r) {
        HostValues host = ReadHost(h, r);
        if (host["BranchID"].empty() || host["RemoteHostName"].empty()) return h.FailParameter();
        int count = 0;
        if (!ReadChannelCount(h, host, count)) return false;
        std::string id = Zorvik::NewGuidString();
        if (id.empty()) return h.FailExecute();
        CRecordTransaction t(h, r);
        // The recorder and its channels are written in one run, so a failed channel makes the
        // whole lambda fail. A count of 4 creates the indexes 1, 2, 3 and 4.
        bool added = t.Run([&](CRecordTransaction& db) {
            if (!InsertHost(db, id, host)) return false;
            db.Log("增加主机,主机ID = " + id + ",主机名称 = " + host["RemoteHostName"]);
            for (int i = 1; i <= count; ++i)
                if (!CChannelRows::Create(db, id, host["BranchID"], host["IsLocked"], i)) return false;
            return true;
        });
        if (!added) return false;
        // The id is stored at the request's own row number and only after success, so the caller
        // can match it to the record it sent.
        h.Answer().AddFieldValue("RemoteHostID", r, id);
        return true;
    });
    h.Answer().EndRecord();
    return done && h.Ok();
}

bool TRemoteHostUpdate(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    if (!h.RequireOneRecord()) return false;
    HostValues host = ReadHost(h, 1);
    std::string id = h.Field("RemoteHostID");
    // These checks come before the transaction is opened, so a refused request changes nothing.
    if (host["BranchID"].empty() || id.empty() || host["RemoteHostName"].empty()) return h.FailParameter();
    if (Platform::GbLength(host["Comment"]) > kCommentLimit) return h.Fail(ErrCommentTooLong);
    int count = 0;
    if (!ReadChannelCount(h, host, count)) return false;
    CRecordTransaction t(h);
    bool updated = t.Run([&](CRecordTransaction& db) {
        // LogMaintainChange must stay first because it compares against the stored row. The
        // channels follow in the same transaction, so the stored ChannelCount and the Channel rows
        // change together.
        if (!LogMaintainChange(db, id, host) || !UpdateHost(db, id, host)) return false;
        db.Log("修改主机,主机ID = " + id + ",主机名称 = " + host["RemoteHostName"]);
        return FollowChannelCount(db, id, host, count);
    });
    return updated && h.Ok();
}

bool TRemoteHostRetrieve(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    if (!h.RequireOneRecord()) return false;
    // An empty id is not refused here but handed to QueryAllOrOne as it is.
    std::string id = h.Field("RemoteHostID");
    return h.QueryAllOrOne("RemoteHost", "RemoteHostID", id) && h.Ok();
}

bool TRemoteHostRetrieveForServer(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    if (!h.RequireRecords()) return false;
    std::string serverId, serverKind, pluginsKind;
    if (!h.RequireField("ServerID", serverId) || !h.RequireField("ServerKind", serverKind) ||
        !h.RequireField("PluginsKind", pluginsKind))
        return false;
    // Both the server id and the server kind must mean "all" to get the plug-in list; if only one
    // does, the request is treated as coming from a server program.
    bool plugin = CHandlerContext::IsAll(serverId) && CHandlerContext::IsAll(serverKind);
    bool ok = plugin ? h.Query(kServerListA, {pluginsKind}) : h.Query(kServerListB, {serverId, serverId, pluginsKind});
    if (!ok) return false;
    // The answer holds LoginPwd, which is why it goes through LogText before it is logged.
    WriteLog("RetrieveForServer", LogText(h.Answer()));
    return h.Ok();
}

bool TRemoteHostRemove(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    if (!h.RequireRecords()) return false;
    bool done = h.EachRecord([&h](int r) {
        std::string id;
        if (!h.RequireField("RemoteHostID", id, r)) return false;
        CRecordTransaction t(h, r);
        // Succeeds only if every statement of RemoveHost did.
        return t.Run([&](CRecordTransaction& db) { return RemoveHost(db, id); });
    });
    return done && h.Ok();
}

bool TRemoteHostSetIsLocked(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    if (!h.RequireRecords()) return false;
    bool done = h.EachRecord([&h](int r) {
        std::string id, locked;
        if (!h.RequireField("RemoteHostID", id, r) || !h.RequireField("IsLocked", locked, r)) return false;
        CRecordTransaction t(h, r);
        // The lock value is written to the recorder and to all its channels in one transaction, so
        // the two tables do not drift apart. It overwrites whatever lock state a single channel
        // had.
        bool set = t.Run([&](CRecordTransaction& db) {
            return db.Execute("UPDATE RemoteHost SET IsLocked = ? WHERE RemoteHostID = ?", {locked, id}) &&
                   db.Execute("UPDATE Channel SET IsLocked = ? WHERE RemoteHostID = ?", {locked, id});
        });
        return set;
    });
    return done && h.Ok();
}

bool TRemoteHostSetDeviceState(Zorvik::CNetPacket* packet) {
    static constexpr Zorvik::AnswerCode ErrStateNotStored{"", "000003"};
    CHandlerContext h(packet, CommonCodes);
    if (!h.RequireRecords()) return false;
    // Logged once for the whole request, before any record is stored, so the report is on record
    // even if an update fails.
    WriteLog("DeviceState", "设备状态 = \r\n" + LogText(h.Request()));
    bool done = h.EachRecord([&h](int r) {
        std::string id = h.Field("RemoteHostID", r);
        std::string status = h.Field("Status", r);
        std::string disk = h.Field("DiskInfo", r);
        // Status "0" leaves LastReportDateTime alone, so that column keeps the time of the last
        // report with another status. A recorder reporting "1" at 10:00 and "0" at 10:05 still
        // shows 10:00.
        bool ok = status == "0"
                      ? h.Pool().Execute("UPDATE RemoteHost SET Status = ?, DiskInfo = ? WHERE RemoteHostID = ?",
                                         {status, disk, id})
                      : h.Pool().Execute(
                            "UPDATE RemoteHost SET LastReportDateTime = datetime('now', 'localtime'), "
                            "Status = ?, DiskInfo = ? WHERE RemoteHostID = ?",
                            {status, disk, id});
        return ok || h.Fail(ErrStateNotStored);
    });
    return done && h.Ok();
}

}  // namespace

// Requests TRemoteHost.*.
void RegisterRemoteHostArea(CHandlerTable& table) {
    // The handlers have internal linkage, so this table is how requests reach them; a new handler
    // needs its line here.
    table.Set("TRemoteHost.Add", TRemoteHostAdd);
    table.Set("TRemoteHost.Update", TRemoteHostUpdate);
    table.Set("TRemoteHost.Retrieve", TRemoteHostRetrieve);
    table.Set("TRemoteHost.RetrieveForServer", TRemoteHostRetrieveForServer);
    table.Set("TRemoteHost.Remove", TRemoteHostRemove);
    table.Set("TRemoteHost.SetIsLocked", TRemoteHostSetIsLocked);
    table.Set("TRemoteHost.SetDeviceState", TRemoteHostSetDeviceState);
}

}  // namespace Service
