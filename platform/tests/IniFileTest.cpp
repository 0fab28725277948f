/*
 * Pins down how IniFile reads, lists and writes profile text. Most cases parse text held in
 * memory; the last one also saves to a temporary folder and reads back through a second object and
 * through ReadIniString.
 */
#include "platform/IniFile.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

using Platform::IniFile;

namespace {

// Mixes a byte order mark, CRLF and LF endings, a repeated key, a repeated section in other case
// and an unclosed quote, so one parse meets them together.
const char* kSample =
    "\xEF\xBB\xBF; settings\r\n"
    "[BaseInfo]\r\n"
    "  DataBaseName =  \"tavomarlune.db\"  \r\n"
    "RunMode=1\r\n"
    ";RunMode=0\r\n"
    "runmode=2\r\n"
    "Empty=\r\n"
    "[baseinfo]\r\n"
    "Late=x\r\n"
    "[Other]\n"
    "Quoted='a b'\n"
    "Half=\"a\n";

}  // namespace

TEST(IniFile, ProfileRules) {
    IniFile ini;
    ini.Parse(kSample);
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"BaseInfo", "DataBaseName", "tavomarlune.db"},  // blanks trimmed, quotes removed
        {"BASEINFO", "runmode", "1"},                    // case ignored, first match wins
        {"BaseInfo", "Empty", ""},
        {"BaseInfo", "Late", "dflt"},  // only the first section of a name counts
        {"Other", "Quoted", "a b"},
        {"Other", "Half", "\"a"},
        {"Missing", "RunMode", "dflt"},
        {"BaseInfo", "Missing", "dflt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key, "dflt"), c.expected) << c.section << "/" << c.key;
    EXPECT_EQ(ini.ReadInt("BaseInfo", "RunMode", 9), 1);
    // Text that is no number yields the caller's default, here 9, not 0.
    EXPECT_EQ(ini.ReadInt("BaseInfo", "DataBaseName", 9), 9);
}

TEST(IniFile, LongValuesAreReadWhole) {
    std::string value(5000, 'x');
    IniFile ini;
    ini.Parse("[s]\nk=" + value + "\n");
    EXPECT_EQ(ini.ReadString("s", "k", ""), value);
}

TEST(IniFile, SectionsAndKeysInFileOrder) {
    IniFile ini;
    ini.Parse("[2]\nb=1\na=2\n[1]\nc=3\n[2]\nd=4\n");
    EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"2", "1"}));
    // The later [2] adds neither a second section name nor its key d, matching the first-section
    // rule of ReadString.
    EXPECT_EQ(ini.Keys("2"), (std::vector<std::string>{"b", "a"}));
}

TEST(IniFile, WriteKeepsOtherLinesAndReadsBack) {
    Marlune::Test::TempFolder dir("initest");
    const std::string path = dir.File("config.ini");
    IniFile ini;
    EXPECT_FALSE(ini.Load(path));
    EXPECT_EQ(Platform::ReadIniString("k", "d", "s", path), "d");
    ini.Parse("; top\n[A]\nx=1\n\n[B]\ny=2\n");
    ini.WriteString("A", "x", "10");
    // The section is found without regard to case, so z joins [A] after x and before the blank
    // line, while the unknown C below gets a new section at the end.
    ini.WriteString("a", "z", "3");
    ini.WriteString("C", "w", "4");
    ASSERT_TRUE(ini.Save(path));
    IniFile back;
    ASSERT_TRUE(back.Load(path));
    // Save writes CRLF throughout although the parsed text had bare LF.
    EXPECT_EQ(back.Text(), "; top\r\n[A]\r\nx=10\r\nz=3\r\n\r\n[B]\r\ny=2\r\n[C]\r\nw=4\r\n");
    EXPECT_EQ(Platform::ReadIniString("Z", "d", "A", path), "3");
}
