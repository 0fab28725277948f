/*
 * Keeps remembered secrets in the desktop's Secret Service or, failing that, encrypts them under a
 * key file. Protect returns text for the caller to store, and its leading mark tells Unprotect
 * which way the secret went. Text from the keyring route holds the mark alone, so the same scope
 * and name are needed to get the secret back; sealed text carries the secret itself and depends
 * only on the key file. Seal may create that key, Unseal never does.
 */
#include "platform/SecretStore.h"

#include <fcntl.h>
#include <libsecret/secret.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Platform {
namespace {

// The schema is built once, on first use, and stays at one address for the life of the process, so
// the pointer can be handed out freely.
const SecretSchema* Schema() {
    // Filled member by member: libsecret's reserved members stay zero, and
    // the attribute list ends at the first empty entry.
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = "org.marlune.RememberedSecret";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"scope", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {"name", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}

// rfind with start position 0 can match only at the very beginning, so the rest of the text is not
// searched.
bool StartsWith(const std::string& text, const char* mark) { return text.rfind(mark, 0) == 0; }

// Accepts either an explicit bus address or an entry named bus in the runtime folder. This shows
// only that a bus seems to exist, not that a secret service answers on it, so Protect still needs
// its fallback.
bool SessionBusThere() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    return runtime && *runtime && stat((std::string(runtime) + "/bus").c_str(), &st) == 0;
}

void DropError(GError*& error) {
    if (error) g_error_free(error);
    error = nullptr;
}

// Creates each level in turn: "/a/b/" tries "/a", "/a/b" and finally "/a/b/". Starting at 1 skips
// the root slash. Levels already there are accepted with the mode they have; new ones get 0700.
bool MakeFolder(const std::string& folder) {
    for (size_t at = 1; at <= folder.size(); ++at) {
        if (at != folder.size() && folder[at] != '/') continue;
        std::string part = folder.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// The key file as it is: 32 bytes, a regular file of this user that nobody
// else may read or write.
std::optional<std::string> ReadKey(const std::string& path) {
    // O_NOFOLLOW makes the open fail when the key's own name is a symbolic link.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::string key(crypto_secretbox_KEYBYTES, '\0');
    // The checks use the open descriptor, not the path, so they describe the same file the bytes
    // are read from. The mask 077 covers all group and other bits: mode 0600 passes, 0640 does
    // not.
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0 &&
              st.st_size == off_t(key.size()) && read(fd, key.data(), key.size()) == ssize_t(key.size());
    close(fd);
    if (!ok) return std::nullopt;
    return key;
}

}  // namespace

// keyFolder is joined to the file name directly, so it must end in "/", as UserDataFolder's result
// does.
SecretStore::SecretStore(std::string scope, std::string keyFolder, bool useSecretService)
    : scope_(std::move(scope)), keyPath_(std::move(keyFolder) + "secret.key"), useSecretService_(useSecretService) {}

std::string SecretStore::UserDataFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules require an absolute
    // path.
    if (data && *data == '/') return std::string(data) + "/Marlune/";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.local/share/Marlune/";
}

SecretStore SecretStore::ForScope(const std::string& scope) {
    const char* choice = std::getenv("MARLUNE_SECRET_STORE");
    // Only the exact word "file" switches the keyring off; any other value leaves the choice to
    // the bus check.
    bool fileOnly = choice && std::string(choice) == "file";
    return SecretStore(scope, UserDataFolder(), !fileOnly && SessionBusThere());
}

std::string SecretStore::Protect(const std::string& name, const std::string& secret) {
    if (useSecretService_) {
        GError* error = nullptr;
        // Scope and name together identify the entry, so storing again under the same pair updates
        // it. The closing nullptr ends the attribute list.
        gboolean stored = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, "Marlune remembered password",
                                                     secret.c_str(), nullptr, &error, "scope", scope_.c_str(), "name",
                                                     name.c_str(), nullptr);
        DropError(error);
        if (stored) {
            lastKind_ = Kind::SecretService;
            return kKeyringMark;
        }
    }
    // Reached when the keyring is off or the store call failed. The kind is set before sealing, so
    // it reads File even when sealing fails and the result is empty.
    lastKind_ = Kind::File;
    std::optional<std::string> sealed = Seal(secret);
    return sealed ? kSealedMark + *sealed : std::string();
}

