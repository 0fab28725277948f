// Requests THeartBeat.*: server programs report alarms and the addresses at
// which they take alarm actions; clients keep themselves online.

#include "service/HandlerContext.h"
#include "service/HandlerTable.h"
#include "service/OperateLog.h"
#include "service/ServiceLog.h"
#include "service/handlers/Areas.h"
#include "service/handlers/HeartBeatLists.h"
#include "service/handlers/SoftServerPurge.h"
#include "zorvik/db/DBLinkerPool.h"
#include "zorvik/net/NetPacket.h"
#include "zorvik/base/StringUtils.h"

namespace Service {
namespace {

// Reports are taken one row at a time and not as a unit: each accepted row is logged and queued
// before the next is read. A request with no rows skips the loop and is answered Ok.
bool THeartBeat_AlarmMessage(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    h.Answer().Reset();
    int rows = h.RecordCount();
    for (int row = 1; row <= rows; ++row) {
        AlarmReport alarm{h.Field("AlarmInfoID", row), h.Field("AlarmHostID", row),   h.Field("AlarmChannelIndex", row),
                          h.Field("AlarmKind", row),   h.Field("AlarmDateTime", row), h.Field("ProductorID", row)};
        if (alarm.AlarmHostID.empty()) return h.FailParameter();  // the alarms of the rows before stay queued
        WriteLog("AlarmMessage",
                 " AlarmInfoID\t\t= " + alarm.AlarmInfoID + " AlarmHostID\t\t= " + alarm.AlarmHostID +
                     " AlarmChannelIndex\t= " + alarm.AlarmChannelIndex + " AlarmKind\t\t\t= " + alarm.AlarmKind +
                     " AlarmDateTime\t\t= " + alarm.AlarmDateTime + " ProductorID\t\t= " + alarm.ProductorID);
        HeartBeatLists().AddAlarm(alarm);
    }
    return h.Ok();
}

// The purge of temporary server rows runs before the request is checked, so it happens even when
// the record count or address is then refused. If the purge fails, the heartbeat is not recorded.
bool THeartBeat_OnlineUser(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    if (!h.Pool().Execute(PurgeTmpSoftServerSql, {})) {
        WriteLog("Register", "sql执行失败-----in OnlineUser功能号中=" + PurgeTmpSoftServerSql);
        return h.FailExecute();
    }
    if (!h.RequireOneRecord()) return false;
    OnlineUserEntry user;
    user.Code = h.Field("Code");
    user.IsAdmin = Zorvik::StrToInt(h.Field("IsAdmin"));
    // The address comes from the connection and not from a request field. With Code it forms the
    // key that TouchOrAddUser matches, so the same code from two addresses makes two entries.
    user.Login_IPAddress = h.PeerAddress();
    if (user.Code.empty() || !Zorvik::IsIPAddressText(user.Login_IPAddress)) return h.FailParameter();
    user.Login_Datetime = NowText();
    // The entry holds a shared pointer, so the connection object lives at least as long as the
    // entry does.
    user.Connection = packet->GetConnection();
    // True means a newly listed user. Repeated heartbeats return false, which keeps them out of
    // the log.
    if (HeartBeatLists().TouchOrAddUser(user))
        WriteLog("THeartBeat_OnlineUser", " 客户端 UCode\t= " + user.Code + " 客户端IP\t\t= " + user.Login_IPAddress +
                                              " SocketID\t\t= " + std::to_string(packet->GetSocket()));
    // The client waits for this answer on the connection that also carries
    // its alarm pushes: it leaves at once, from this thread.
    h.Answer().SetErrNo("1");
    h.Answer().SetErrMsg("OK");
    packet->SendReplyNow();
    return true;
}

// A report is a full pass over the plug-in servers: the seen marks are cleared first, then each
// row marks its own server, so a server missing from the report stays unseen.
bool THeartBeat_ReportPluginsInfo(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    if (!h.RequireRecords()) return false;
    IHeartBeatLists& lists = HeartBeatLists();
    // This must follow RequireRecords, or a refused empty request would wipe the marks, and
    // precede the loop, or it would undo the marks just set.
    lists.ClearPluginsSeen();
    int rows = h.RecordCount();
    for (int row = 1; row <= rows; ++row)
        lists.ReportPlugins(h.Field("ProductorID", row), h.Field("IPAddress", row),
                            Zorvik::StrToInt(h.Field("TCP_Port", row)));
    std::string body;
    h.Request().GetText(body);
    WriteLog("THeartBeat", "ReportPluginsInfo =  \r\n" + body);
    return h.Ok();
}

}  // namespace

// The handlers have internal linkage, so other source files reach them through these table
// entries.
void RegisterHeartBeatArea(CHandlerTable& table) {
    table.Set("THeartBeat.AlarmMessage", THeartBeat_AlarmMessage);
    table.Set("THeartBeat.OnlineUser", THeartBeat_OnlineUser);
    table.Set("THeartBeat.ReportPluginsInfo", THeartBeat_ReportPluginsInfo);
}

}  // namespace Service
