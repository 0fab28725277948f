/*
 * Builds the record of one logged-in client. The login time is kept as local date text for
 * display, the heartbeat as a tick count for measuring silence.
 */
#include "service/alarm/OnlineUser.h"

#include "zorvik/net/NetContext.h"
#include "zorvik/net/TCPClient.h"
#include "zorvik/base/TimeUtils.h"

namespace Service::Alarm {

COnlineUser::COnlineUser(std::string code, std::string ip, int32_t isAdmin,
                         std::shared_ptr<Zorvik::CNetContext> connection)
    : Code(std::move(code)),
      Login_IPAddress(std::move(ip)),
      IsAdmin(isAdmin),
      Connection(BindClient(std::move(connection))),
      LastHeartbeat(Zorvik::GetTickCount()) {
    Zorvik::TimeRecord now;
    Zorvik::GetLocalNow(now);
    Login_Datetime = Zorvik::FormatDateTime(now);
}

COnlineUser::~COnlineUser() = default;

std::shared_ptr<Zorvik::CTCPClient> COnlineUser::BindClient(std::shared_ptr<Zorvik::CNetContext> connection) {
    auto client = std::make_shared<Zorvik::CTCPClient>();
    // Without a connection the client is still created, only unbound, so the user's Connection
    // pointer is not null.
    if (connection) client->Bind(std::move(connection));
    return client;
}

}  // namespace Service::Alarm
