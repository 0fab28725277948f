#ifndef WAYHUB_DEVICESESSIONPOOL_H
#define WAYHUB_DEVICESESSIONPOOL_H

#include <atomic>
#include <string>

#include "wayhub/SessionPool.h"
#include "wayhub/Wayhub.h"
#include "wayhub/WireFormat.h"

namespace wayhub {

// The device port's sessions and the host's registration callback.
class CDeviceSessionPool : public CSessionPool {
public:
    ~CDeviceSessionPool() override = default;

    // Accept thread.
    CSession* MakeSession() override;

    // Any thread.
    void SetCallBack(NewConnectionCallBack callBack) { callBack_ = callBack; }

    // Session thread: hands an announcement to the host, one call at a time;
    // nothing happens when no callback is set.
    void Announce(int kind, const std::string& peerAddress, const DeviceAnnouncement& announcement);

private:
    std::atomic<NewConnectionCallBack> callBack_{nullptr};
};

}  // namespace wayhub

#endif
