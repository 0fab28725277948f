// The local settings: their values saved and read back, the autostart
// entry, and the page that edits them.

#include "client/core/tests/CoreTestSupport.h"

#include "client/app/Unit_Form_Config_Local.h"
#include "client/app/Unit_Handler_LocalSettings.h"
#include "client/lib/ZorvikWithSystemUtility.h"
#include "client/widgets/tests/RecordedPrompts.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace Client;
using namespace ClientTest;

namespace {

// Tests the local settings first as plain values, then through the page that edits them. SetUp
// builds the client's information from a temporary home and a fake service; the cases change its
// IniFile or the page, save, and read the result back. Cases that save point XDG_CONFIG_HOME into
// the temporary home first, so that the autostart entry does not land in the real user's folder.
class LocalSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { info = MakeInfo(home, service.Port()); }
    QLineEdit* Find(QWidget& page, const char* name) {
        QLineEdit* found = page.findChild<QLineEdit*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    FakeService service;
    TempHome home;
    // Declared after service and home, hence destroyed before them.
    std::unique_ptr<TPublicInfo> info;
    RecordedPrompts prompts;
};

}  // namespace

TEST_F(LocalSettingsTest, ValuesRoundTripAutoLockAndAutostart) {
    std::string config = home.Path() + "xdg";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    TMyIniFile& ini = info->IniFile;
    // 15 does not survive: it loads as entry 1, and Save writes that entry's 5 minutes back.
    ini.RealPlay_AutoLockTime = 15;
    ini.Path_Picture.clear();
    TLocalSettings values;
    values.Load(ini);
    EXPECT_EQ(values.AutoLockEntry, 1);  // "5分钟"
    EXPECT_EQ(TLocalSettings::PicturePath(values.Path, "op"), "");
    EXPECT_EQ(TLocalSettings::RecordPath(values.Path, "op"), "op/Record/");
    values.Path = "/media/";
    values.IsOpenWhenStart = true;
    values.SoundOff = true;
    ASSERT_TRUE(values.Save(ini, "/opt/marlune/Marlune"));
    EXPECT_TRUE(std::filesystem::exists(Lib::AutoRunPath("Marlune")));
    // A second object on the same path reads the values from disk, not from the memory of ini.
    // SoundOff is stored inverted, as Sound_IsUse.
    TMyIniFile reread(ini.Path());
    reread.Load();
    EXPECT_EQ(reread.RealPlay_AutoLockTime, 5);
    EXPECT_FALSE(reread.Sound_IsUse);
    EXPECT_EQ(reread.Path_Download, "/media/");
    values.IsOpenWhenStart = false;
    ASSERT_TRUE(values.Save(ini, "/opt/marlune/Marlune"));
    EXPECT_FALSE(std::filesystem::exists(Lib::AutoRunPath("Marlune")));
    ASSERT_TRUE(values.Save(ini, "/opt/marlune/Marlune"));  // removing a missing entry is harmless
    values.IsAutoLogin = true;
    // The defaults leave the automatic login as it was, but put the lock time on entry 2.
    values.RestoreDefaults();
    EXPECT_TRUE(values.IsAutoLogin);
    EXPECT_EQ(values.AutoLockEntry, 2);
    EXPECT_EQ(values.VodShowMode, 0);
    // A separator is added only where the path lacks one, so the root does not become "//".
    EXPECT_EQ(TLocalSettings::WithSeparator("/"), "/");
    EXPECT_EQ(TLocalSettings::WithSeparator("/data"), "/data/");
    unsetenv("XDG_CONFIG_HOME");
}

TEST_F(LocalSettingsTest, PageTakesAChosenFolderAndSavesThePage) {
    TForm_Config_Local local(*info);
    local.ChooseFolder("/data");
    EXPECT_EQ(Find(local, "RzButtonEdit_Path")->text(), "/data/");
    EXPECT_EQ(Find(local, "RzEdit_RecordPath")->text(), "/data/admin/Record/");
    // The root folder checks that the page, too, adds no second separator.
    local.ChooseFolder("/");
    EXPECT_EQ(Find(local, "RzButtonEdit_Path")->text(), "/");
    std::string config = home.Path() + "xdg";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    local.RzBmpButton10Click();
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(prompts.Last(), "参数设置成功");
    EXPECT_EQ(info->IniFile.RePlay_SearchMode, 0);
    EXPECT_EQ(info->IniFile.RealPlay_AutoLockTime, 10);
}

// The longest captions (实播窗口配置, 回放窗口配置) end short of the border.
TEST_F(LocalSettingsTest, PageButtonsShowTheirCaptionsClearOfTheirEdges) {
    TForm_Config_Local local(*info);
    local.show();
    for (QPushButton* button : local.RzBmpButton) {
        // The option is filled by hand, with the text set separately because initFrom copies only
        // the widget's general state.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const int end = contents.left() + button->fontMetrics().horizontalAdvance(button->text());
        // Leaves at least 4 pixels on the right: on a button 100 wide the caption may end at 96
        // but not at 97.
        EXPECT_LE(end + 4, button->width()) << button->text().toStdString();
    }
}
