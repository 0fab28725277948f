/*
 * Builds the strings and grid rows that describe recorders and drives. RefreshHosts walks the host
 * list, has DiskText word each host's disks and merges the result into the caller's rows, while
 * DiskText leans on Split, Number and MegaText for its parts. Nothing is kept between calls; the
 * caller's rows are the only lasting state.
 */
#include "client/admin/Unit_Handler_HealthText.h"

#include "client/core/Unit_Handler_PublicInfo.h"

#include <QString>

namespace Client {

namespace {
// Empty parts are kept: an empty text gives one empty part, and a trailing separator adds one at
// the end.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        size_t at = text.find(separator, from);
        parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return parts;
        from = at + 1;
    }
}

long long Number(const std::string& text) {
    bool ok = false;
    long long n = QString::fromStdString(text).trimmed().toLongLong(&ok);
    return ok ? n : 0;
}
}  // namespace

std::string THealthText::MegaText(long long mb) {
    // The division drops the remainder, so 2047 MB reads 1GB.
    return mb < 1024 ? std::to_string(mb) + "MB" : std::to_string(mb / 1024) + "GB";
}

std::string THealthText::DiskText(const std::string& diskInfo) {
    std::string text;
    for (const std::string& entry : Split(diskInfo, '_')) {
        auto parts = Split(entry, '|');
        // An entry needs exactly four parts, which also drops the empty one after a trailing '_'.
        // C|500|200|0 gives 500MB in total, 200MB left and the normal state; a last part other
        // than 0 gives the abnormal one.
        if (parts.size() != 4) continue;
        if (!text.empty()) text += "|";
        text += "硬盘" + parts[0] + (parts[3] == "0" ? "(正常 总空间：" : "(异常 总空间：") +
                MegaText(Number(parts[1])) + " 剩余：" + MegaText(Number(parts[2])) + ")";
    }
    return text.empty() ? "无硬盘信息" : text;
}

std::string THealthText::DriveSizeText(int64_t b) {
    const char* unit = "KB";
    double value = double(b) / 1024;
    if (b >= 1073741824LL) {
        unit = "GB";
        value = double(b) / 1024 / 1024 / 1024;
    } else if (b >= 1048576LL) {
        unit = "MB";
        value = double(b) / 1024 / 1024;
    }
    return QString::number(value, 'f', 2).toStdString() + unit;
}

int THealthText::RateOf(const std::string& text) {
    if (text.size() < 5) return 0;
    // Cuts the four-character unit: 123kbps leaves 123.
    return int(Number(text.substr(0, text.size() - 4)));
}

void THealthText::RefreshHosts(TPublicInfo& info, std::vector<std::vector<std::string>>& rows) {
    std::vector<bool> seen(rows.size(), false);
    info.RemoteHostList.ForEach([&](TRemoteHost& host) {
        TBranch* branch = info.BranchList.FindByID(host.BranchID);
        TDDKObject* kind = info.DDKList.FindByID(host.ProductorID);
        std::string model = kind ? kind->DeviceName : "未知";
        std::string state = host.MaintainStatus != 0 ? "在线" : "不在线";
        std::string disks = DiskText(host.DiskInfo);
        size_t at = 0;
        while (at < rows.size() && !(rows[at][2] == host.RemoteIP && rows[at][3] == model)) ++at;
        if (at == rows.size()) {
            rows.push_back(
                {branch ? branch->BranchName : "未知", host.RemoteHostName, host.RemoteIP, model, state, disks});
            // seen must grow with rows, as the erase loop below reads it at every row index.
            seen.push_back(true);
            return;
        }
        rows[at][4] = state;
        rows[at][5] = disks;
        seen[at] = true;
    });
    // Going from the back keeps the lower indexes of rows in step with seen after an erase.
    for (size_t i = rows.size(); i-- > 0;)
        if (!seen[i]) rows.erase(rows.begin() + long(i));
}

}  // namespace Client
