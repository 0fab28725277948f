#pragma once
// Machine figures and power requests: memory (/proc/meminfo), processor
// load (/proc/stat), disk space (statvfs), file-system kinds (statfs), the
// network adapters (getifaddrs, /sys/class/net, /proc/net/route), and
// shutdown, reboot and log-off through systemctl and loginctl (argument
// vectors, no shell). The processor-load state lives in the object: one
// object per caller thread; everything else may run anywhere.

#include <cstdint>
#include <string>

namespace Zorvik {

class CPack;

class CSystemUtility {
public:
    // True when this process may shut the machine down (root or CAP_SYS_BOOT).
    bool EnableShutdownPrivilege();
    // Ask the system to power off, reboot, or end the user's session; the
    // argument is ignored. True when the request was accepted.
    bool ShutdownComputer(int ignored);
    bool RebootComputer(int ignored);
    bool LogOff(int ignored);
    // Physical memory in KB, total and available.
    void GetMemoryStatus(std::string& total, std::string& available);
    // Load in percent ("%f"); 20 on an object's first call. Untouched when
    // /proc/stat cannot be read.
    void GetCpuUsage(std::string& usage);
    // Whole MB of the file system holding folder; untouched on failure.
    void GetDiskSpace(const std::string& folder, uint64_t& totalMB, uint64_t& freeMB, uint64_t& usedMB);
    // 0 no such folder, 1 not determined, 3 fixed, 4 remote, 5 CD-ROM, 6 RAM disk.
    int GetDriveKind(const std::string& root);
    // The mounted file system with the most free MB (the first of equals).
    bool FindLargestFreeDrive(std::string& root, uint64_t& freeMB);
    // One row per adapter with a MAC, an IPv4 address, a mask and a gateway.
    bool GetAdaptersPack(CPack& pack);
    // The first IPv4 address of the host name; "" when none.
    std::string GetFirstLocalIP();

private:
    int usage_ = 20;
    uint64_t previousIdle_ = 0;
    uint64_t previousTotal_ = 0;
};

}  // namespace Zorvik
