#include "client/core/Unit_Handler_IniFile.h"

#include "client/lib/ZorvikPack.h"
#include "client/lib/ZorvikWithStringUtility.h"
#include "platform/HomeFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace Client {

const char* TMyIniFile::DefaultTitle() { return "视频监控系统"; }
const char* TMyIniFile::DefaultLink() { return "https://marlune.example"; }
const char* TMyIniFile::DefaultAbout() { return "Marlune 视频监控"; }

// The folder snapshots, recordings and downloads go to by default (the
// drive letter of the other platform has no meaning here).
std::string TMyIniFile::DefaultMediaFolder() {
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/资源库/";
}

TMyIniFile::TMyIniFile(std::string path) : path_(path.empty() ? Platform::HomePath("config.ini") : std::move(path)) {
    if (access(path_.c_str(), F_OK) != 0) {
        int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) close(fd);
    }
    Face_TitleString = DefaultTitle();
    Face_LinkAddress = DefaultLink();
    Face_AboutString = DefaultAbout();
    Path_Picture = Path_Record = Path_Download = DefaultMediaFolder();
}

bool TMyIniFile::Flag(const char* section, const char* key, bool def) const {
    std::string text = file_.ReadString(section, key, "");
    if (Platform::EqualsNoCase(text, "true")) return true;
    if (Platform::EqualsNoCase(text, "false")) return false;
    auto number = Zorvik::ParseInteger(text);
    return number ? *number != 0 : def;
}

int TMyIniFile::Integer(const char* section, const char* key, int def) const {
    auto number = Zorvik::ParseInteger(file_.ReadString(section, key, ""));
    return number && *number >= INT32_MIN && *number <= INT32_MAX ? int(*number) : def;
}

std::string TMyIniFile::Text(const char* section, const char* key, const std::string& def) const {
    return file_.ReadString(section, key, def);
}

void TMyIniFile::Load() {
    file_ = Platform::IniFile();
    file_.Load(path_);
    Login_IsLoadUser = Flag("Login", "IsLoadUser", false);
    Login_IsAutoLogin = Flag("Login", "IsAutoLogin", false);
    Main_IsOpenWhenStart = Flag("Main", "Main_IsOpenWhenStart", false);
    Main_IsStayOnTop = Flag("Main", "Main_IsStayOnTop", false);
    Main_IsClose = Flag("Main", "Main_IsClose", false);
    Main_IsCloseUsePwd = Flag("Main", "Main_IsCloseUsePwd", false);
    Main_IsFormMove = Flag("Main", "Main_IsFormMove", false);
    Main_IsCloseChoose = Flag("Main", "Main_IsCloseChoose", false);
    Main_IsMapHelp = Flag("Main", "Main_IsMapHelp", false);
    Face_TitleString = Text("Face", "Face_TitleString", DefaultTitle());
    Face_LinkAddress = Text("Face", "Face_LinkAddress", DefaultLink());
    Face_AboutString = Text("Face", "Face_AboutString", DefaultAbout());
    RealPlay_FormMode = Integer("RealPlay", "RealPlay_FormMode", 1);
    RealPlay_Is4X3Y = Integer("RealPlay", "RealPlay_Is4X3Y", 0);
    RealPlay_TreeMode = Integer("RealPlay", "RealPlay_TreeMode", 0);
    RealPlay_GeneralChannelCount = Integer("RealPlay", "RealPlay_GeneralChannelCount", 10);
    RealPlay_IsShowTag = Flag("RealPlay", "RealPlay_IsShowTag", true);
    RealPlay_IsShowAll = Flag("RealPlay", "RealPlay_IsShowAll", true);
    RealPlay_AutoLockTime = Integer("RealPlay", "RealPlay_AutoLockTime", 10);
    RealPlay_StopWhenLock = Flag("RealPlay", "RealPlay_StopWhenLock", false);
    RealPlay_IsPlayLast = Flag("RealPlay", "RealPlay_IsPlayLast", true);
    RealPlay_IsAutoChangeCodeType = Flag("RealPlay", "RealPlay_IsAutoChangeCodeType", false);
    RealPlay_CodeType = Integer("RealPlay", "RealPlay_CodeType", 4);
    RePlay_FormMode = Integer("RePlay", "RePlay_FormMode", 1);
    RePlay_SearchMode = Integer("RePlay", "RePlay_SearchMode", 1);
    RePlay_IsShowTag = Flag("RePlay", "RePlay_IsShowTag", true);
    RePlay_IsShowAll = Flag("RePlay", "RePlay_IsShowAll", true);
    RePlay_StopWhenLock = Flag("RePlay", "RePlay_StopWhenLock", false);
    Path_Picture = Text("Path", "Path_Picture", DefaultMediaFolder());
    Path_Record = Text("Path", "Path_Record", DefaultMediaFolder());
    Path_Download = Text("Path", "Path_Download", DefaultMediaFolder());
    Sound_IsUse = Flag("Sound", "Sound_IsUse", true);
    Sound_Alarm = Text("Sound", "Sound_Alarm", "");
    Sound_OK = Text("Sound", "Sound_OK", "");
    Sound_Warning = Text("Sound", "Sound_Warning", "");
    Sound_Cancel = Text("Sound", "Sound_Cancel", "");
    HotKey_IsEnable = Flag("HotKey", "HotKey_IsEnable", true);
    Update_Kind = Integer("Update", "Update_Kind", 1);
    Record_Path = Text("Record", "Record_Path", "");
    Record_AlarmSize = Integer("Record", "Record_AlarmSize", 1024);
    Record_IsOverWrite = Flag("Record", "Record_IsOverWrite", false);
    Record_IsAlarm = Flag("Record", "Record_IsAlarm", false);
    Record_FileSize = Integer("Record", "Record_FileSize", 30);
    CurrentPlay_PlayMode = Integer("CurrentPlay", "PlayMode", 4);
    for (int i = 0; i < kChannelCount; ++i)
        CurrentPlay_Channels[i] = Text("CurrentPlay", ("RemoteChannelID" + std::to_string(i)).c_str(), "");
}

