/*
 * Exercises the file side of SecretStore: sealing, the key file's permissions, refusal of what
 * cannot be opened, and the choice made from the environment. Each test works in its own temporary
 * folder, and stores built there on the same key folder share one key file.
 */
#include "platform/SecretStore.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using Platform::SecretStore;

class SecretStoreTest : public ::testing::Test {
protected:
    // Passing false keeps the tests off the desktop's keyring. The folder must end in "/", as the
    // store expects of a key folder.
    SecretStore File(const std::string& keyFolder = "keys/") {
        return SecretStore(folder_ + "/Marlune.reg", folder_ + "/data/" + keyFolder, false);
    }

    Marlune::Test::TempFolder temp_{"marlune-secret"};
    // Initialised from temp_, so it has to stay declared after it.
    std::string folder_ = temp_.Path();
};

const std::string kDigest = "0123456789ABCDEF0123456789ABCDEF";

TEST_F(SecretStoreTest, SealedSecretReadsBackOnlyWithItsPrivateKey) {
    SecretStore store = File();
    std::string kept = store.Protect("UserPwd", kDigest);
    ASSERT_EQ(kept.rfind(SecretStore::kSealedMark, 0), 0u) << kept;
    EXPECT_EQ(kept.find(kDigest), std::string::npos);
    EXPECT_EQ(store.LastKind(), SecretStore::Kind::File);
    EXPECT_EQ(store.Unprotect("UserPwd", kept), kDigest);
    // A second sealing of the same secret differs (a fresh nonce) and still opens.
    std::string again = store.Protect("UserPwd", kDigest);
    EXPECT_NE(again, kept);
    // A newly built store opens the text, which shows that the key comes from the file and not
    // from the first object's memory.
    EXPECT_EQ(File().Unprotect("UserPwd", again), kDigest);

    struct stat key {};
    ASSERT_EQ(stat(store.KeyPath().c_str(), &key), 0);
    // The mask drops the file type bits of st_mode and leaves the permissions.
    EXPECT_EQ(key.st_mode & 0777, 0600u);
    struct stat folder {};
    ASSERT_EQ(stat((folder_ + "/data/keys").c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
}

TEST_F(SecretStoreTest, WhatDoesNotUnprotectReadsAsNone) {
    SecretStore store = File();
    std::string kept = store.Protect("UserPwd", kDigest);
    std::string changed = kept;
    // Base64 padding takes at most the last two characters, so the third from the end carries
    // data; picking between A and B guarantees a real change.
    changed[changed.size() - 3] = changed[changed.size() - 3] == 'A' ? 'B' : 'A';
    struct Case {
        const char* what;
        std::string stored;
        SecretStore store;
    } cases[] = {{"changed text", changed, File()},
                 {"another key", kept, File("other/")},
                 {"not base64", std::string(SecretStore::kSealedMark) + "!!", File()},
                 {"too short", std::string(SecretStore::kSealedMark) + "AAAA", File()},
                 {"keyring without a secret service", SecretStore::kKeyringMark, File()},
                 {"in the open", kDigest, File()}};
    // Refusal is an empty optional, not an empty string, so callers can tell it from a secret that
    // is empty.
    for (Case& c : cases) EXPECT_EQ(c.store.Unprotect("UserPwd", c.stored), std::nullopt) << c.what;

    // A key that others may read protects nothing any more.
    ASSERT_EQ(chmod(store.KeyPath().c_str(), 0644), 0);
    EXPECT_EQ(File().Unprotect("UserPwd", kept), std::nullopt);
}

TEST_F(SecretStoreTest, TheEnvironmentChoosesTheFileAndTheUsersDataFolder) {
    // Both variables must be set before ForScope, which picks the key's folder and the kind of
    // store from them.
    setenv("XDG_DATA_HOME", (folder_ + "/xdg").c_str(), 1);
    setenv("MARLUNE_SECRET_STORE", "file", 1);
    EXPECT_EQ(SecretStore::UserDataFolder(), folder_ + "/xdg/Marlune/");
    SecretStore store = SecretStore::ForScope(folder_ + "/Marlune.reg");
    EXPECT_EQ(store.KeyPath(), folder_ + "/xdg/Marlune/secret.key");
    std::string kept = store.Protect("UserPwd", kDigest);
    EXPECT_EQ(store.LastKind(), SecretStore::Kind::File);
    EXPECT_EQ(store.Unprotect("UserPwd", kept), kDigest);
    // The environment belongs to the whole process, so it is cleared for tests that run later.
    unsetenv("XDG_DATA_HOME");
    unsetenv("MARLUNE_SECRET_STORE");
}

}  // namespace
