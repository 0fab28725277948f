#pragma once
// The operator machine's addresses and name lookup.

#include <string>
#include <vector>

namespace Client::Lib {

// The IPv4 addresses of the network interfaces that are up, as dotted text:
// the other interfaces first, loopback last. True when the interfaces could be read.
bool GetLocalIPList(std::vector<std::string>& list);
// Address number index (from 0) of GetLocalIPList; empty when there is none.
std::string GetLocalIP(int index);

// The hardware addresses of the interfaces under netFolder (sorted by name),
// as six upper-case hexadecimal pairs joined by "-".
void GetMacAddressList(std::vector<std::string>& list, const std::string& netFolder = "/sys/class/net");
// The first of them that is not all zeros; empty when there is none.
std::string GetMacAddress(const std::string& netFolder = "/sys/class/net");

// The first IPv4 address of host as dotted text; false (ip unchanged) when none.
bool HostToIP(const std::string& host, std::string& ip);

// The byte as two hexadecimal digits.
std::string ByteToHex(unsigned char value);

}  // namespace Client::Lib