void TMyIniFile::Put(const char* section, const char* key, const std::string& value) {
    file_.WriteString(section, key, value);
}

void TMyIniFile::PutFlag(const char* section, const char* key, bool flag) { Put(section, key, flag ? "-1" : "0"); }

void TMyIniFile::PutInt(const char* section, const char* key, int value) { Put(section, key, std::to_string(value)); }

bool TMyIniFile::Flush() { return file_.Save(path_); }

bool TMyIniFile::SaveLogin(bool isLoadUser, bool isAutoLogin) {
    Login_IsLoadUser = isLoadUser;
    Login_IsAutoLogin = isAutoLogin;
    PutFlag("Login", "IsLoadUser", isLoadUser);
    PutFlag("Login", "IsAutoLogin", isAutoLogin);
    return Flush();
}

bool TMyIniFile::SaveMain(bool isOpenWhenStart, bool isStayOnTop, bool isClose, bool isCloseUsePwd, bool isFormMove) {
    Main_IsOpenWhenStart = isOpenWhenStart;
    Main_IsStayOnTop = isStayOnTop;
    Main_IsClose = isClose;
    Main_IsCloseUsePwd = isCloseUsePwd;
    Main_IsFormMove = isFormMove;
    PutFlag("Main", "Main_IsOpenWhenStart", isOpenWhenStart);
    PutFlag("Main", "Main_IsStayOnTop", isStayOnTop);
    PutFlag("Main", "Main_IsClose", isClose);
    PutFlag("Main", "Main_IsCloseUsePwd", isCloseUsePwd);
    PutFlag("Main", "Main_IsFormMove", isFormMove);
    return Flush();
}

bool TMyIniFile::SaveCloseChoose(bool isClose, bool isCloseChoose) {
    Main_IsClose = isClose;
    Main_IsCloseChoose = isCloseChoose;
    PutFlag("Main", "Main_IsClose", isClose);
    PutFlag("Main", "Main_IsCloseChoose", isCloseChoose);
    return Flush();
}

bool TMyIniFile::SaveMapHelp(bool flag) {
    Main_IsMapHelp = flag;
    PutFlag("Main", "Main_IsMapHelp", flag);
    return Flush();
}

bool TMyIniFile::SaveFace(const std::string& title, const std::string& link, const std::string& about) {
    Face_TitleString = title;
    Face_LinkAddress = link;
    Face_AboutString = about;
    Put("Face", "Face_TitleString", title);
    Put("Face", "Face_LinkAddress", link);
    Put("Face", "Face_AboutString", about);
    return Flush();
}

bool TMyIniFile::SaveRealPlay(int formMode, int is4X3Y, int treeMode, int generalChannelCount, bool isShowTag,
                              bool isShowAll, int autoLockTime, bool stopWhenLock, bool isPlayLast,
                              bool isAutoChangeCodeType, int codeType) {
    RealPlay_FormMode = formMode;
    RealPlay_Is4X3Y = is4X3Y;
    RealPlay_TreeMode = treeMode;
    RealPlay_GeneralChannelCount = generalChannelCount;
    RealPlay_IsShowTag = isShowTag;
    RealPlay_IsShowAll = isShowAll;
    RealPlay_AutoLockTime = autoLockTime;
    RealPlay_StopWhenLock = stopWhenLock;
    RealPlay_IsPlayLast = isPlayLast;
    RealPlay_IsAutoChangeCodeType = isAutoChangeCodeType;
    RealPlay_CodeType = codeType;
    PutInt("RealPlay", "RealPlay_FormMode", formMode);
    PutInt("RealPlay", "RealPlay_Is4X3Y", is4X3Y);
    PutInt("RealPlay", "RealPlay_TreeMode", treeMode);
    PutInt("RealPlay", "RealPlay_GeneralChannelCount", generalChannelCount);
    PutFlag("RealPlay", "RealPlay_IsShowTag", isShowTag);
    PutFlag("RealPlay", "RealPlay_IsShowAll", isShowAll);
    PutInt("RealPlay", "RealPlay_AutoLockTime", autoLockTime);
    PutFlag("RealPlay", "RealPlay_StopWhenLock", stopWhenLock);
    PutFlag("RealPlay", "RealPlay_IsPlayLast", isPlayLast);
    PutFlag("RealPlay", "RealPlay_IsAutoChangeCodeType", isAutoChangeCodeType);
    PutInt("RealPlay", "RealPlay_CodeType", codeType);
    return Flush();
}

