#pragma once
// config.ini of the home folder: login, window, branding, live-view,
// playback, path, sound, hot-key, update and local-recording options, and
// the channels of the live panes at the last exit. Read once by Load; every
// writer stores its values and writes its keys at once. Flags are written
// "-1" and "0" and read as true for any non-zero number or "True".
//
// GUI thread (the settings dialogs and the start-up); the fields may be read
// from other threads once Load has run.

#include "platform/IniFile.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace Client {

class TMyIniFile {
public:
    static constexpr int kChannelCount = 16;

    // path: the file; empty: <home>/config.ini. A missing file is created empty.
    explicit TMyIniFile(std::string path = {});

    void Load();

    // Each returns false when the file could not be written.
    bool SaveLogin(bool isLoadUser, bool isAutoLogin);
    bool SaveMain(bool isOpenWhenStart, bool isStayOnTop, bool isClose, bool isCloseUsePwd, bool isFormMove);
    bool SaveCloseChoose(bool isClose, bool isCloseChoose);
    bool SaveMapHelp(bool flag);
    bool SaveFace(const std::string& title, const std::string& link, const std::string& about);
    bool SaveRealPlay(int formMode, int is4X3Y, int treeMode, int generalChannelCount, bool isShowTag, bool isShowAll,
                      int autoLockTime, bool stopWhenLock, bool isPlayLast, bool isAutoChangeCodeType, int codeType);
    bool SaveRePlay(int formMode, int searchMode, bool isShowTag, bool isShowAll, bool stopWhenLock);
    bool SavePath(const std::string& picture, const std::string& record, const std::string& download);
    bool SaveSound(bool isUse, const std::string& alarm, const std::string& ok, const std::string& warning,
                   const std::string& cancel);
    bool SaveHotKey(bool flag);
    bool SaveUpdate(int kind);
    // Nothing is written with fewer than 16 channels; the fields stay as they are.
    bool SaveCurrentPlay(int playMode, const std::vector<std::string>& channels);
    // Writes one Record key (an empty key writes nothing); see RecordBody.
    bool SaveRecord(const std::string& key, const std::string& value);
    // The local recording settings as the control's command body.
    std::string RecordBody() const;

    const std::string& Path() const { return path_; }

    bool Login_IsLoadUser = false;
    bool Login_IsAutoLogin = false;
    bool Main_IsOpenWhenStart = false;
    bool Main_IsStayOnTop = false;
    bool Main_IsClose = false;
    bool Main_IsCloseUsePwd = false;
    bool Main_IsFormMove = false;
    bool Main_IsCloseChoose = false;
    bool Main_IsMapHelp = false;
    std::string Face_TitleString;
    std::string Face_LinkAddress;
    std::string Face_AboutString;
    int RealPlay_FormMode = 1;
    int RealPlay_Is4X3Y = 0;
    int RealPlay_TreeMode = 0;
    int RealPlay_GeneralChannelCount = 10;
    bool RealPlay_IsShowTag = true;
    bool RealPlay_IsShowAll = true;
    int RealPlay_AutoLockTime = 10;
    bool RealPlay_StopWhenLock = false;
    bool RealPlay_IsPlayLast = true;
    bool RealPlay_IsAutoChangeCodeType = false;
    int RealPlay_CodeType = 4;
    int RePlay_FormMode = 1;
    int RePlay_SearchMode = 1;
    bool RePlay_IsShowTag = true;
    bool RePlay_IsShowAll = true;
    bool RePlay_StopWhenLock = false;
    std::string Path_Picture;
    std::string Path_Record;
    std::string Path_Download;
    bool Sound_IsUse = true;
    std::string Sound_Alarm, Sound_OK, Sound_Warning, Sound_Cancel;
    bool HotKey_IsEnable = true;
    int Update_Kind = 1;
    std::string Record_Path;
    int Record_AlarmSize = 1024;
    bool Record_IsOverWrite = false;
    bool Record_IsAlarm = false;
    int Record_FileSize = 30;
    int CurrentPlay_PlayMode = 4;
    std::vector<std::string> CurrentPlay_Channels = std::vector<std::string>(kChannelCount);

    static const char* DefaultTitle();
    static const char* DefaultLink();
    static const char* DefaultAbout();
    static std::string DefaultMediaFolder();

private:
    bool Flag(const char* section, const char* key, bool def) const;
    int Integer(const char* section, const char* key, int def) const;
    std::string Text(const char* section, const char* key, const std::string& def) const;
    void Put(const char* section, const char* key, const std::string& value);
    void PutFlag(const char* section, const char* key, bool flag);
    void PutInt(const char* section, const char* key, int value);
    bool Flush();
    // Writes the keys of the given fields of this object, then the file.
    bool Store(std::initializer_list<const void*> fields);

    std::string path_;
    Platform::IniFile file_;
};

}  // namespace Client
