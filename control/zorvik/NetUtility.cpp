/*
 * Resolves names to IPv4 addresses, finds a free port and asks a web service for the public
 * address. The lookups share one resolver helper and differ in what they give on failure: empty
 * text, the caller's default or a fixed address. The public address comes from a small
 * hand-written HTTP exchange whose settings are read from an ini file on each call.
 */
#include "control/zorvik/NetUtility.h"
#include "zorvik/base/ErrorText.h"

#include "platform/HomeFolder.h"
#include "platform/IniFile.h"
#include "zorvik/base/StringUtils.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Zorvik {
namespace {

bool FirstAddress(const std::string& name, in_addr& address) {
    if (name.empty()) return false;
    addrinfo hints{};
    // Asking for IPv4 only is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
    // The address is copied out before freeaddrinfo releases the list that holds it.
    address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}

std::string Dotted(const in_addr& address) {
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

bool CopyOut(char* buffer, size_t size, const std::string& text) {
    if (!buffer || size == 0) return false;
    // The terminator needs a place too: 15 characters fit in 16 bytes, 16 do not. Text that does
    // not fit leaves an empty string rather than a cut address.
    if (text.size() + 1 > size) {
        buffer[0] = '\0';
        return false;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

}  // namespace

std::string CNetUtility::GetHostName() {
    char name[256] = {};
    // gethostname may leave a cut name without a terminator; holding back the last zeroed byte
    // makes sure there is one.
    return gethostname(name, sizeof name - 1) == 0 ? std::string(name) : std::string();
}

std::string CNetUtility::ResolveHostIP(const std::string& name) {
    in_addr address{};
    return FirstAddress(name, address) ? Dotted(address) : std::string();
}

std::string CNetUtility::GetLocalIP() { return ResolveHostIP(GetHostName()); }

bool CNetUtility::ResolveToBytes(const std::string& name, uint8_t bytes[4]) {
    in_addr address{};
    if (!FirstAddress(name, address)) return false;
    // s_addr is in network order, so bytes[0] is the first number of the dotted form on any
    // machine.
    std::memcpy(bytes, &address.s_addr, 4);
    return true;
}

std::string CNetUtility::ResolveAddress(const std::string& name, const std::string& defaultText) {
    try {
        if (name.empty()) return defaultText;
        if (IsIPAddressText(name)) return name;
        std::string resolved = ResolveHostIP(name);
        return resolved.empty() ? defaultText : resolved;
    } catch (...) {
        // An exception gives empty text, not the caller's default.
        ReportFailure("CNetUtility::ResolveAddress", CurrentExceptionText());
        return {};
    }
}

bool CNetUtility::ResolveToBuffer(const char* name, char* buffer, size_t size) {
    if (!name || !*name) {
        CopyOut(buffer, size, kNoNameAddress);
        return false;
    }
    std::string text = name;
    // Digits and dots count as an address without further checks, so "1.2" is copied as it is.
    if (text.find_first_not_of("0123456789.") == std::string::npos) return CopyOut(buffer, size, text);
    std::string resolved = ResolveHostIP(text);
    if (resolved.empty()) {
        CopyOut(buffer, size, kUnresolvedAddress);
        return false;
    }
    return CopyOut(buffer, size, resolved);
}

bool CNetUtility::ResolveToText(std::string& out, const std::string& name) {
    if (name.size() >= 100) return false;
    char result[100] = {};
    // A failed call may still have put a fallback address into result; returning here keeps it
    // away from out.
    if (!ResolveToBuffer(name.c_str(), result, sizeof result)) return false;
    out = result;
    return true;
}

int CNetUtility::GetFreePort() {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        std::printf("socket() error:%s\n", std::strerror(errno));
        return -1;
    }
    // The port stays 0, which tells bind to choose a free one; getsockname then reveals which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        std::printf("bind() error:%s\n", std::strerror(errno));
        close(fd);
        return -1;
    }
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::printf("getsockname() error:%s\n", std::strerror(errno));
        close(fd);
        return -1;
    }
    // From here on another process may take the port, so the caller must be ready for its own bind
    // to fail.
    close(fd);
    return ntohs(address.sin_port);
}

std::string CNetUtility::GetPublicIP() {
    Platform::IniFile ini;
    ini.Load(Platform::HomePath("Pellix.ini"));
    return GetPublicIP(ini.ReadString("PublicIP", "Host", ""), ini.ReadString("PublicIP", "Address", ""),
                       ini.ReadInt("PublicIP", "Port", 80));
}

std::string CNetUtility::GetPublicIP(const std::string& host, const std::string& address, int port) {
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<uint16_t>(port));
    // The address has to be numeric, as no lookup is made here; host only fills the Host header.
    // An empty address is refused too, so missing settings end here before a socket exists.
    if (port <= 0 || port > 65535 || inet_pton(AF_INET, address.c_str(), &peer.sin_addr) != 1) return {};
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return {};
    // A service that stops answering must not hold the caller for ever.
    timeval limit{10, 0};
    // The limits hold for each single call, not for the exchange as a whole.
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    // The result is not tested here: without a connection the send below fails and the answer is
    // empty.
    connect(fd, reinterpret_cast<sockaddr*>(&peer), sizeof peer);
    std::string request =
        "GET /ip2city.asp HTTP/1.1\r\nAccept: */*\r\nReferer: ******\r\n"
        "User-Agent: Mozilla/4.0\r\nHost: " +
        host + "\r\nConnection: close\r\n\r\n";
    // send may take only part of the request, so the loop goes on from the first byte not yet
    // sent.
    for (size_t sent = 0; sent < request.size();) {
        ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            close(fd);
            return {};
        }
        sent += static_cast<size_t>(n);
    }
    constexpr size_t kBuffer = 1024;
    std::string buffer;
    size_t expected = 0;
    while (buffer.size() < kBuffer) {
        char chunk[kBuffer];
        // Asks only for the room that is left, so the buffer never grows past 1024 bytes and a
        // longer answer is cut there.
        ssize_t n = recv(fd, chunk, kBuffer - buffer.size(), 0);
        if (n == 0) break;  // the service closed: answer from what came
        if (n < 0) {
            close(fd);
            return {};
        }
        buffer.append(chunk, static_cast<size_t>(n));
        size_t headerEnd = buffer.find("\r\n\r\n");
        // A header split over several pieces is waited for.
        if (headerEnd == std::string::npos) continue;
        // The total is worked out once, when the header is complete. A header end at 35 and a
        // length of 23 give 35 + 4 + 23 = 62 bytes. Without a length it stays 0, and reading goes
        // on until the service closes or the buffer is full.
        if (expected == 0) {
            size_t length = buffer.find("Content-Length:");
            if (length != std::string::npos)
                expected = headerEnd + 4 + static_cast<size_t>(StrToInt(buffer.substr(length + 15)));
        }
        if (expected != 0 && buffer.size() >= expected) break;
    }
    close(fd);
    size_t headerEnd = buffer.find("\r\n\r\n");
    if (headerEnd == std::string::npos) return {};
    // The search starts at the header's end, so a bracket in a header line is not taken for the
    // address.
    size_t open = buffer.find('[', headerEnd);
    if (open == std::string::npos) return {};
    size_t end = buffer.find(']', open + 1);
    if (end == std::string::npos) return {};
    return buffer.substr(open + 1, end - open - 1);
}

}  // namespace Zorvik
