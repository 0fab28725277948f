/*
 * Keeps the options of config.ini in typed fields by means of one table, Settings, whose rows tie
 * a section and key to a member pointer and a default. Load walks the table and converts each text
 * by the type of its field. Most writers set fields and hand their addresses to Store, which finds
 * the rows again, puts the values into file_ and saves it. Load must run before a writer, since
 * until then file_ holds nothing of what is on disk.
 */
#include "client/core/Unit_Handler_IniFile.h"

#include "client/lib/ZorvikPack.h"
#include "client/lib/ZorvikWithStringUtility.h"
#include "platform/HomeFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <type_traits>
#include <variant>

namespace Client {

const char* TMyIniFile::DefaultTitle() { return "视频监控系统"; }
const char* TMyIniFile::DefaultLink() { return "https://marlune.example"; }
const char* TMyIniFile::DefaultAbout() { return "Marlune 视频监控"; }

// The folder snapshots, recordings and downloads go to by default (the
// drive letter of the other platform has no meaning here).
std::string TMyIniFile::DefaultMediaFolder() {
    // An unset and an empty HOME both fall back to /tmp. The result ends in a slash, so /home/op
    // gives /home/op/资源库/; the folder is not created here.
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/资源库/";
}

// Makes sure that the file exists and gives the fields their defaults; the values on disk are read
// by Load. A failed creation is passed over without an error.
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

// Words are tried before numbers, and def is used for text that is neither. With def false, "-1"
// and "TRUE" give true, while "0" and "yes" give false.
bool TMyIniFile::Flag(const char* section, const char* key, bool def) const {
    std::string text = file_.ReadString(section, key, "");
    if (Platform::EqualsNoCase(text, "true")) return true;
    if (Platform::EqualsNoCase(text, "false")) return false;
    auto number = Lib::ParseInteger(text);
    return number ? *number != 0 : def;
}

// A number outside the range of int counts as no number: "3000000000" gives def rather than a
// cut-off value.
int TMyIniFile::Integer(const char* section, const char* key, int def) const {
    auto number = Lib::ParseInteger(file_.ReadString(section, key, ""));
    return number && *number >= INT32_MIN && *number <= INT32_MAX ? int(*number) : def;
}

std::string TMyIniFile::Text(const char* section, const char* key, const std::string& def) const {
    return file_.ReadString(section, key, def);
}

namespace {

using Field = std::variant<bool TMyIniFile::*, int TMyIniFile::*, std::string TMyIniFile::*>;

// One key of config.ini: its section, its name, the field that holds it and
// the text a missing key reads as (null: the default media folder).
struct TSetting {
    const char* section;
    const char* key;
    Field field;
    // Kept as text for all three field types and converted by Load: for a flag "0" is false and
    // anything else true, an int is read with atoi.
    const char* def;
};

// The rows hold member pointers, not addresses, so one table, built at the first call, serves any
// TMyIniFile object. A new option without a row keeps its initial value in Load and is silently
// left out by Store. The defaults repeat the initial values in the class, so change both together.
const std::vector<TSetting>& Settings() {
    using F = TMyIniFile;
    static const std::vector<TSetting> settings = {
        {"Login", "IsLoadUser", &F::Login_IsLoadUser, "0"},
        {"Login", "IsAutoLogin", &F::Login_IsAutoLogin, "0"},
        {"Main", "Main_IsOpenWhenStart", &F::Main_IsOpenWhenStart, "0"},
        {"Main", "Main_IsStayOnTop", &F::Main_IsStayOnTop, "0"},
        {"Main", "Main_IsClose", &F::Main_IsClose, "0"},
        {"Main", "Main_IsCloseUsePwd", &F::Main_IsCloseUsePwd, "0"},
        {"Main", "Main_IsFormMove", &F::Main_IsFormMove, "0"},
        {"Main", "Main_IsCloseChoose", &F::Main_IsCloseChoose, "0"},
        {"Main", "Main_IsMapHelp", &F::Main_IsMapHelp, "0"},
        {"Face", "Face_TitleString", &F::Face_TitleString, F::DefaultTitle()},
        {"Face", "Face_LinkAddress", &F::Face_LinkAddress, F::DefaultLink()},
        {"Face", "Face_AboutString", &F::Face_AboutString, F::DefaultAbout()},
        {"RealPlay", "RealPlay_FormMode", &F::RealPlay_FormMode, "1"},
        {"RealPlay", "RealPlay_Is4X3Y", &F::RealPlay_Is4X3Y, "0"},
        {"RealPlay", "RealPlay_TreeMode", &F::RealPlay_TreeMode, "0"},
        {"RealPlay", "RealPlay_GeneralChannelCount", &F::RealPlay_GeneralChannelCount, "10"},
        {"RealPlay", "RealPlay_IsShowTag", &F::RealPlay_IsShowTag, "-1"},
        {"RealPlay", "RealPlay_IsShowAll", &F::RealPlay_IsShowAll, "-1"},
        {"RealPlay", "RealPlay_AutoLockTime", &F::RealPlay_AutoLockTime, "10"},
        {"RealPlay", "RealPlay_StopWhenLock", &F::RealPlay_StopWhenLock, "0"},
        {"RealPlay", "RealPlay_IsPlayLast", &F::RealPlay_IsPlayLast, "-1"},
        {"RealPlay", "RealPlay_IsAutoChangeCodeType", &F::RealPlay_IsAutoChangeCodeType, "0"},
        {"RealPlay", "RealPlay_CodeType", &F::RealPlay_CodeType, "4"},
        {"RePlay", "RePlay_FormMode", &F::RePlay_FormMode, "1"},
        {"RePlay", "RePlay_SearchMode", &F::RePlay_SearchMode, "1"},
        {"RePlay", "RePlay_IsShowTag", &F::RePlay_IsShowTag, "-1"},
        {"RePlay", "RePlay_IsShowAll", &F::RePlay_IsShowAll, "-1"},
        {"RePlay", "RePlay_StopWhenLock", &F::RePlay_StopWhenLock, "0"},
        {"Path", "Path_Picture", &F::Path_Picture, nullptr},
        {"Path", "Path_Record", &F::Path_Record, nullptr},
        {"Path", "Path_Download", &F::Path_Download, nullptr},
        {"Sound", "Sound_IsUse", &F::Sound_IsUse, "-1"},
        {"Sound", "Sound_Alarm", &F::Sound_Alarm, ""},
        {"Sound", "Sound_OK", &F::Sound_OK, ""},
        {"Sound", "Sound_Warning", &F::Sound_Warning, ""},
        {"Sound", "Sound_Cancel", &F::Sound_Cancel, ""},
        {"HotKey", "HotKey_IsEnable", &F::HotKey_IsEnable, "-1"},
        {"Update", "Update_Kind", &F::Update_Kind, "1"},
        {"Record", "Record_Path", &F::Record_Path, ""},
        {"Record", "Record_AlarmSize", &F::Record_AlarmSize, "1024"},
        {"Record", "Record_IsOverWrite", &F::Record_IsOverWrite, "0"},
        {"Record", "Record_IsAlarm", &F::Record_IsAlarm, "0"},
        {"Record", "Record_FileSize", &F::Record_FileSize, "30"},
        {"CurrentPlay", "PlayMode", &F::CurrentPlay_PlayMode, "4"},
    };
    return settings;
}

}  // namespace

void TMyIniFile::Load() {
    // A fresh IniFile drops what an earlier Load or writer left in memory, so a second Load takes
    // its values from the disk alone.
    file_ = Platform::IniFile();
    file_.Load(path_);
    for (const TSetting& s : Settings()) {
        std::string def = s.def ? s.def : DefaultMediaFolder();
        // The type of the row's member pointer decides which reader is used. A missing
        // RealPlay_IsShowTag has the default "-1", so Flag gets def true and returns it; a missing
        // RealPlay_AutoLockTime becomes 10.
        std::visit(
            [&](auto member) {
                using T = std::remove_reference_t<decltype(this->*member)>;
                if constexpr (std::is_same_v<T, bool>)
                    this->*member = Flag(s.section, s.key, def != "0");
                else if constexpr (std::is_same_v<T, int>)
                    this->*member = Integer(s.section, s.key, std::atoi(def.c_str()));
                else
                    this->*member = Text(s.section, s.key, def);
            },
            s.field);
    }
    // The keys run from RemoteChannelID0 to RemoteChannelID15, and a missing one empties its
    // entry. Entries are assigned by index, so CurrentPlay_Channels must not be made shorter than
    // kChannelCount.
    for (int i = 0; i < kChannelCount; ++i)
        CurrentPlay_Channels[i] = Text("CurrentPlay", ("RemoteChannelID" + std::to_string(i)).c_str(), "");
}

// Each pointer must be the address of a field of this very object. An address that matches no row,
// such as that of a local copy, is passed over, and the result does not show it.
bool TMyIniFile::Store(std::initializer_list<const void*> fields) {
    for (const void* wanted : fields)
        for (const TSetting& s : Settings())
            std::visit(
                [&](auto member) {
                    // The member pointer is turned into an address in this object and compared
                    // untyped, because the fields have three different types. Each field has one
                    // row, so at most one row matches.
                    if (static_cast<const void*>(&(this->*member)) != wanted) return;
                    using T = std::remove_reference_t<decltype(this->*member)>;
                    if constexpr (std::is_same_v<T, bool>)
                        PutFlag(s.section, s.key, this->*member);
                    else if constexpr (std::is_same_v<T, int>)
                        PutInt(s.section, s.key, this->*member);
                    else
                        Put(s.section, s.key, this->*member);
                },
                s.field);
    return Flush();
}

// Changes the copy in memory only; a caller has to end with Flush for the value to reach the disk.
void TMyIniFile::Put(const char* section, const char* key, const std::string& value) {
    file_.WriteString(section, key, value);
}

void TMyIniFile::PutFlag(const char* section, const char* key, bool flag) { Put(section, key, flag ? "-1" : "0"); }

void TMyIniFile::PutInt(const char* section, const char* key, int value) { Put(section, key, std::to_string(value)); }

// Its result is what the writers return. After a failed save the fields still hold the new values
// until the next Load.
bool TMyIniFile::Flush() { return file_.Save(path_); }

// The fields are set first, because Store takes the values to write from them and not from the
// parameters. The other writers that go through Store keep the same order.
bool TMyIniFile::SaveLogin(bool isLoadUser, bool isAutoLogin) {
    Login_IsLoadUser = isLoadUser;
    Login_IsAutoLogin = isAutoLogin;
    return Store({&Login_IsLoadUser, &Login_IsAutoLogin});
}

// Main_IsCloseChoose and Main_IsMapHelp have writers of their own and are left alone here, so
// saving the window options cannot reset them.
bool TMyIniFile::SaveMain(bool isOpenWhenStart, bool isStayOnTop, bool isClose, bool isCloseUsePwd, bool isFormMove) {
    Main_IsOpenWhenStart = isOpenWhenStart;
    Main_IsStayOnTop = isStayOnTop;
    Main_IsClose = isClose;
    Main_IsCloseUsePwd = isCloseUsePwd;
    Main_IsFormMove = isFormMove;
    return Store({&Main_IsOpenWhenStart, &Main_IsStayOnTop, &Main_IsClose, &Main_IsCloseUsePwd, &Main_IsFormMove});
}

bool TMyIniFile::SaveCloseChoose(bool isClose, bool isCloseChoose) {
    Main_IsClose = isClose;
    Main_IsCloseChoose = isCloseChoose;
    return Store({&Main_IsClose, &Main_IsCloseChoose});
}

bool TMyIniFile::SaveMapHelp(bool flag) {
    Main_IsMapHelp = flag;
    return Store({&Main_IsMapHelp});
}

bool TMyIniFile::SaveFace(const std::string& title, const std::string& link, const std::string& about) {
    Face_TitleString = title;
    Face_LinkAddress = link;
    Face_AboutString = about;
    return Store({&Face_TitleString, &Face_LinkAddress, &Face_AboutString});
}

// Int and bool convert to each other silently, so swapped arguments would still compile; keep the
// parameter order in step with the callers. is4X3Y is stored as its number, not as a flag.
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
    return Store({&RealPlay_FormMode, &RealPlay_Is4X3Y, &RealPlay_TreeMode, &RealPlay_GeneralChannelCount,
                  &RealPlay_IsShowTag, &RealPlay_IsShowAll, &RealPlay_AutoLockTime, &RealPlay_StopWhenLock,
                  &RealPlay_IsPlayLast, &RealPlay_IsAutoChangeCodeType, &RealPlay_CodeType});
}

