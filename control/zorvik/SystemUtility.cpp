/*
 * Reads machine figures afresh from /proc, /sys and the C library at each call, and passes power
 * requests to systemctl and loginctl as child processes. The helpers that read kernel text files
 * answer "" or 0 when they find nothing, and the adapter listing uses that to drop incomplete
 * entries. Only the processor load carries state from call to call: it is the difference between
 * two readings, so the object has to be kept between them.
 */
#include "control/zorvik/SystemUtility.h"

#include "zorvik/base/Pack.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace Zorvik {
namespace {

constexpr uint64_t kMB = 1048576;

// Runs a program with its arguments (no shell) and waits for it; true when
// it ran and exited with 0.
bool RunProgram(const std::vector<std::string>& arguments) {
    // The pointers refer into the caller's strings, which outlive the call. The array is built
    // before fork, so the child has nothing left to do but exec.
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        execvp(argv[0], argv.data());
        // Reached only when execvp failed. _exit skips the exit handlers and buffered output
        // copied from the parent, and 127 makes the parent's check below return false.
        _exit(127);
    }
    int status = 0;
    // A signal can interrupt the wait; it is then repeated, or the child's exit status would never
    // be collected.
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Reads triples of name, number and unit, as in "MemTotal: 16384 kB", until the name matches; 0
// when no triple does.
uint64_t MeminfoKB(const std::string& key) {
    std::ifstream in("/proc/meminfo");
    std::string name;
    uint64_t value = 0;
    std::string unit;
    while (in >> name >> value >> unit)
        if (name == key + ":") return value;
    return 0;
}

// The gateway of the default route through an interface; "" when none.
std::string GatewayOf(const std::string& interface) {
    std::ifstream in("/proc/net/route");
    std::string line;
    // The first line holds the column titles.
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, destination, gateway;
        if (fields >> name >> destination >> gateway && name == interface && destination == "00000000") {
            in_addr address{};
            // The column shows the stored 32 bits as a number in the machine's own byte order, so
            // no htonl is needed: on a little-endian machine 0101A8C0 becomes 192.168.1.1.
            address.s_addr = static_cast<in_addr_t>(std::strtoul(gateway.c_str(), nullptr, 16));
            char text[INET_ADDRSTRLEN];
            return inet_ntop(AF_INET, &address, text, sizeof text) ? text : "";
        }
    }
    return {};
}

std::string MacOf(const std::string& interface) {
    std::ifstream in("/sys/class/net/" + interface + "/address");
    std::string mac;
    in >> mac;
    // Turns 00:1a:2b:3c:4d:5e into 00-1A-2B-3C-4D-5E. An unreadable file leaves the text empty.
    for (char& c : mac) {
        if (c == ':')
            c = '-';
        else if (c >= 'a' && c <= 'f')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return mac;
}

bool Usable(const std::string& text) { return !text.empty() && text != "0.0.0.0"; }

}  // namespace

bool CSystemUtility::EnableShutdownPrivilege() {
    if (geteuid() == 0) return true;
    std::ifstream in("/proc/self/status");
    std::string line;
    // The value is a hexadecimal bit mask; the shift brings bit 22 to the lowest place, so
    // 0000000000400000 gives true.
    while (std::getline(in, line))
        if (line.rfind("CapEff:", 0) == 0)
            return (std::strtoull(line.c_str() + 7, nullptr, 16) >> 22) & 1;  // CAP_SYS_BOOT
    return false;
}

bool CSystemUtility::ShutdownComputer(int) { return RunProgram({"systemctl", "poweroff"}); }

bool CSystemUtility::RebootComputer(int) { return RunProgram({"systemctl", "reboot"}); }

bool CSystemUtility::LogOff(int) {
    const char* session = std::getenv("XDG_SESSION_ID");
    // Without a session id there is nothing to name to loginctl, so no program is started.
    if (!session || !*session) return false;
    return RunProgram({"loginctl", "terminate-session", session});
}

void CSystemUtility::GetMemoryStatus(std::string& total, std::string& available) {
    total = std::to_string(MeminfoKB("MemTotal"));
    available = std::to_string(MeminfoKB("MemAvailable"));
}