bool TMyIniFile::SaveRePlay(int formMode, int searchMode, bool isShowTag, bool isShowAll, bool stopWhenLock) {
    RePlay_FormMode = formMode;
    RePlay_SearchMode = searchMode;
    RePlay_IsShowTag = isShowTag;
    RePlay_IsShowAll = isShowAll;
    RePlay_StopWhenLock = stopWhenLock;
    PutInt("RePlay", "RePlay_FormMode", formMode);
    PutInt("RePlay", "RePlay_SearchMode", searchMode);
    PutFlag("RePlay", "RePlay_IsShowTag", isShowTag);
    PutFlag("RePlay", "RePlay_IsShowAll", isShowAll);
    PutFlag("RePlay", "RePlay_StopWhenLock", stopWhenLock);
    return Flush();
}

bool TMyIniFile::SavePath(const std::string& picture, const std::string& record, const std::string& download) {
    Path_Picture = picture;
    Path_Record = record;
    Path_Download = download;
    Put("Path", "Path_Picture", picture);
    Put("Path", "Path_Record", record);
    Put("Path", "Path_Download", download);
    return Flush();
}

bool TMyIniFile::SaveSound(bool isUse, const std::string& alarm, const std::string& ok, const std::string& warning,
                           const std::string& cancel) {
    Sound_IsUse = isUse;
    Sound_Alarm = alarm;
    Sound_OK = ok;
    Sound_Warning = warning;
    Sound_Cancel = cancel;
    PutFlag("Sound", "Sound_IsUse", isUse);
    Put("Sound", "Sound_Alarm", alarm);
    Put("Sound", "Sound_OK", ok);
    Put("Sound", "Sound_Warning", warning);
    Put("Sound", "Sound_Cancel", cancel);
    return Flush();
}

bool TMyIniFile::SaveHotKey(bool flag) {
    HotKey_IsEnable = flag;
    PutFlag("HotKey", "HotKey_IsEnable", flag);
    return Flush();
}

bool TMyIniFile::SaveUpdate(int kind) {
    Update_Kind = kind;
    PutInt("Update", "Update_Kind", kind);
    return Flush();
}

bool TMyIniFile::SaveCurrentPlay(int playMode, const std::vector<std::string>& channels) {
    if (channels.size() < size_t(kChannelCount)) return true;
    PutInt("CurrentPlay", "PlayMode", playMode <= 0 ? 4 : playMode);
    for (int i = 0; i < kChannelCount; ++i)
        Put("CurrentPlay", ("RemoteChannelID" + std::to_string(i)).c_str(), channels[i]);
    return Flush();
}

bool TMyIniFile::SaveRecord(const std::string& key, const std::string& value) {
    if (key.empty()) return true;
    Put("Record", key.c_str(), value);
    auto number = Zorvik::ParseInteger(value);
    bool flag = Platform::EqualsNoCase(value, "true") || (number && *number != 0);
    if (Platform::EqualsNoCase(key, "Record_Path"))
        Record_Path = value;
    else if (Platform::EqualsNoCase(key, "Record_AlarmSize"))
        Record_AlarmSize = number ? int(*number) : 0;
    else if (Platform::EqualsNoCase(key, "Record_FileSize"))
        Record_FileSize = number ? int(*number) : 0;
    else if (Platform::EqualsNoCase(key, "Record_IsOverWrite"))
        Record_IsOverWrite = flag;
    else if (Platform::EqualsNoCase(key, "Record_IsAlarm"))
        Record_IsAlarm = flag;
    return Flush();
}

std::string TMyIniFile::RecordBody() const {
    Zorvik::TZorvikPack pack;
    pack.SetFieldValue(1, "Path", Record_Path);
    pack.SetFieldAsInteger(1, "AlarmSize", Record_AlarmSize);
    pack.SetFieldValue(1, "IsOverWrite", Record_IsOverWrite ? "1" : "0");
    pack.SetFieldValue(1, "IsAlarm", Record_IsAlarm ? "1" : "0");
    pack.SetFieldAsInteger(1, "FileSize", Record_FileSize);
    return pack.GetText();
}

}  // namespace Client