std::optional<std::string> SecretStore::Unprotect(const std::string& name, const std::string& stored) {
    // Sealed text is opened whether or not the keyring is in use, so values saved through the
    // fallback stay readable once a keyring is available.
    if (StartsWith(stored, kSealedMark)) return Unseal(stored.substr(std::strlen(kSealedMark)));
    if (!StartsWith(stored, kKeyringMark) || !useSecretService_) return std::nullopt;
    GError* error = nullptr;
    gchar* secret =
        secret_password_lookup_sync(Schema(), nullptr, &error, "scope", scope_.c_str(), "name", name.c_str(), nullptr);
    DropError(error);
    // libsecret returns null both when nothing matches and when the lookup fails, and callers see
    // the same empty result for both.
    if (!secret) return std::nullopt;
    std::string text = secret;
    secret_password_free(secret);
    return text;
}

// Only keyring entries are removed here; sealed text lives with the caller, so there is nothing to
// delete for it.
void SecretStore::Forget(const std::string& name) {
    if (!useSecretService_) return;
    GError* error = nullptr;
    secret_password_clear_sync(Schema(), nullptr, &error, "scope", scope_.c_str(), "name", name.c_str(), nullptr);
    DropError(error);
}

std::optional<std::string> SecretStore::Key(bool create) {
    // sodium_init returns 1 when the library is already set up, so only a negative result is a
    // failure and repeated calls are fine.
    if (sodium_init() < 0) return std::nullopt;
    if (auto key = ReadKey(keyPath_)) return key;
    if (!create) return std::nullopt;
    const std::string folder = keyPath_.substr(0, keyPath_.rfind('/') + 1);
    if (!MakeFolder(folder)) return std::nullopt;
    // Written aside and linked in place: two programs creating the key at
    // once end up with the same one.
    std::string temp = keyPath_ + "." + std::to_string(getpid()) + ".tmp";
    std::string key(crypto_secretbox_KEYBYTES, '\0');
    randombytes_buf(key.data(), key.size());
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return std::nullopt;
    bool written = write(fd, key.data(), key.size()) == ssize_t(key.size());
    // The bytes are forced to disk before the key gets its final name. fsync stands first in the
    // expression, so it runs even after a short write.
    written = fsync(fd) == 0 && written;
    close(fd);
    // link, unlike rename, never replaces an existing name. If another program got there first,
    // this call fails and its key stays, which is why the result is not checked.
    if (written) link(temp.c_str(), keyPath_.c_str());
    unlink(temp.c_str());
    sodium_memzero(key.data(), key.size());
    // Reads back whatever now stands at the final path, which may be the other program's key
    // rather than the one generated here.
    return ReadKey(keyPath_);
}

std::optional<std::string> SecretStore::Seal(const std::string& secret) {
    std::optional<std::string> key = Key(true);
    if (!key) return std::nullopt;
    // The layout is nonce, then authentication tag, then ciphertext: 24 + 16 + 5 = 45 bytes for a
    // five-byte secret.
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + secret.size());
    unsigned char* nonce = box.data();
    // A new random nonce for each sealing, because one key serves all secrets and a nonce must not
    // repeat under it. It travels in front of the box, since opening needs it.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(secret.data()),
                          secret.size(), nonce, reinterpret_cast<const unsigned char*>(key->data()));
    sodium_memzero(key->data(), key->size());
    std::string text(sodium_base64_ENCODED_LEN(box.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), box.data(), box.size(), sodium_base64_VARIANT_ORIGINAL);
    // The encoded length counts a terminating zero: 45 bytes need 61, and the text is cut back to
    // its 60 characters.
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::optional<std::string> SecretStore::Unseal(const std::string& sealed) {
    // No key is created here, as a new one could not open text sealed under another.
    std::optional<std::string> key = Key(false);
    if (!key) return std::nullopt;
    // Base64 decodes to fewer bytes than it has characters, so the text's own length is room
    // enough.
    std::vector<unsigned char> box(sealed.size());
    size_t size = 0;
    if (sodium_base642bin(box.data(), box.size(), sealed.data(), sealed.size(), nullptr, &size, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        size < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return std::nullopt;
    const unsigned char* nonce = box.data();
    // The size check above keeps this subtraction from wrapping below zero. A box of 45 bytes
    // leaves 5 for the secret, and one of exactly 40 gives an empty secret.
    std::string secret(size - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    // The tag is verified before anything is decrypted, so altered text or a different key gives a
    // failure instead of garbage.
    bool opened = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(secret.data()),
                                             nonce + crypto_secretbox_NONCEBYTES, size - crypto_secretbox_NONCEBYTES,
                                             nonce, reinterpret_cast<const unsigned char*>(key->data())) == 0;
    // Wiped before the result is looked at, so the key copy is cleared on both ways out.
    sodium_memzero(key->data(), key->size());
    if (!opened) return std::nullopt;
    return secret;
}

}  // namespace Platform