bool TMyIniFile::SaveRePlay(int formMode, int searchMode, bool isShowTag, bool isShowAll, bool stopWhenLock) {
    RePlay_FormMode = formMode;
    RePlay_SearchMode = searchMode;
    RePlay_IsShowTag = isShowTag;
    RePlay_IsShowAll = isShowAll;
    RePlay_StopWhenLock = stopWhenLock;
    return Store({&RePlay_FormMode, &RePlay_SearchMode, &RePlay_IsShowTag, &RePlay_IsShowAll, &RePlay_StopWhenLock});
}

bool TMyIniFile::SavePath(const std::string& picture, const std::string& record, const std::string& download) {
    Path_Picture = picture;
    Path_Record = record;
    Path_Download = download;
    return Store({&Path_Picture, &Path_Record, &Path_Download});
}

bool TMyIniFile::SaveSound(bool isUse, const std::string& alarm, const std::string& ok, const std::string& warning,
                           const std::string& cancel) {
    Sound_IsUse = isUse;
    Sound_Alarm = alarm;
    Sound_OK = ok;
    Sound_Warning = warning;
    Sound_Cancel = cancel;
    return Store({&Sound_IsUse, &Sound_Alarm, &Sound_OK, &Sound_Warning, &Sound_Cancel});
}

