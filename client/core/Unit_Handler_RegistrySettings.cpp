/*
 * Reads and writes single settings as quoted values in an ini-form file, and turns missing or
 * unusable text into defaults. Reads load the file afresh through ReadValue and take no lock; both
 * writers go through WriteValues, which checks the values, holds the lock file, reloads, changes
 * and saves by SavePrivate. The password digest passes through secrets_ on its way in and out, and
 * ReadUser can itself write when it meets a digest kept in the open.
 */
#include "client/core/Unit_Handler_RegistrySettings.h"

#include "client/lib/ZorvikWithStringUtility.h"
#include "platform/HomeFolder.h"
#include "platform/IniFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>

namespace Client {
namespace {

constexpr const char* kRoot = "HKEY_LOCAL_MACHINE";
// An earlier version's remembered password: the digest in the open.
constexpr const char* kDigestMark = "MD5:";
constexpr const char* kPasswordName = "UserPwd";

// KeyPath("Port") gives \Software\Marlune\Port, which serves twice: after kRoot as the section
// name and alone as the value name.
std::string KeyPath(const std::string& name) { return "\\Software\\Marlune\\" + name; }

// Accepts exactly 32 hexadecimal digits in either case; callers bring them to upper case
// afterwards.
bool IsDigest(const std::string& text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string Upper(std::string text) {
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Zero, negative, non-numeric and too large numbers all give def: "0" and "2147483648" do,
// "2147483647" is kept.
int NumberOr(const std::string& text, int def) {
    auto number = Lib::ParseInteger(text);
    return number && *number > 0 && *number <= 0x7fffffff ? int(*number) : def;
}

// Writes text to path through a private temporary file and a rename.
bool SavePrivate(const std::string& path, const std::string& text) {
    std::string temp = path + ".tmp";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // The mode given to open counts only when the file is created, so a temporary file left from
    // before would otherwise keep its old mode.
    fchmod(fd, 0600);
    bool ok = write(fd, text.data(), text.size()) == ssize_t(text.size());
    // close stands first so that it runs even after a failed write; its own failure also keeps the
    // old file in place.
    ok = close(fd) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace

// secrets_ is built from path_, not from path, which may have been moved from; this relies on
// path_ being declared first.
TRegistrySettings::TRegistrySettings(std::string path)
    : path_(path.empty() ? Platform::HomePath("Marlune.reg") : std::move(path)),
      secrets_(Platform::SecretStore::ForScope(path_)) {}

std::string TRegistrySettings::ReadValue(const std::string& key) const {
    Platform::IniFile file;
    file.Load(path_);
    return file.ReadString(std::string(kRoot) + KeyPath(key), KeyPath(key), "");
}

TServerSettings TRegistrySettings::ReadServer() const {
    TServerSettings settings;
    std::string host = ReadValue("Host");
    if (!host.empty()) settings.Host = host;
    settings.Port = NumberOr(ReadValue("Port"), 18000);
    settings.TimeOut = NumberOr(ReadValue("TimeOut"), 5);
    return settings;
}

TUserSettings TRegistrySettings::ReadUser() {
    TUserSettings settings;
    settings.Code = ReadValue("UserCode");
    std::string stored = ReadValue(kPasswordName);
    std::string mark = kDigestMark;
    if (stored.compare(0, mark.size(), mark) == 0) {
        // A marked entry with a malformed digest reads as no password and stays in the file
        // unchanged.
        if (!IsDigest(stored.substr(mark.size()))) return settings;
        settings.PwdDigest = Upper(stored.substr(mark.size()));
        // Replaces the open entry with the protected one. The result is not needed here: the
        // digest is returned either way, and an entry that stayed is tried again at the next read.
        WriteUser(settings);
        return settings;
    }
    std::optional<std::string> digest = secrets_.Unprotect(kPasswordName, stored);
    if (digest && IsDigest(*digest)) settings.PwdDigest = Upper(*digest);
    return settings;
}

bool TRegistrySettings::WriteServer(const TServerSettings& settings) {
    const std::string keys[] = {"Host", "Port", "TimeOut"};
    const std::string values[] = {settings.Host, std::to_string(settings.Port), std::to_string(settings.TimeOut)};
    return WriteValues(keys, values, 3);
}

bool TRegistrySettings::WriteUser(const TUserSettings& settings) {
    const std::string keys[] = {"UserCode", kPasswordName};
    std::string pwd;
    if (IsDigest(settings.PwdDigest)) {
        pwd = secrets_.Protect(kPasswordName, Upper(settings.PwdDigest));
        // Stops before the file is touched, so a failed protection changes neither the user code
        // nor the stored password.
        if (pwd.empty()) return false;
    } else {
        // Anything that is not a digest, including an empty one, means no remembered password: the
        // secret is dropped and an empty value written.
        secrets_.Forget(kPasswordName);
    }
    const std::string values[] = {settings.Code, pwd};
    return WriteValues(keys, values, 2);
}

bool TRegistrySettings::WriteValues(const std::string* keys, const std::string* values, int count) {
    // A quote or line break would end the quoted value early and could start another entry, so one
    // such value refuses the whole set before anything is written.
    for (int i = 0; i < count; ++i)
        if (values[i].find_first_of("\r\n\"") != std::string::npos) return false;
    // The lock is a file of its own because SavePrivate replaces the settings file by a rename; a
    // lock on that file would stay with the replaced one.
    int lock = open((path_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0) return false;
    bool ok = flock(lock, LOCK_EX) == 0;
    if (ok) {
        Platform::IniFile file;
        file.Load(path_);
        for (int i = 0; i < count; ++i)
            file.WriteString(std::string(kRoot) + KeyPath(keys[i]), KeyPath(keys[i]), "\"" + values[i] + "\"");
        ok = SavePrivate(path_, file.Text());
    }
    close(lock);
    return ok;
}

std::string TRegistrySettings::ReadControlLibrary() const {
    Platform::IniFile file;
    file.Load(path_);
    std::string key = "HKEY_CLASSES_ROOT\\CLSID\\";
    key += kControlClassId;
    key += "\\InprocServer32";
    return file.ReadString(key, "@", "");
}

}  // namespace Client
