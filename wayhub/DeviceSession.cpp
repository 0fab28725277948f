/*
 * Parses each device message, passes accepted announcements to the pool and answers; a reply also
 * ends the session, while an unknown command leaves it running.
 */
#include "wayhub/DeviceSession.h"

#include "wayhub/DeviceSessionPool.h"

namespace wayhub {

namespace {

constexpr SessionTexts kDeviceTexts{
    "deviceSvc:quit out\n",
    "deviceSvc:time out 20sec\n",
    "deviceSvc:select err\n",
    "DeviceSvc:select timeout\n",
};
constexpr std::chrono::milliseconds kPauseAfterReply{500};

}  // namespace

CDeviceSession::CDeviceSession(CDeviceSessionPool& pool) : CSession(pool, kDeviceTexts), devicePool_(pool) {}

void CDeviceSession::HandleMessage(const std::uint8_t* data, std::size_t size) {
    DeviceAnnouncement announcement;
    if (!ParseDeviceAnnouncement(data, size, announcement)) {
        Reply(DeviceRejectedReply(), kPauseAfterReply);
        return;
    }
    // Commands 1 to 3 are announcement kinds 0 to 2; others get no reply.
    if (announcement.command < 1 || announcement.command > 3) return;
    last_ = announcement;
    // Comes before the reply, so a callback that throws costs the device its acceptance;
    // CSession::Handle catches the exception and the session goes on.
    devicePool_.Announce(announcement.command - 1, PeerAddress(), last_);
    Reply(DeviceAcceptedReply(), kPauseAfterReply);
}

}  // namespace wayhub