void CSystemUtility::GetCpuUsage(std::string& usage) {
    std::ifstream in("/proc/stat");
    std::string cpu;
    uint64_t values[8] = {};
    if (!(in >> cpu) || cpu != "cpu") return;
    for (uint64_t& v : values) in >> v;
    if (!in) return;
    // Idle time and time spent waiting for input or output both count as not busy.
    uint64_t idle = values[3] + values[4];
    uint64_t total = 0;
    for (uint64_t v : values) total += v;
    // /proc/stat sums every processor already.
    if (previousIdle_ != 0 && total > previousTotal_) {
        double idleDelta = static_cast<double>(idle - previousIdle_);
        double totalDelta = static_cast<double>(total - previousTotal_);
        // With 200 new ticks of which 150 were idle, 100 - 75 + 0.5 is cut to 25. When no new
        // ticks have passed, the last percentage stays.
        usage_ = static_cast<int>(100.0 - idleDelta / totalDelta * 100.0 + 0.5);
    }
    previousIdle_ = idle;
    previousTotal_ = total;
    char text[32];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(usage_));
    usage = text;
}

void CSystemUtility::GetDiskSpace(const std::string& folder, uint64_t& totalMB, uint64_t& freeMB, uint64_t& usedMB) {
    struct statvfs info {};
    if (statvfs(folder.c_str(), &info) != 0) return;
    uint64_t total = static_cast<uint64_t>(info.f_blocks) * info.f_frsize;
    // f_bavail leaves out blocks reserved for the superuser, so those show up as used.
    uint64_t free = static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
    totalMB = total / kMB;
    freeMB = free / kMB;
    // Taken from the byte counts, not the rounded figures: 10.5 MB in total with 4.75 free gives
    // 10, 4 and 5, so the parts may not add up to the total.
    usedMB = (total - free) / kMB;
}

int CSystemUtility::GetDriveKind(const std::string& root) {
    struct statfs info {};
    if (root.empty() || statfs(root.c_str(), &info) != 0) return 0;
    switch (static_cast<uint64_t>(info.f_type)) {
        case 0x01021994:  // tmpfs
        case 0x858458f6:  // ramfs
            return 6;
        case 0x6969:      // nfs
        case 0x517B:      // smb
        case 0xFF534D42:  // cifs
        case 0xFE534D42:  // smb2
            return 4;
        case 0x9660:      // iso9660
        case 0x15013346:  // udf
            return 5;
        case 0:
            return 1;
        // File systems not listed above count as fixed disks.
        default:
            return 3;
    }
}

bool CSystemUtility::FindLargestFreeDrive(std::string& root, uint64_t& freeMB) {
    std::ifstream in("/proc/mounts");
    std::string device, mountPoint, rest;
    bool found = false;
    while (in >> device >> mountPoint && std::getline(in, rest)) {
        // Only file systems on devices hold data of their own.
        if (device.rfind("/dev/", 0) != 0) continue;
        // Zeroed in each round because GetDiskSpace leaves its arguments alone on failure; the
        // previous mount's figures would otherwise count again.
        uint64_t total = 0, free = 0, used = 0;
        GetDiskSpace(mountPoint, total, free, used);
        // The first candidate is taken whatever freeMB held on entry; later ones must have
        // strictly more.
        if (!found || free > freeMB) {
            root = mountPoint;
            freeMB = free;
            found = true;
        }
    }
    return true;
}

bool CSystemUtility::GetAdaptersPack(CPack& pack) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    int row = 0;
    // There is one entry per address, so an interface with two IPv4 addresses can give two rows.
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || (a->ifa_flags & IFF_LOOPBACK)) continue;
        char address[INET_ADDRSTRLEN] = {}, mask[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr, address, sizeof address);
        if (a->ifa_netmask)
            inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ifa_netmask)->sin_addr, mask, sizeof mask);
        std::string name = a->ifa_name, mac = MacOf(name), gateway = GatewayOf(name);
        // A missing netmask has left mask empty and is caught here too. Rows are counted only
        // after this test, so they run from 1 without gaps.
        if (name.empty() || mac.empty() || !Usable(address) || !Usable(mask) || !Usable(gateway)) continue;
        ++row;
        pack.AddFieldValue("Adapter_Desc", row, name);
        pack.AddFieldValue("Adapter_Mac", row, mac);
        pack.AddFieldValue("Adapter_IPAddr", row, address);
        pack.AddFieldValue("Adapter_Mask", row, mask);
        pack.AddFieldValue("Adapter_Getaway", row, gateway);
    }
    freeifaddrs(list);
    return true;
}

std::string CSystemUtility::GetFirstLocalIP() {
    char name[256] = {};
    // The last byte is kept back, so the name stays terminated even when it is cut.
    if (gethostname(name, sizeof name - 1) != 0) return {};
    addrinfo hints{};
    // Restricting the lookup to IPv4 is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) != 0 || !found) return {};
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr, text, sizeof text);
    freeaddrinfo(found);
    return text;
}

}  // namespace Zorvik
