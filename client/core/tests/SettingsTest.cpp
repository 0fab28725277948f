// Local settings: the registry file, config.ini and the client log.

#include "client/core/tests/CoreTestSupport.h"

#include "client/core/Unit_Handler_ClientLog.h"
#include "client/core/Unit_Handler_IniFile.h"
#include "client/core/Unit_Handler_RegistrySettings.h"
#include "client/lib/ZorvikWithStringUtility.h"
#include "testsupport/Files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace Client;
using ClientTest::TempHome;
using Marlune::Test::ReadFile;

namespace {

// The temporary stream is destroyed at the end of the statement, so the text is on disk before the
// next read. An existing file is replaced, and binary mode keeps the line ends as given.
void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

}  // namespace

TEST(TRegistrySettings, MissingOrBadValuesGiveTheDefaults) {
    TempHome home;
    // The object is made before the file exists and is used again after it has been written, so
    // ReadServer has to look at the file at each call and not just once in the constructor.
    TRegistrySettings missing(home.Path() + "Marlune.reg");
    TServerSettings server = missing.ReadServer();
    EXPECT_EQ(server.Host, "127.0.0.1");
    EXPECT_EQ(server.Port, 18000);
    EXPECT_EQ(server.TimeOut, 5);

    WriteFile(home.Path() + "Marlune.reg",
              "[HKEY_LOCAL_MACHINE\\Software\\Marlune\\Host]\n\\Software\\Marlune\\Host=\"\"\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Marlune\\Port]\n\\Software\\Marlune\\Port=\"abc\"\n");
    server = missing.ReadServer();
    EXPECT_EQ(server.Host, "127.0.0.1");
    EXPECT_EQ(server.Port, 18000);
}

TEST(TRegistrySettings, RoundTripKeepsOtherEntriesAndKeepsThePasswordDigestSealed) {
    TempHome home;
    std::string path = home.Path() + "Marlune.reg";
    // This foreign entry stands in the file before both writes. ReadControlLibrary finds it
    // afterwards only if WriteServer and WriteUser change their own keys and carry all other lines
    // over.
    WriteFile(path,
              "[HKEY_CLASSES_ROOT\\CLSID\\{6F3C2A51-8D4E-4B7A-9C21-3E5F7A9B0D14}\\InprocServer32]\n"
              "@=\"/opt/marlune/libPellix.so\"\n");
    TRegistrySettings settings(path);
    ASSERT_TRUE(settings.WriteServer({"10.0.0.7", 18001, 9}));
    std::string digest = Lib::MD5String("secret");
    ASSERT_TRUE(settings.WriteUser({"op1", digest}));

    TServerSettings server = settings.ReadServer();
    EXPECT_EQ(server.Host, "10.0.0.7");
    EXPECT_EQ(server.Port, 18001);
    EXPECT_EQ(server.TimeOut, 9);
    TUserSettings user = settings.ReadUser();
    EXPECT_EQ(user.Code, "op1");
    EXPECT_EQ(user.PwdDigest, digest);
    EXPECT_EQ(settings.ReadControlLibrary(), "/opt/marlune/libPellix.so");

    // The raw file is searched, since ReadUser hands back the opened digest and would not show how
    // it is stored. Neither the password nor its digest may appear, only the value with the
    // SEALED: prefix.
    std::string text = ReadFile(path);
    EXPECT_EQ(text.find("secret"), std::string::npos);
    EXPECT_EQ(text.find(digest), std::string::npos);
    EXPECT_NE(text.find("UserPwd=\"SEALED:"), std::string::npos) << text;
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask drops the file type bits from st_mode. What is left must be exactly 0600, read and
    // write for the owner and nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(TRegistrySettings, APasswordStoredInClearReadsAsNone) {
    TempHome home;
    std::string path = home.Path() + "Marlune.reg";
    WriteFile(path, "[HKEY_LOCAL_MACHINE\\Software\\Marlune\\UserPwd]\n\\Software\\Marlune\\UserPwd=\"secret\"\n");
    // A value without a known prefix is neither hashed nor passed on; the digest comes back empty,
    // as if no password had been stored.
    EXPECT_EQ(TRegistrySettings(path).ReadUser().PwdDigest, "");
}

TEST(TRegistrySettings, AnEarlierVersionsDigestIsReadOnceAndMovedIntoTheProtection) {
    TempHome home;
    std::string path = home.Path() + "Marlune.reg";
    std::string digest = Lib::MD5String("secret");
    WriteFile(path,
              "[HKEY_LOCAL_MACHINE\\Software\\Marlune\\UserCode]\n\\Software\\Marlune\\UserCode=\"op\"\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Marlune\\UserPwd]\n\\Software\\Marlune\\UserPwd=\"MD5:" +
                  digest + "\"\n");
    // Reading has a side effect here: the MD5: value is returned and the file is rewritten at
    // once, so the digest can no longer be found in it. The second object then gets the same
    // digest from the rewritten entry, and the user code beside it is kept.
    EXPECT_EQ(TRegistrySettings(path).ReadUser().PwdDigest, digest);
    EXPECT_EQ(ReadFile(path).find(digest), std::string::npos);
    TUserSettings again = TRegistrySettings(path).ReadUser();
    EXPECT_EQ(again.Code, "op");
    EXPECT_EQ(again.PwdDigest, digest);
}

