#pragma once
// One registry key at a time over the registry file (CRegistryFile): open or
// create a key, then read, write or delete one value, which also closes the
// key. A caller opens the key again before each value operation. Roots are
// names such as "HKEY_LOCAL_MACHINE"; the root and sub-key arguments of the
// value operations are ignored (the open key is used). One object per
// thread.

#include <cstdint>
#include <string>

namespace Zorvik {

class CRegUtility {
public:
    // file: the registry file; empty for Marlune.reg in the home folder.
    explicit CRegUtility(const std::string& file = std::string());

    bool OpenKey(const std::string& root, const std::string& subKey);
    // Creates the key or opens it when it exists.
    bool CreateKey(const std::string& root, const std::string& subKey);
    // The key stays open.
    bool ValueExists(const std::string& name);
    void CloseKey();
    bool IsOpen() const { return !key_.empty(); }

    bool WriteInteger(const std::string& root, const std::string& subKey, const std::string& name, int32_t value);
    bool WriteInteger2(const std::string& root, const std::string& subKey, const std::string& name, int32_t value);
    bool WriteText(const std::string& root, const std::string& subKey, const std::string& name, const char* text);
    // At most 4 bytes of the value (the stored kind is not tested).
    bool ReadInteger(const std::string& root, const std::string& subKey, const std::string& name, int32_t& value);
    bool ReadInteger2(const std::string& root, const std::string& subKey, const std::string& name, int32_t& value);
    // A value of more than 200 bytes with its terminator fails and leaves
    // text unchanged.
    bool ReadText(const std::string& root, const std::string& subKey, const std::string& name, std::string& text);
    bool DeleteValue(const std::string& root, const std::string& subKey, const std::string& name);
    // Deletes root\subKey (it must have no sub-keys), then closes the key.
    bool DeleteKey(const std::string& root, const std::string& subKey);

private:
    std::string file_;
    std::string key_;  // the open key's path; empty when none is open
};

}  // namespace Zorvik
