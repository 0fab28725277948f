#pragma once
// Keeps a small secret of the user (the remembered password) protected, as
// the desktop's data protection would: in the desktop's secret store through
// libsecret (the Secret Service) when one answers, otherwise sealed with
// XSalsa20-Poly1305 (libsodium's secretbox) under a key of 32 random bytes
// kept apart from it, in a file only the user may read
// (<user's data folder>/Marlune/secret.key, mode 0600).
//
// Protect returns the text that the settings file keeps in place of the
// secret: "KEYRING:" when the secret went to the Secret Service, else
// "SEALED:" and the sealed secret in base64. Unprotect reads either back.
//
// MARLUNE_SECRET_STORE=file chooses the file even where a Secret Service
// runs (the tests do). Any thread; each call reads the key file anew.

#include <optional>
#include <string>

namespace Platform {

class SecretStore {
public:
    enum class Kind { SecretService, File };

    // scope: what tells this installation's secrets apart in the desktop's
    // store (the client's home folder); keyFolder: where the file's key
    // lives, ending in "/"; with useSecretService false only the file is used.
    SecretStore(std::string scope, std::string keyFolder, bool useSecretService);
    // The store for scope as the environment chooses: the Secret Service when
    // a session bus is there and MARLUNE_SECRET_STORE is not "file", the key
    // in UserDataFolder().
    static SecretStore ForScope(const std::string& scope);
    // $XDG_DATA_HOME/Marlune/, else $HOME/.local/share/Marlune/.
    static std::string UserDataFolder();

    // The text to keep for the secret named name; empty when neither store
    // could keep it.
    std::string Protect(const std::string& name, const std::string& secret);
    // The secret from what Protect returned; none when it does not unprotect
    // (another user's key, a changed file, a keyring without the entry).
    std::optional<std::string> Unprotect(const std::string& name, const std::string& stored);
    // Removes the secret named name from the Secret Service (the file keeps
    // nothing of it beside the key).
    void Forget(const std::string& name);

    // Where the last Protect put the secret.
    Kind LastKind() const { return lastKind_; }
    const std::string& KeyPath() const { return keyPath_; }

    static constexpr const char* kKeyringMark = "KEYRING:";
    static constexpr const char* kSealedMark = "SEALED:";

private:
    std::optional<std::string> Seal(const std::string& secret);
    std::optional<std::string> Unseal(const std::string& sealed);
    // The file's key; created on first use when create is set.
    std::optional<std::string> Key(bool create);

    std::string scope_;
    std::string keyPath_;
    bool useSecretService_;
    Kind lastKind_ = Kind::File;
};

}  // namespace Platform
