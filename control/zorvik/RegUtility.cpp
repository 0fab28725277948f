/*
 * Runs single operations on the registry file for a caller that opens a key first. OpenKey and
 * CreateKey put the key's full path in key_; a value read, write or delete takes that path, closes
 * the key and works through a new CRegistryFile. Reads use Load and changes use Modify, so no file
 * content is kept between calls.
 */
#include "control/zorvik/RegUtility.h"

#include "control/zorvik/RegistryFile.h"
#include "platform/HomeFolder.h"

#include <algorithm>
#include <cstring>

namespace Zorvik {

CRegUtility::CRegUtility(const std::string& file) : file_(file.empty() ? Platform::HomePath("Marlune.reg") : file) {}

// On failure key_ is left as it was, so a key opened earlier stays the open one.
bool CRegUtility::OpenKey(const std::string& root, const std::string& subKey) {
    CRegistryFile reg(file_);
    std::string key = RegistryKeyPath(root, subKey);
    if (!reg.Load() || !reg.KeyExists(key)) return false;
    key_ = key;
    return true;
}

bool CRegUtility::CreateKey(const std::string& root, const std::string& subKey) {
    std::string key = RegistryKeyPath(root, subKey);
    CRegistryFile reg(file_);
    // An existing key also answers true here, so Modify saves the file even when nothing was
    // added.
    if (!reg.Modify([&](CRegistryFile& r) { return r.KeyExists(key) || r.CreateKey(key); })) return false;
    key_ = key;
    return true;
}

bool CRegUtility::ValueExists(const std::string& name) {
    CRegistryFile reg(file_);
    return IsOpen() && reg.Load() && reg.ValueExists(key_, name);
}

void CRegUtility::CloseKey() { key_.clear(); }

bool CRegUtility::WriteInteger(const std::string&, const std::string&, const std::string& name, int32_t value) {
    // The path is copied because CloseKey empties key_. The key is closed even when the write then
    // fails.
    std::string key = key_;
    CloseKey();
    CRegistryFile reg(file_);
    // The cast keeps the bits: -1 is stored as dword:ffffffff, and ReadInteger turns it back into
    // -1.
    return !key.empty() &&
           reg.Modify([&](CRegistryFile& r) { return r.SetDword(key, name, static_cast<uint32_t>(value)); });
}

bool CRegUtility::WriteInteger2(const std::string& root, const std::string& subKey, const std::string& name,
                                int32_t value) {
    return WriteInteger(root, subKey, name, value);
}

bool CRegUtility::WriteText(const std::string&, const std::string&, const std::string& name, const char* text) {
    std::string key = key_;
    CloseKey();
    CRegistryFile reg(file_);
    return !key.empty() && text && reg.Modify([&](CRegistryFile& r) { return r.SetText(key, name, text); });
}

bool CRegUtility::ReadInteger(const std::string&, const std::string&, const std::string& name, int32_t& value) {
    std::string key = key_;
    CloseKey();
    CRegistryFile reg(file_);
    std::string bytes;
    if (key.empty() || !reg.Load() || !reg.GetBytes(key, name, bytes)) return false;
    uint32_t number = 0;
    // number starts at 0, so a shorter value leaves the remaining bytes zero. The text "A" arrives
    // as the bytes 41 00 and reads as 65 on a little-endian machine.
    std::memcpy(&number, bytes.data(), std::min<size_t>(4, bytes.size()));
    value = static_cast<int32_t>(number);
    return true;
}

bool CRegUtility::ReadInteger2(const std::string& root, const std::string& subKey, const std::string& name,
                               int32_t& value) {
    return ReadInteger(root, subKey, name, value);
}

bool CRegUtility::ReadText(const std::string&, const std::string&, const std::string& name, std::string& text) {
    std::string key = key_;
    CloseKey();
    CRegistryFile reg(file_);
    std::string bytes;
    // The limit includes the terminator that GetBytes adds to a text: 199 characters pass, 200
    // fail.
    if (key.empty() || !reg.Load() || !reg.GetBytes(key, name, bytes) || bytes.size() > 200) return false;
    text = std::string(bytes.c_str());
    return true;
}

bool CRegUtility::DeleteValue(const std::string&, const std::string&, const std::string& name) {
    std::string key = key_;
    CloseKey();
    CRegistryFile reg(file_);
    return !key.empty() && reg.Modify([&](CRegistryFile& r) { return r.DeleteValue(key, name); });
}

// The key to delete comes from the arguments, not from the open key.
bool CRegUtility::DeleteKey(const std::string& root, const std::string& subKey) {
    CloseKey();
    std::string key = RegistryKeyPath(root, subKey);
    CRegistryFile reg(file_);
    return reg.Modify([&](CRegistryFile& r) { return r.DeleteKey(key); });
}

}  // namespace Zorvik
