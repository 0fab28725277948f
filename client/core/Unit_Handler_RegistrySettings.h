#pragma once
// The client's registry settings, kept in the settings file Marlune.reg of
// the home folder (ini form, the file the control registers itself in):
//
//   [HKEY_LOCAL_MACHINE\Software\Marlune\Host]
//   \Software\Marlune\Host="127.0.0.1"
//
// one key per setting, the value named after the key's path. The remembered
// password is kept only as its MD5 digest ("MD5:" and 32 hexadecimal digits,
// what the login sends), never as typed, and the file is private to the user
// (0600). A stored password without that form reads as none.
//
// Changes take the file's lock (Marlune.reg.lock) around read-change-write so
// that the control's registration and the client do not lose each other's
// entries. Any thread; each call reads the file anew.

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

    // path: the settings file; empty: <home>/Marlune.reg.
    explicit TRegistrySettings(std::string path = {});

    // Missing, empty or unreadable values give the defaults of TServerSettings.
    TServerSettings ReadServer() const;
    TUserSettings ReadUser() const;
    // False when the file could not be written.
    bool WriteServer(const TServerSettings& settings);
    bool WriteUser(const TUserSettings& settings);
    // The full path of the control's library as registered; empty when none.
    std::string ReadControlLibrary() const;

    const std::string& Path() const { return path_; }

private:
    std::string ReadValue(const std::string& key) const;
    bool WriteValues(const std::string* keys, const std::string* values, int count);

    std::string path_;
};

}  // namespace Client
