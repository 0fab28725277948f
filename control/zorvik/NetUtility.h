#pragma once
// Host-name and address lookups (IPv4, the first address only), a free-port
// query and the public-address lookup through an outside web service whose
// host name, address and port are settings (Pellix.ini, [PublicIP] Host,
// Address, Port). Stateless; any thread.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Zorvik {

class CNetUtility {
public:
    static constexpr const char* kNoNameAddress = "192.168.0.1";
    static constexpr const char* kUnresolvedAddress = "192.168.0.60";

    std::string GetHostName();
    // Dotted text of the name's first address; "" when it does not resolve.
    std::string ResolveHostIP(const std::string& name);
    std::string GetLocalIP();
    bool ResolveToBytes(const std::string& name, uint8_t bytes[4]);
    // The default for an empty or unresolvable name; a dotted address text
    // (three dots) unchanged; else the name's first address.
    std::string ResolveAddress(const std::string& name, const std::string& defaultText);
    // Digits and dots are copied unchanged, anything else resolved; false
    // with kNoNameAddress (null or empty name) or kUnresolvedAddress. Writes
    // at most size bytes with the terminator; a result that does not fit
    // answers false and writes "".
    bool ResolveToBuffer(const char* name, char* buffer, size_t size);
    // ResolveToBuffer through 100-byte buffers; a name of 100 bytes or more
    // answers false. out is unchanged on false.
    bool ResolveToText(std::string& out, const std::string& name);
    // A port the system chose for a TCP socket bound to port 0; -1 with one
    // line on standard output naming the call that failed.
    int GetFreePort();
    // The public address from the lookup service of the settings; "" when
    // none is set or the answer holds no address.
    std::string GetPublicIP();
    std::string GetPublicIP(const std::string& host, const std::string& address, int port);
};

}  // namespace Zorvik
