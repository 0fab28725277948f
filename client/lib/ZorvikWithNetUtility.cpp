/*
 * Reads the machine's IPv4 and hardware addresses and resolves host names, returning them as text.
 * The single-value functions pick from the list functions, so the order of the lists decides which
 * address a caller gets.
 */
#include "client/lib/ZorvikWithNetUtility.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>

#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <fstream>

namespace Client::Lib {

bool GetLocalIPList(std::vector<std::string>& list) {
    list.clear();
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0) return false;
    std::vector<std::string> loopback;
    for (ifaddrs* it = all; it != nullptr; it = it->ifa_next) {
        // An interface may carry no address at all, so the null test must come before the family
        // is read.
        if (it->ifa_addr == nullptr || it->ifa_addr->sa_family != AF_INET || !(it->ifa_flags & IFF_UP)) continue;
        char text[INET_ADDRSTRLEN];
        auto* in = reinterpret_cast<sockaddr_in*>(it->ifa_addr);
        if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) == nullptr) continue;
        (it->ifa_flags & IFF_LOOPBACK ? loopback : list).emplace_back(text);
    }
    freeifaddrs(all);
    // Loopback goes last so that index 0 is a network address whenever there is one.
    list.insert(list.end(), loopback.begin(), loopback.end());
    return true;
}

std::string GetLocalIP(int index) {
    std::vector<std::string> list;
    if (!GetLocalIPList(list) || index < 0 || size_t(index) >= list.size()) return "";
    return list[size_t(index)];
}

void GetMacAddressList(std::vector<std::string>& list, const std::string& netFolder) {
    list.clear();
    std::error_code ec;
    std::vector<std::filesystem::path> interfaces;
    for (const auto& entry : std::filesystem::directory_iterator(netFolder, ec)) interfaces.push_back(entry.path());
    // Directory order is unspecified; sorting keeps the result the same from call to call. A
    // missing folder yields an empty list.
    std::sort(interfaces.begin(), interfaces.end());
    for (const auto& dir : interfaces) {
        std::ifstream in(dir / "address");
        std::string line;
        if (!std::getline(in, line)) continue;
        unsigned int b[6];
        // Lines without six pairs are skipped; "00:1a:2b:3c:4d:5e" becomes "00-1A-2B-3C-4D-5E".
        if (std::sscanf(line.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]) != 6)
            continue;
        std::string text;
        for (int i = 0; i < 6; ++i) {
            text += (i ? "-" : "") + ByteToHex(static_cast<unsigned char>(b[i]));
        }
        list.push_back(text);
    }
}

std::string GetMacAddress(const std::string& netFolder) {
    std::vector<std::string> list;
    GetMacAddressList(list, netFolder);
    for (const auto& mac : list)
        if (mac.find_first_not_of("0-") != std::string::npos) return mac;
    return "";
}

bool HostToIP(const std::string& host, std::string& ip) {
    addrinfo hints{};
    // Restricting the lookup to IPv4 is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return false;
    char text[INET_ADDRSTRLEN];
    auto* in = reinterpret_cast<sockaddr_in*>(found->ai_addr);
    bool ok = inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) != nullptr;
    freeaddrinfo(found);
    // Assigned on success alone, so the caller's ip survives a failed lookup.
    if (ok) ip = text;
    return ok;
}

std::string ByteToHex(unsigned char value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // High half first: 0xA7 gives "A7".
    return {kHex[value >> 4], kHex[value & 0x0f]};
}

}  // namespace Client::Lib
