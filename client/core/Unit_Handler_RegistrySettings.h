#pragma once
// The client's registry settings, kept in the settings file Marlune.reg of
// the home folder (ini form, the file the control registers itself in):
//
//   [HKEY_LOCAL_MACHINE\Software\Marlune\Host]
//   \Software\Marlune\Host="127.0.0.1"
//
// one key per setting, the value named after the key's path. The file is
// private to the user (0600). The remembered password is its MD5 digest,
// what the login sends, and so is protected (Platform::SecretStore): the
// value holds "KEYRING:" when the digest is in the desktop's secret store,
// else "SEALED:" and the digest sealed under a key kept apart. A value that
// does not unprotect reads as none. An entry of an earlier version, "MD5:"
// and the digest in the open, is read once and moved into the protection.
//
// Changes take the file's lock (Marlune.reg.lock) around read-change-write so
// that the control's registration and the client do not lose each other's
// entries. Any thread; each call reads the file anew.

#include "platform/SecretStore.h"

#include <string>

namespace Client {

struct TServerSettings {
    std::string Host = "127.0.0.1";
    int Port = 18000;
    int TimeOut = 5;
};

struct TUserSettings {
    std::string Code;
    std::string PwdDigest;  // 32 upper-case hexadecimal digits, or empty
};

class TRegistrySettings {
public:
    static constexpr const char* kControlClassId = "{6F3C2A51-8D4E-4B7A-9C21-3E5F7A9B0D14}";

    // path: the settings file; empty: <home>/Marlune.reg. The password's
    // protection is the one the environment chooses (SecretStore::ForScope).
    explicit TRegistrySettings(std::string path = {});

    // Missing, empty or unreadable values give the defaults of TServerSettings.
    TServerSettings ReadServer() const;
    TUserSettings ReadUser();
    // False when the file could not be written.
    bool WriteServer(const TServerSettings& settings);
    bool WriteUser(const TUserSettings& settings);
    // The full path of the control's library as registered; empty when none.
    std::string ReadControlLibrary() const;

    const std::string& Path() const { return path_; }
    Platform::SecretStore& Secrets() { return secrets_; }

private:
    std::string ReadValue(const std::string& key) const;
    bool WriteValues(const std::string* keys, const std::string* values, int count);

    std::string path_;
    Platform::SecretStore secrets_;
};

}  // namespace Client
