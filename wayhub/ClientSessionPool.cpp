#include "wayhub/ClientSessionPool.h"

#include "wayhub/ClientSession.h"

namespace wayhub {

namespace {
constexpr std::int32_t kAddressLookup = 1;
constexpr std::int32_t kNameLookup = 2;
constexpr std::int32_t kFound = 1;
}  // namespace

CSession* CClientSessionPool::MakeSession() { return new CClientSession(*this); }

bool CClientSessionPool::LookUpAddress(const std::string& name, const std::string& serial, IPv4& address,
                                       std::uint16_t& port) {
    std::lock_guard lock(mutex_);
    const GetDeviceIPCallBack callBack = addressCallBack_;
    if (callBack == nullptr) return false;
    std::int32_t found = -1;
    const char* text = nullptr;
    port = 0;
    callBack(kAddressLookup, &found, &text, &port, serial.c_str(), static_cast<std::int32_t>(serial.size()),
             name.c_str(), static_cast<std::int32_t>(name.size()));
    if (found != kFound) return false;
    address = DottedToAddress(text);
    return true;
}

bool CClientSessionPool::LookUpName(const std::string& address, Bytes& reply) {
    std::lock_guard lock(mutex_);
    const GetDeviceNameCallBack callBack = nameCallBack_;
    if (callBack == nullptr) return false;
    std::int32_t found = -1;
    const char* name = nullptr;
    callBack(kNameLookup, &found, &name, address.c_str(), static_cast<std::int32_t>(address.size()));
    // A host that says "found" without giving a name has not answered.
    if (found != kFound || name == nullptr) return false;
    // The host's text is read before another look-up may change it.
    reply = ClientNameReply(name);
    return true;
}

}  // namespace wayhub
