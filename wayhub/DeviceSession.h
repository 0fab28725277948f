#ifndef WAYHUB_DEVICESESSION_H
#define WAYHUB_DEVICESESSION_H

#include "wayhub/Session.h"

namespace wayhub {

class CDeviceSessionPool;

// A device's connection: one announcement, one reply.
class CDeviceSession : public CSession {
public:
    // Accept thread.
    explicit CDeviceSession(CDeviceSessionPool& pool);

protected:
    void HandleMessage(const std::uint8_t* data, std::size_t size) override;

private:
    CDeviceSessionPool& devicePool_;
    DeviceAnnouncement last_;  // the last announcement, as kept
};

}  // namespace wayhub

#endif
