/*
 * Holds a registry file in memory as a list of keys, each with its values in stored form, and
 * writes it back as a whole. Load fills the list, the lookup and change methods work on memory
 * alone, and Save replaces the file. Modify joins the three under a lock and is the way to change
 * a file that other processes also change. Lookups go through FindKey, so the key must exist
 * before a value can be set.
 */
#include "control/zorvik/RegistryFile.h"

#include "platform/IniFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace Zorvik {
namespace {

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && Platform::EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// The carriage return counts as blank, so files with CR LF line ends read the same as those with
// LF.
std::string Trim(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return {};
    size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

}  // namespace

std::string RegistryKeyPath(const std::string& root, const std::string& subKey) {
    return subKey.empty() ? root : root + "\\" + subKey;
}

CRegistryFile::CRegistryFile(const std::string& path) : path_(path) {}

bool CRegistryFile::Load() {
    keys_.clear();
    std::ifstream in(path_, std::ios::binary);
    if (!in) {
        // A missing file is an empty registry; an unreadable one is an error.
        return access(path_.c_str(), F_OK) != 0;
    }
    std::string line;
    Key* current = nullptr;
    while (std::getline(in, line)) {
        line = Trim(line);
        // Blank lines and comments are not stored, so the next Save drops them from the file.
        if (line.empty() || line[0] == ';') continue;
        if (line.front() == '[' && line.back() == ']') {
            std::string name = line.substr(1, line.size() - 2);
            current = FindKey(name);
            // A section that appears twice adds its values to the first one, which keeps key names
            // unique in keys_.
            if (!current) {
                keys_.push_back({name, {}});
                // push_back may move the stored keys, so the pointer is taken again from the
                // vector.
                current = &keys_.back();
            }
            continue;
        }
        size_t eq = line.find('=');
        // Lines before the first section or without an equals sign have no place in the list and
        // are skipped.
        if (!current || eq == std::string::npos) continue;
        // Only the first equals sign splits the line: a="x=y" gives the name a and the raw value
        // "x=y".
        current->values.push_back({Trim(line.substr(0, eq)), Trim(line.substr(eq + 1))});
    }
    return !in.bad();
}

bool CRegistryFile::Save() const {
    std::ostringstream out;
    for (const Key& key : keys_) {
        out << '[' << key.name << "]\n";
        for (const Value& value : key.values) out << value.name << '=' << value.raw << '\n';
        out << '\n';
    }
    // The temporary file lies beside the real one, hence on the same file system, which rename
    // needs to replace the file in one step.
    std::string temp = path_ + ".tmp";
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        if (!file) return false;
        // The client keeps its remembered login in the same file: private
        // to the user before anything is written into it.
        if (::chmod(temp.c_str(), 0600) != 0) return false;
        file << out.str();
        // Write errors must be seen before the rename, since the destructor that closes the file
        // at the end of this block reports none.
        if (!file.flush()) return false;
    }
    if (std::rename(temp.c_str(), path_.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

bool CRegistryFile::Modify(const std::function<bool(CRegistryFile&)>& change) {
    // The lock is on a separate file because Save puts a new file in place of the old one, and a
    // lock on the data file would stay with the replaced one.
    int lock = open((path_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0) return false;
    // Loading after the lock is taken makes change see what the last writer saved. When change or
    // Save fails, the file keeps its old content but this object may still hold the change.
    bool ok = flock(lock, LOCK_EX) == 0 && Load() && change(*this) && Save();
    // Closing the descriptor releases the lock; the lock file itself stays on disk.
    close(lock);
    return ok;
}

// The pointer holds only until keys_ gains or loses an entry.
CRegistryFile::Key* CRegistryFile::FindKey(const std::string& key) {
    for (Key& k : keys_)
        if (Platform::EqualsNoCase(k.name, key)) return &k;
    return nullptr;
}

const CRegistryFile::Key* CRegistryFile::FindKey(const std::string& key) const {
    return const_cast<CRegistryFile*>(this)->FindKey(key);
}

bool CRegistryFile::KeyExists(const std::string& key) const { return FindKey(key) != nullptr; }

bool CRegistryFile::CreateKey(const std::string& key) {
    if (key.empty() || key.find_first_of("[]\r\n") != std::string::npos) return false;
    if (!FindKey(key)) keys_.push_back({key, {}});
    return true;
}

bool CRegistryFile::HasSubKeys(const std::string& key) const {
    // The backslash keeps siblings apart: for A\B, the key A\B\C is a sub-key and A\BC is not.
    std::string prefix = key + "\\";
    for (const Key& k : keys_)
        if (StartsWithNoCase(k.name, prefix)) return true;
    return false;
}

bool CRegistryFile::DeleteKey(const std::string& key) {
    if (!FindKey(key) || HasSubKeys(key)) return false;
    std::erase_if(keys_, [&](const Key& k) { return Platform::EqualsNoCase(k.name, key); });
    return true;
}

bool CRegistryFile::DeleteTree(const std::string& key) {
    if (!FindKey(key)) return false;
    std::string prefix = key + "\\";
    std::erase_if(
        keys_, [&](const Key& k) { return Platform::EqualsNoCase(k.name, key) || StartsWithNoCase(k.name, prefix); });
    return true;
}

bool CRegistryFile::ValueExists(const std::string& key, const std::string& name) const {
    std::string raw;
    return GetRaw(key, name, raw);
}

bool CRegistryFile::GetRaw(const std::string& key, const std::string& name, std::string& raw) const {
    const Key* k = FindKey(key);
    if (!k) return false;
    for (const Value& value : k->values)
        if (Platform::EqualsNoCase(value.name, name)) {
            raw = value.raw;
            return true;
        }
    return false;
}

bool CRegistryFile::SetText(const std::string& key, const std::string& name, const std::string& text) {
    Key* k = FindKey(key);
    // An equals sign in a name would move the split in Load, and a line break in the name or the
    // text would begin a new line in the file.
    if (!k || name.empty() || name.find_first_of("=[]\r\n") != std::string::npos ||
        text.find_first_of("\r\n") != std::string::npos)
        return false;
    // Quotes inside the text need no escape, since GetText takes off only the outer pair. The
    // outer pair also keeps leading and trailing blanks from being trimmed by Load.
    std::string raw = "\"" + text + "\"";
    for (Value& value : k->values)
        if (Platform::EqualsNoCase(value.name, name)) {
            value.raw = raw;
            return true;
        }
    k->values.push_back({name, raw});
    return true;
}

bool CRegistryFile::SetDword(const std::string& key, const std::string& name, uint32_t number) {
    Key* k = FindKey(key);
    if (!k || name.empty() || name.find_first_of("=[]\r\n") != std::string::npos) return false;
    // The result takes 15 bytes: 6 for the prefix, 8 digits and the terminator.
    char raw[16];
    std::snprintf(raw, sizeof raw, "dword:%08x", number);
    for (Value& value : k->values)
        if (Platform::EqualsNoCase(value.name, name)) {
            value.raw = raw;
            return true;
        }
    k->values.push_back({name, raw});
    return true;
}

bool CRegistryFile::GetText(const std::string& key, const std::string& name, std::string& text) const {
    std::string raw;
    // The size test stops a lone quote from counting as both the opening and the closing one.
    if (!GetRaw(key, name, raw) || raw.size() < 2 || raw.front() != '"' || raw.back() != '"') return false;
    text = raw.substr(1, raw.size() - 2);
    return true;
}

bool CRegistryFile::GetBytes(const std::string& key, const std::string& name, std::string& bytes) const {
    std::string raw;
    if (!GetRaw(key, name, raw)) return false;
    // A text that itself begins with dword: is not mistaken for a number, because its stored form
    // begins with a quote.
    if (StartsWithNoCase(raw, "dword:")) {
        uint32_t number = static_cast<uint32_t>(std::strtoul(raw.c_str() + 6, nullptr, 16));
        bytes.assign(4, '\0');
        // Lowest byte first, whatever the machine's own order: 0x12345678 gives 78 56 34 12.
        for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((number >> (8 * i)) & 0xFF);
        return true;
    }
    std::string text;
    // A value with neither quotes nor the dword prefix, such as one typed by hand, is passed on as
    // it stands.
    if (!GetText(key, name, text)) text = raw;
    bytes = text;
    bytes.push_back('\0');
    return true;
}

bool CRegistryFile::DeleteValue(const std::string& key, const std::string& name) {
    Key* k = FindKey(key);
    if (!k) return false;
    size_t before = k->values.size();
    // Removes every entry of that name, including duplicates that Load took from the file, where
    // GetRaw finds only the first.
    std::erase_if(k->values, [&](const Value& v) { return Platform::EqualsNoCase(v.name, name); });
    return k->values.size() != before;
}

}  // namespace Zorvik
