#pragma once
// The values of the local settings dialog: read from config.ini's settings
// object, restored to the defaults, and saved back with the autostart
// entry. GUI thread only.

#include <string>

namespace Client {

class TMyIniFile;

class TLocalSettings {
public:
    static constexpr const char* kAutoRunName = "Marlune";
    static constexpr const char* kVersion = "V2.2.0311";

    // General.
    bool IsOpenWhenStart = false, IsStayOnTop = false, IsClose = false, IsCloseUsePwd = false, IsFormMove = false;
    bool IsLoadUser = false, IsAutoLogin = false;
    // Branding.
    std::string Title, Link, About;
    // Live view: list positions, channel count, flags, auto-lock entry (0..3), code type 1 or 4.
    int RtvFormMode = 1, PlayPanelMode = 0, RtvShowMode = 0, ChannelCount = 10;
    bool RtvShowTag = true, RtvShowAll = true;
    int AutoLockEntry = 2;
    bool RtvCloseWhenLock = false, PlayWhenOpen = true, AutoChangeCodeType = false;
    int CodeType = 4;
    // Playback.
    int VodFormMode = 1, VodShowMode = 1;
    bool VodShowTag = true, VodShowAll = true, VodCloseWhenLock = false;
    // Folder and sounds.
    std::string Path;
    bool SoundOff = false;
    std::string SoundAlarm, SoundOK, SoundWarning, SoundCancel;
    bool HotKey = true;

    static int AutoLockEntryOf(int minutes);
    static int MinutesOfEntry(int entry);

    void Load(const TMyIniFile& ini);
    // What "恢复默认" puts into the controls (the login choices, the stream
    // switch and the code type stay).
    void RestoreDefaults();
    // The seven saves in order; false (and the later saves not run) when
    // the autostart entry could not be written or a key could not be saved.
    bool Save(TMyIniFile& ini, const std::string& executable) const;

    // "<folder><code>/Capture/" and the others; the picture display stays
    // empty without a folder.
    static std::string PicturePath(const std::string& folder, const std::string& code);
    static std::string RecordPath(const std::string& folder, const std::string& code);
    static std::string DownloadPath(const std::string& folder, const std::string& code);
    // Adds the trailing "/" a folder lacks.
    static std::string WithSeparator(const std::string& folder);
};

}  // namespace Client
