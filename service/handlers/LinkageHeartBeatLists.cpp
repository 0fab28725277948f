/*
 * Forwards the heartbeat handlers' calls to the lists of the running alarm linkage and keeps no
 * data of its own. The header must be included before the #ifdef, because it defines the macro
 * that is tested there.
 */
#include "service/handlers/LinkageHeartBeatLists.h"

#ifdef MARLUNE_ALARM_LINKAGE

#include "service/alarm/AlarmInfoList.h"
#include "service/alarm/AlarmLinkage.h"
#include "service/alarm/OnlineUserList.h"
#include "service/alarm/PluginsInfoList.h"

namespace Service {

void CLinkageHeartBeatLists::AddAlarm(const AlarmReport& alarm) {
    linkage_.AlarmInfoList().AddAlarm(alarm.AlarmInfoID, alarm.AlarmHostID, alarm.AlarmChannelIndex, alarm.AlarmKind,
                                      alarm.AlarmDateTime, alarm.ProductorID);
}

// Login_Datetime is not passed on. The result of Heartbeat must mean "newly added", since the
// handler logs a user on true.
bool CLinkageHeartBeatLists::TouchOrAddUser(const OnlineUserEntry& user) {
    return linkage_.OnlineUsers().Heartbeat(user.Code, user.Login_IPAddress, user.IsAdmin, user.Connection);
}

void CLinkageHeartBeatLists::WriteOnlineUsers(Zorvik::CPack& answer) { linkage_.OnlineUsers().WriteToPack(answer); }

void CLinkageHeartBeatLists::ClearPluginsSeen() { linkage_.PluginsInfo().ClearSeen(); }

void CLinkageHeartBeatLists::ReportPlugins(const std::string& productorID, const std::string& address, int port) {
    linkage_.PluginsInfo().ReportServer(productorID, address, port);
}

}  // namespace Service

#endif
