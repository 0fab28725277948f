/*
 * Reads the texts a server program reports about itself and checks what the dialogs enter before
 * it is added or changed. Drive descriptions and storage rules are split at their separators and
 * converted leniently: an unreadable number becomes 0. Add and Update both pass through Check,
 * then give a copy of the fields to SoftServerList, where a result of 1 means success.
 */
#include "client/admin/Unit_Handler_SoftServerEdit.h"

#include "client/admin/Unit_Handler_PageWidgets.h"
#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/lib/ZorvikPack.h"
#include "client/widgets/Unit_Handler_AdminPrompts.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace Client {

using namespace PageWidgets;

namespace {
// Empty parts are kept: "a||b" with '|' gives three parts, and an empty text gives one empty part.
// The result therefore has at least one element.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

// std::stoll accepts a leading number, so "12ab" reads as 12. Both exceptions it throws, for no
// number and for one out of range, derive from std::logic_error.
long long Number(const std::string& text) {
    try {
        return std::stoll(text);
    } catch (const std::logic_error&) {
        return 0;  // no number, or none that fits: the field reads as 0
    }
}

// Only these exact spellings count as true; any other text, an empty one included, is false.
bool Truth(const std::string& text) { return text == "1" || text == "-1" || text == "true" || text == "True"; }

}  // namespace

const std::vector<int>& TSoftServerEdit::FileSizes() {
    static const std::vector<int> sizes = {15, 30, 45, 60, 75, 90, 120, 150};
    return sizes;
}

std::vector<TSoftServerEdit::Drive> TSoftServerEdit::ParseDrives(const std::string& driverInfo) {
    std::vector<Drive> drives;
    if (driverInfo.empty()) return drives;
    for (const std::string& entry : Split(driverInfo, '|')) {
        std::vector<std::string> parts = Split(entry, '_');
        // An entry needs at least five parts although four are used: "C_NTFS_2048_500_x" becomes
        // root "C:\" with 2048 MB total and 500 MB free. The empty entry after a trailing "|" has
        // one part and is dropped here too.
        if (parts.size() <= 4) continue;
        drives.push_back({parts[0] + ":\\", parts[1], Number(parts[2]), Number(parts[3])});
    }
    return drives;
}

std::string TSoftServerEdit::SizeText(long long mb) {
    char text[64];
    // The unit changes at 1024: 1023 gives "1023.00MB", 1536 gives "1.50GB".
    if (mb > 1023)
        std::snprintf(text, sizeof text, "%.2fGB", double(mb) / 1024.0);
    else
        std::snprintf(text, sizeof text, "%.2fMB", double(mb));
    return text;
}

bool TSoftServerEdit::ParseStorageHow(const std::string& text, StorageRule& rule) {
    std::vector<std::string> parts = Split(text, '_');
    // The count is checked before the first write, which is what leaves rule untouched on failure.
    // Parts after the third are ignored.
    if (parts.size() < 3) return false;
    rule.AlarmSize = int(Number(parts[0]));
    rule.IsOverWrite = Truth(parts[1]);
    rule.IsAlarm = Truth(parts[2]);
    return true;
}

// Writes the form ParseStorageHow reads: size 500 with overwrite on and alarm off gives "500_1_0".
std::string TSoftServerEdit::StorageHow(const StorageRule& rule) {
    return std::to_string(rule.AlarmSize) + "_" + (rule.IsOverWrite ? "1" : "0") + "_" + (rule.IsAlarm ? "1" : "0");
}

TSoftServerEdit::Test TSoftServerEdit::RetrieveTmp(const std::string& address, int& port, std::string& driverInfo) {
    if (address.empty()) {
        Error("请输入服务器IP");
        return Test::NoAddress;
    }
    Lib::TZorvikPack pack;
    pack.SetFunNo("TSoftServer.RetrieveTmp");
    pack.SetFieldValue(1, "IP", address);
    if (!info_.SendRequest(pack) || !pack.Succeeded()) return Test::Failed;
    // A request that succeeded but brought no record means the address is unknown or its program
    // is not running. port and driverInfo are written only past this point.
    if (pack.RecordCount() < 1) {
        Error("找不到服务器或服务器没开");
        return Test::NotFound;
    }
    port = int(Number(pack.FieldByName(1, "Port").AsString()));
    driverInfo = pack.FieldByName(1, "DriverInfo").AsString();
    return Test::Found;
}

bool TSoftServerEdit::Check(const TSoftServer& fields, const TSoftServer* self) {
    if (fields.SoftServerName.empty()) {
        Error("服务器名不能为空");
        return false;
    }
    if (fields.IPAddress.empty()) {
        Error("服务器IP不能为空");
        return false;
    }
    if (fields.PluginsKind.empty()) {
        Error("请选择一个设备类型");
        return false;
    }
    TSoftServer* same = info_.SoftServerList.FindByKind(fields.IPAddress, fields.PluginsKind);
    // The same address may appear again with another PluginsKind. When changing, the program finds
    // itself here, so a match with its own ID is no clash.
    if (same && (!self || same->SoftServerID != self->SoftServerID)) {
        Error("服务器IP已存在");
        return false;
    }
    return true;
}

TSoftServer* TSoftServerEdit::Add(const TSoftServer& fields) {
    if (!Check(fields, nullptr)) return nullptr;
    auto server = std::make_unique<TSoftServer>(fields);
    // The copy may carry an ID from the dialog's fields; a new program is sent without one.
    server->SoftServerID.clear();
    if (info_.SoftServerList.Add(server.get()) != 1) {
        Error("新增服务器失败");
        return nullptr;
    }
    Inform("新增服务器成功");
    return server.release();
}

bool TSoftServerEdit::Update(const TSoftServer& item, const TSoftServer& fields) {
    if (!Check(fields, &item)) return false;
    TSoftServer changed = fields;
    // The copy takes the ID of the existing program, so the request addresses that one whatever ID
    // fields held.
    changed.SoftServerID = item.SoftServerID;
    if (info_.SoftServerList.Update(changed) != 1) {
        Error("修改服务器失败");
        return false;
    }
    Inform("修改服务器成功");
    return true;
}

}  // namespace Client
