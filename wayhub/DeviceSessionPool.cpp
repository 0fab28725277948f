/*
 * Creates the device port's sessions and passes their announcements to the host.
 */
#include "wayhub/DeviceSessionPool.h"

#include "wayhub/DeviceSession.h"

namespace wayhub {

CSession* CDeviceSessionPool::MakeSession() { return new CDeviceSession(*this); }

void CDeviceSessionPool::Announce(int kind, const std::string& peerAddress, const DeviceAnnouncement& announcement) {
    std::lock_guard lock(mutex_);
    // Loaded once, so clearing the callback on another thread after the null check cannot lead to
    // a null call.
    const NewConnectionCallBack callBack = callBack_;
    if (callBack == nullptr) return;
    callBack(kind, peerAddress.c_str(), announcement.name.c_str(), announcement.serial.c_str(),
             announcement.mac.c_str(), announcement.port);
}

}  // namespace wayhub
