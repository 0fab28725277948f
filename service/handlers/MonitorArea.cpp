// Requests TMonitor.*: who is online, and which recorders reported lately.

#include "service/HandlerContext.h"
#include "service/HandlerTable.h"
#include "service/ServiceLog.h"
#include "service/handlers/Areas.h"
#include "service/handlers/HeartBeatLists.h"
#include "zorvik/db/DBLinkerPool.h"
#include "zorvik/net/NetPacket.h"

namespace Service {
namespace {

// A recorder is online (1) when its last report is at most 30 seconds old
// by the database's clock; one that never reported is offline.
const std::string RemoteHostInfoSql =
    "SELECT BranchID, RemoteHostID, RemoteIP AS IPAddress, ProductorID, DiskInfo, "
    "CASE WHEN strftime('%s', LastReportDateTime) IS NULL "
    "OR strftime('%s', datetime('now', 'localtime')) - strftime('%s', LastReportDateTime) > 30 "
    "THEN 0 ELSE 1 END AS Status FROM RemoteHost";

bool TMonitor_Retrieve_OnlineUser(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    h.Answer().Reset();
    HeartBeatLists().WriteOnlineUsers(h.Answer());
    return h.Ok();
}

bool TMonitor_Retrieve_RemoteHostInfo(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    h.Answer().Reset();
    if (!h.Pool().Query(RemoteHostInfoSql, {}, h.Answer())) {
        WriteLog("Retrieve_RemoteHostInfo", "获取主机实时信息失败 sql =" + RemoteHostInfoSql);
        return h.FailExecute();
    }
    std::string body;
    h.Answer().GetText(body);
    WriteLog("Retrieve_RemoteHostInfo", "Successful  Pack = \r\n " + body + "\r\n sql = " + RemoteHostInfoSql);
    return h.Ok();
}

}  // namespace

void RegisterMonitorArea(CHandlerTable& table) {
    table.Set("TMonitor.Retrieve_OnlineUser", TMonitor_Retrieve_OnlineUser);
    table.Set("TMonitor.Retrieve_RemoteHostInfo", TMonitor_Retrieve_RemoteHostInfo);
}

}  // namespace Service
