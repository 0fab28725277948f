// Local addresses, hardware address and the autostart entry.

#include "client/lib/ZorvikWithNetUtility.h"
#include "client/lib/ZorvikWithSystemUtility.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace Client::Lib;
namespace fs = std::filesystem;

namespace {

// The process id keeps test runs at the same time apart, and remove_all clears what an earlier run
// with the same id may have left.
fs::path FreshFolder(const std::string& name) {
    fs::path folder = fs::temp_directory_path() / (name + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Copies the layout of Linux's /sys/class/net: one folder per adapter with an address file in it.
void FakeInterface(const fs::path& root, const std::string& name, const std::string& address) {
    fs::create_directories(root / name);
    std::ofstream(root / name / "address") << address << "\n";
}

}  // namespace

TEST(NetUtility, MacAddressSkipsAllZeroAdapters) {
    fs::path root = FreshFolder("clientnet");
    FakeInterface(root, "lo", "00:00:00:00:00:00");
    FakeInterface(root, "eth0", "0a:1b:2c:3d:4e:5f");
    FakeInterface(root, "wlan0", "aa:bb:cc:dd:ee:ff");
    std::vector<std::string> list;
    GetMacAddressList(list, root.string());
    // The order expected is that of the adapter names (eth0, lo, wlan0), not that of creation. The
    // list keeps the all-zero address; only GetMacAddress passes over it.
    EXPECT_EQ(list, (std::vector<std::string>{"0A-1B-2C-3D-4E-5F", "00-00-00-00-00-00", "AA-BB-CC-DD-EE-FF"}));
    EXPECT_EQ(GetMacAddress(root.string()), "0A-1B-2C-3D-4E-5F");

    fs::remove_all(root / "eth0");
    fs::remove_all(root / "wlan0");
    // Only lo is left now, so there is an adapter but no address worth returning.
    EXPECT_EQ(GetMacAddress(root.string()), "");
    fs::remove_all(root);
}

TEST(NetUtility, LocalAddressesComeFromTheInterfaces) {
    std::vector<std::string> list;
    ASSERT_TRUE(GetLocalIPList(list));
    ASSERT_FALSE(list.empty());
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    EXPECT_EQ(list.back().rfind("127.", 0), 0u);             // loopback last
    for (const auto& ip : list) EXPECT_NE(ip, "127.0.1.1");  // what the host name resolves to on Debian
    EXPECT_EQ(GetLocalIP(0), list[0]);
    // The list's size is the first index past the end; it and a negative index give empty text.
    EXPECT_EQ(GetLocalIP(int(list.size())), "");
    EXPECT_EQ(GetLocalIP(-1), "");
}

TEST(NetUtility, HostToIP) {
    std::string ip = "unchanged";
    EXPECT_TRUE(HostToIP("localhost", ip));
    EXPECT_EQ(ip.rfind("127.", 0), 0u);
    // Set again so that the failed lookup can be seen to leave the output alone. The .invalid
    // domain is reserved and does not resolve.
    ip = "unchanged";
    EXPECT_FALSE(HostToIP("no-such-host.invalid", ip));
    EXPECT_EQ(ip, "unchanged");
    EXPECT_EQ(ByteToHex(0x0a), "0A");
}

TEST(SystemUtility, AutoRunEntryIsWrittenAndRemoved) {
    fs::path config = FreshFolder("clientxdg");
    // Sends ConfigFolder to the temporary folder, so the user's real autostart entries stay
    // untouched. The variable holds for the whole process and is therefore unset at the end.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    EXPECT_FALSE(RemoveAutoRun("Marlune"));  // nothing registered yet

    ASSERT_TRUE(AddAutoRun("Marlune", "/opt/my \"cams\"/Marlune"));
    std::ifstream in(config / "autostart" / "Marlune.desktop");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("[Desktop Entry]"), std::string::npos);
    // Once the C++ escapes are resolved, the file must hold two backslashes before each inner
    // quote, and plain quotes around the whole argument.
    EXPECT_NE(text.str().find("Exec=\"/opt/my \\\\\"cams\\\\\"/Marlune\"\n"), std::string::npos) << text.str();

    EXPECT_TRUE(RemoveAutoRun("Marlune"));
    EXPECT_FALSE(fs::exists(config / "autostart" / "Marlune.desktop"));
    // The slash makes AutoRunPath return empty text, so AddAutoRun stops before creating a folder
    // or file.
    EXPECT_FALSE(AddAutoRun("../escape", "/bin/true"));
    unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(config);
}