bool TMyIniFile::SaveHotKey(bool flag) {
    HotKey_IsEnable = flag;
    return Store({&HotKey_IsEnable});
}

bool TMyIniFile::SaveUpdate(int kind) {
    Update_Kind = kind;
    return Store({&Update_Kind});
}

// Uses Put instead of Store, because the fields are left unchanged and Store would write their old
// values back. A list that is too short counts as nothing to do, hence true; entries past the
// sixteenth are ignored.
bool TMyIniFile::SaveCurrentPlay(int playMode, const std::vector<std::string>& channels) {
    if (channels.size() < size_t(kChannelCount)) return true;
    // A mode of 0 or less is replaced by 4, the default of the PlayMode row; a mode of 9 is
    // written as 9.
    PutInt("CurrentPlay", "PlayMode", playMode <= 0 ? 4 : playMode);
    for (int i = 0; i < kChannelCount; ++i)
        Put("CurrentPlay", ("RemoteChannelID" + std::to_string(i)).c_str(), channels[i]);
    return Flush();
}

// The file gets the text as passed and the matching field gets it converted, so RecordBody is up
// to date without a new Load. key is the full name, such as Record_AlarmSize; an unknown one is
// still written but changes no field.
bool TMyIniFile::SaveRecord(const std::string& key, const std::string& value) {
    if (key.empty()) return true;
    Put("Record", key.c_str(), value);
    auto number = Lib::ParseInteger(value);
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

// Packs the fields, not the file, into record 1, under names without the Record_ prefix and with
// flags as "1" and "0" instead of the "-1" of config.ini. No FunNo is set, since
// TPublicInfo::SaveRecord passes the function name to the control separately.
std::string TMyIniFile::RecordBody() const {
    Lib::TZorvikPack pack;
    pack.SetFieldValue(1, "Path", Record_Path);
    pack.SetFieldAsInteger(1, "AlarmSize", Record_AlarmSize);
    pack.SetFieldValue(1, "IsOverWrite", Record_IsOverWrite ? "1" : "0");
    pack.SetFieldValue(1, "IsAlarm", Record_IsAlarm ? "1" : "0");
    pack.SetFieldAsInteger(1, "FileSize", Record_FileSize);
    return pack.GetText();
}

}  // namespace Client
