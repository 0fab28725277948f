#ifndef WAYHUB_CLIENTSESSIONPOOL_H
#define WAYHUB_CLIENTSESSIONPOOL_H

#include <atomic>
#include <cstdint>
#include <string>

#include "wayhub/SessionPool.h"
#include "wayhub/Wayhub.h"
#include "wayhub/WireFormat.h"

namespace wayhub {

// The client port's sessions and the host's two look-up callbacks.
class CClientSessionPool : public CSessionPool {
public:
    ~CClientSessionPool() override = default;

    // Accept thread.
    CSession* MakeSession() override;

    // Any thread.
    void SetAddressCallBack(GetDeviceIPCallBack callBack) { addressCallBack_ = callBack; }
    void SetNameCallBack(GetDeviceNameCallBack callBack) { nameCallBack_ = callBack; }

    // Session thread: asks the host, one look-up at a time; false when the
    // host does not know the device or no callback is set.
    bool LookUpAddress(const std::string& name, const std::string& serial, IPv4& address, std::uint16_t& port);
    bool LookUpName(const std::string& address, Bytes& reply);

private:
    std::atomic<GetDeviceIPCallBack> addressCallBack_{nullptr};
    std::atomic<GetDeviceNameCallBack> nameCallBack_{nullptr};
};

}  // namespace wayhub

#endif