TEST(TMyIniFile, FreshFileGivesTheDefaults) {
    TempHome home;
    TMyIniFile ini(home.Path() + "config.ini");
    // Load also creates the file when it is missing, so the defaults checked below come with a
    // config.ini on disk.
    ini.Load();
    EXPECT_TRUE(std::filesystem::exists(home.Path() + "config.ini"));
    EXPECT_FALSE(ini.Login_IsLoadUser);
    EXPECT_TRUE(ini.RealPlay_IsShowTag);
    EXPECT_EQ(ini.Record_FileSize, 30);
    EXPECT_EQ(ini.RealPlay_AutoLockTime, 10);
    EXPECT_EQ(ini.CurrentPlay_Channels, std::vector<std::string>(16));
}

TEST(TMyIniFile, FlagsReadAsWrittenOrByHand) {
    struct Case {
        const char* text;
        bool expected;
    } cases[] = {{"-1", true},
                 {"1", true},
                 {"True", true},
                 {"TRUE", true},
                 {"0", false},
                 {"False", false},
                 {"yes", true /* not a flag: the default of RealPlay_IsShowTag */}};
    // The default of this flag is true, so only the "0" and "False" rows prove that the file
    // overrides it. A new home for each row keeps one value from leaking into the next.
    for (const Case& c : cases) {
        TempHome home;
        WriteFile(home.Path() + "config.ini", std::string("[RealPlay]\nRealPlay_IsShowTag=") + c.text + "\n");
        TMyIniFile ini(home.Path() + "config.ini");
        ini.Load();
        EXPECT_EQ(ini.RealPlay_IsShowTag, c.expected) << c.text;
    }
}

TEST(TMyIniFile, SavedValuesReadBackAtTheNextStart) {
    TempHome home;
    // The inner scope ends the first object before the second one loads, so the values below can
    // only have come through the file.
    std::string path = home.Path() + "config.ini";
    {
        TMyIniFile ini(path);
        ini.Load();
        ASSERT_TRUE(ini.SaveLogin(true, false));
        ASSERT_TRUE(ini.SaveRePlay(2, 3, false, true, true));
        ASSERT_TRUE(ini.SaveSound(false, "/s/alarm.wav", "ok.wav", "", "取消.wav"));
        // This call names the key and passes the value as text; 45 is chosen because it differs
        // from the default of 30.
        ASSERT_TRUE(ini.SaveRecord("Record_FileSize", "45"));
    }
    TMyIniFile ini(path);
    ini.Load();
    EXPECT_TRUE(ini.Login_IsLoadUser);
    EXPECT_FALSE(ini.Login_IsAutoLogin);
    EXPECT_EQ(ini.RePlay_FormMode, 2);
    EXPECT_EQ(ini.RePlay_SearchMode, 3);
    EXPECT_FALSE(ini.RePlay_IsShowTag);
    EXPECT_TRUE(ini.RePlay_StopWhenLock);
    EXPECT_FALSE(ini.Sound_IsUse);
    EXPECT_EQ(ini.Sound_Alarm, "/s/alarm.wav");
    EXPECT_EQ(ini.Sound_Cancel, "取消.wav");
    EXPECT_EQ(ini.Record_FileSize, 45);
    // A true flag is written as -1, one of the spellings that Load takes for true.
    EXPECT_NE(ReadFile(path).find("IsLoadUser=-1"), std::string::npos);
}

TEST(TMyIniFile, CurrentPlayNeedsSixteenChannelsAndAPositiveMode) {
    TempHome home;
    std::string path = home.Path() + "config.ini";
    TMyIniFile ini(path);
    ini.Load();
    // Fifteen channels are one too few, so the call must write nothing at all, not even the mode
    // 9, which would be valid by itself.
    ini.SaveCurrentPlay(9, std::vector<std::string>(15, "x"));
    EXPECT_EQ(ReadFile(path).find("PlayMode"), std::string::npos);
    std::vector<std::string> channels(16);
    channels[15] = "{C15}";
    // With sixteen channels the save goes through although the mode is 0. The channels are kept,
    // and the mode reads back as 4 in place of the 0.
    ini.SaveCurrentPlay(0, channels);
    TMyIniFile again(path);
    again.Load();
    EXPECT_EQ(again.CurrentPlay_PlayMode, 4);
    EXPECT_EQ(again.CurrentPlay_Channels[15], "{C15}");
}

TEST(TClientLog, FirstLineMakesTheDayFolderAndAnOversizeFileStartsAnew) {
    TempHome home;
    TClientLog log(home.Path() + "log/");
    log.Write("Exe", "one");
    std::string path = log.FilePath("Exe");
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_NE(ReadFile(path).find("  one\r\n"), std::string::npos);

    // The file is filled to one byte over the limit, so the next Write must begin it again. A size
    // below 100 shows that the old content is gone and that the new line was not appended to it.
    WriteFile(path, std::string(TClientLog::kMaxFileSize + 1, 'x'));
    log.Write("Exe", "fresh");
    std::string text = ReadFile(path);
    EXPECT_LT(text.size(), 100u);
    EXPECT_NE(text.find("fresh"), std::string::npos);
}

TEST(TClientLog, WithoutTheLogFolderTheLineIsLost) {
    TempHome home;
    // Only the day folder is made on demand. When the log folder itself is gone, Write drops the
    // line without an error and does not bring the folder back.
    std::filesystem::remove(home.Path() + "log");
    TClientLog log(home.Path() + "log/");
    log.Write("Exe", "lost");
    EXPECT_FALSE(std::filesystem::exists(home.Path() + "log"));
}
