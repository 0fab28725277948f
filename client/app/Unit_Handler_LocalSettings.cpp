/*
 * Holds the local settings in the form the settings page edits and moves them to and from the ini
 * object. Load copies the values in, RestoreDefaults replaces most of them in memory, and only
 * Save writes them back, together with the auto-start entry. A few values change shape on the way:
 * the idle lock is minutes in the ini and a list entry here, and the sound switch is inverted. The
 * static path helpers build the media folders by plain joining.
 */
#include "client/app/Unit_Handler_LocalSettings.h"

#include "client/core/Unit_Handler_IniFile.h"
#include "client/lib/ZorvikWithSystemUtility.h"

namespace Client {

// Inverse of MinutesOfEntry for 0, 5, 10 and 30. Other values fall to entry 1, so 15 minutes in
// the ini shows as 5 and is stored as 5 at the next Save.
int TLocalSettings::AutoLockEntryOf(int minutes) {
    switch (minutes) {
        case 0:
            return 0;
        case 5:
            return 1;
        case 10:
            return 2;
        case 30:
            return 3;
        default:
            return 1;  // the form's own entry "5分钟"
    }
}

int TLocalSettings::MinutesOfEntry(int entry) {
    static const int minutes[] = {0, 5, 10, 30};
    // Entry 0 and entries outside the list, such as -1 or 4, give 0 minutes; entry 2 gives 10.
    return entry >= 1 && entry <= 3 ? minutes[entry] : 0;
}

void TLocalSettings::Load(const TMyIniFile& ini) {
    IsOpenWhenStart = ini.Main_IsOpenWhenStart;
    IsStayOnTop = ini.Main_IsStayOnTop;
    IsClose = ini.Main_IsClose;
    IsCloseUsePwd = ini.Main_IsCloseUsePwd;
    IsFormMove = ini.Main_IsFormMove;
    IsLoadUser = ini.Login_IsLoadUser;
    IsAutoLogin = ini.Login_IsAutoLogin;
    Title = ini.Face_TitleString;
    Link = ini.Face_LinkAddress;
    About = ini.Face_AboutString;
    RtvFormMode = ini.RealPlay_FormMode;
    PlayPanelMode = ini.RealPlay_Is4X3Y;
    RtvShowMode = ini.RealPlay_TreeMode;
    ChannelCount = ini.RealPlay_GeneralChannelCount;
    RtvShowTag = ini.RealPlay_IsShowTag;
    RtvShowAll = ini.RealPlay_IsShowAll;
    AutoLockEntry = AutoLockEntryOf(ini.RealPlay_AutoLockTime);
    RtvCloseWhenLock = ini.RealPlay_StopWhenLock;
    PlayWhenOpen = ini.RealPlay_IsPlayLast;
    AutoChangeCodeType = ini.RealPlay_IsAutoChangeCodeType;
    // Only 1 and 4 can result: whatever else the ini holds, such as 0 or 2, becomes 4.
    CodeType = ini.RealPlay_CodeType == 1 ? 1 : 4;
    VodFormMode = ini.RePlay_FormMode;
    VodShowMode = ini.RePlay_SearchMode;
    VodShowTag = ini.RePlay_IsShowTag;
    VodShowAll = ini.RePlay_IsShowAll;
    VodCloseWhenLock = ini.RePlay_StopWhenLock;
    // The page has one folder; Save passes it for all three arguments of SavePath.
    Path = ini.Path_Picture;
    SoundOff = !ini.Sound_IsUse;
    SoundAlarm = ini.Sound_Alarm;
    SoundOK = ini.Sound_OK;
    SoundWarning = ini.Sound_Warning;
    SoundCancel = ini.Sound_Cancel;
    HotKey = ini.HotKey_IsEnable;
}

// Changes memory only, so nothing is stored until Save. IsLoadUser, IsAutoLogin,
// AutoChangeCodeType and CodeType keep their present values.
void TLocalSettings::RestoreDefaults() {
    IsOpenWhenStart = IsStayOnTop = IsCloseUsePwd = IsFormMove = false;
    IsClose = false;
    Title = TMyIniFile::DefaultTitle();
    Link = TMyIniFile::DefaultLink();
    About = TMyIniFile::DefaultAbout();
    RtvFormMode = 1;
    PlayPanelMode = 0;
    RtvShowMode = 0;
    ChannelCount = 10;
    RtvShowTag = RtvShowAll = true;
    // A list entry, not minutes: entry 2 is saved as 10.
    AutoLockEntry = 2;
    RtvCloseWhenLock = false;
    PlayWhenOpen = true;
    VodFormMode = 1;
    VodShowMode = 0;
    VodShowTag = VodShowAll = true;
    VodCloseWhenLock = false;
    // The drive root of the other platform: the default media folder here.
    Path = TMyIniFile::DefaultMediaFolder();
    SoundOff = false;
    SoundAlarm.clear();
    SoundOK.clear();
    SoundWarning.clear();
    SoundCancel.clear();
    HotKey = true;
}

// Stops at the first step that fails and returns false; sections written before it are not rolled
// back, so a failure can leave the ini partly updated.
bool TLocalSettings::Save(TMyIniFile& ini, const std::string& executable) const {
    if (!ini.SaveMain(IsOpenWhenStart, IsStayOnTop, IsClose, IsCloseUsePwd, IsFormMove)) return false;
    if (IsOpenWhenStart) {
        // A failed registration ends the save here, with the main section already written and the
        // sections below untouched.
        if (!Lib::AddAutoRun(kAutoRunName, executable)) return false;
    } else {
        Lib::RemoveAutoRun(kAutoRunName);  // a missing entry is fine
    }
    // The && chain runs the sections from left to right and skips the rest after the first false.
    return ini.SaveLogin(IsLoadUser, IsAutoLogin) && ini.SaveFace(Title, Link, About) &&
           ini.SaveRealPlay(RtvFormMode, PlayPanelMode, RtvShowMode, ChannelCount, RtvShowTag, RtvShowAll,
                            MinutesOfEntry(AutoLockEntry), RtvCloseWhenLock, PlayWhenOpen, AutoChangeCodeType,
                            CodeType) &&
           ini.SaveRePlay(VodFormMode, VodShowMode, VodShowTag, VodShowAll, VodCloseWhenLock) &&
           ini.SavePath(Path, Path, Path) && ini.SaveSound(!SoundOff, SoundAlarm, SoundOK, SoundWarning, SoundCancel) &&
           ini.SaveHotKey(HotKey);
}

// folder must already end in '/', as WithSeparator ensures: "/media/" with code "A1" gives
// "/media/A1/Capture/". An empty folder gives an empty path.
std::string TLocalSettings::PicturePath(const std::string& folder, const std::string& code) {
    return folder.empty() ? std::string() : folder + code + "/Capture/";
}

std::string TLocalSettings::RecordPath(const std::string& folder, const std::string& code) {
    return folder + code + "/Record/";
}

std::string TLocalSettings::DownloadPath(const std::string& folder, const std::string& code) {
    return folder + code + "/Download/";
}

std::string TLocalSettings::WithSeparator(const std::string& folder) {
    // Empty stays empty, because adding the separator would turn "no folder" into the file
    // system's root.
    if (folder.empty() || folder.back() == '/') return folder;
    return folder + "/";
}

}  // namespace Client
