#pragma once
// The settings file that stands in for the system registry: an ini-form file
// whose sections are full key paths ("HKEY_CLASSES_ROOT\CLSID\{...}") and
// whose lines are the key's values. The default value of a key is named "@".
// Text values are written in double quotes, 32-bit integers as
// dword:xxxxxxxx (eight hexadecimal digits). Key and value names compare
// without regard to ASCII case, as registry names do.
//
// Load and Save read and write the whole file; Save goes through a temporary
// file and a rename, so a reader never sees half a file. Modify holds a lock
// file around its read-change-write, so two processes do not lose each
// other's changes. Not thread-safe: one object per thread.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Zorvik {

class CRegistryFile {
public:
    explicit CRegistryFile(const std::string& path);

    // False when the file exists but cannot be read; a missing file is empty.
    bool Load();
    // False when the file cannot be written.
    bool Save() const;
    // Load, change, Save under the lock file; false when a step failed or
    // change answered false (nothing is written then).
    bool Modify(const std::function<bool(CRegistryFile&)>& change);

    bool KeyExists(const std::string& key) const;
    // Adds the key when missing; true when it exists afterwards.
    bool CreateKey(const std::string& key);
    // Removes a key that has no sub-keys; false when missing or it has some.
    bool DeleteKey(const std::string& key);
    // Removes the key and every key below it; false when missing.
    bool DeleteTree(const std::string& key);
    bool HasSubKeys(const std::string& key) const;

    bool ValueExists(const std::string& key, const std::string& name) const;
    // The stored form of a value ("\"text\"" or "dword:..."); false when missing.
    bool GetRaw(const std::string& key, const std::string& name, std::string& raw) const;
    // False when the key is missing or the text holds a line break.
    bool SetText(const std::string& key, const std::string& name, const std::string& text);
    bool SetDword(const std::string& key, const std::string& name, uint32_t value);
    // The text of a text value; false when missing or not a text.
    bool GetText(const std::string& key, const std::string& name, std::string& text) const;
    // The bytes of a value as the registry stores them: a dword's four bytes
    // (little end first), a text's bytes and its terminator.
    bool GetBytes(const std::string& key, const std::string& name, std::string& bytes) const;
    bool DeleteValue(const std::string& key, const std::string& name);

    const std::string& Path() const { return path_; }

private:
    struct Value {
        std::string name;
        std::string raw;
    };
    struct Key {
        std::string name;
        std::vector<Value> values;
    };
    Key* FindKey(const std::string& key);
    const Key* FindKey(const std::string& key) const;

    std::string path_;
    std::vector<Key> keys_;
};

// Joins a root and a sub-key with "\" (the sub-key may be empty).
std::string RegistryKeyPath(const std::string& root, const std::string& subKey);

}  // namespace Zorvik
