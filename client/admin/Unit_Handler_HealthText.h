#pragma once
// Texts of the state page: a recorder's disk description, the size of a
// local drive, the sum of the live panes' rates, and the recorder rows.
// GUI thread only.

#include <cstdint>
#include <string>
#include <vector>

namespace Client {

class TPublicInfo;

class THealthText {
public:
    // "硬盘C(正常 总空间：500MB 剩余：200MB)|..." or "无硬盘信息".
    static std::string DiskText(const std::string& diskInfo);
    // n MB as "nMB" below 1024, else "<n/1024>GB".
    static std::string MegaText(long long mb);
    // Bytes as "0.00KB", "0.00MB" or "0.00GB"; -1 falls in the first class.
    static std::string DriveSizeText(int64_t bytes);
    // The kbit/s of a rate text "123kbps" (0 when not a number).
    static int RateOf(const std::string& text);

    // The recorder grid: 分支, 主机, IP, 设备型号, 主机状态, 硬盘状态.
    // Rows are matched by address and model; recorders sharing both share
    // a row; rows of recorders that have gone are dropped.
    static void RefreshHosts(TPublicInfo& info, std::vector<std::vector<std::string>>& rows);
};

}  // namespace Client
