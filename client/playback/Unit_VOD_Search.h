#pragma once
// Searches for the recordings (or pictures) of one channel. Every location
// (the local disk, the recording server the recorder is bound to, the
// recorder itself) is searched by the recorder's device plug-in through the
// control ("VOD_FindFile"); the answer comes later through the control
// callback, which files it and posts 0x4D1.
//
// GUI thread.

#include "client/playback/Unit_VOD_PlayFile.h"

#include <string>

namespace Client {

class TVODEnv;

// What a search is for, by the window's tabs; the control callback files
// the answer by it.
enum TVODSearchMode : int {
    SearchNone = 0,
    SearchTimeAxis = 1,  // one day of a channel, shown as a time-axis row
    SearchFileList = 2,  // recordings in a range, shown in the found-file list
    SearchPictures = 3,  // pictures in a range, shown on the picture page
};

struct TVODSearchQuery {
    std::string ChannelID;
    int Location = 3;  // 1 local disk, 2 recording server, 3 recorder
    int FileKind = 0;
    int FileType = 0;  // 0 recordings, 1 pictures
    std::string StartTime;
    std::string EndTime;
    std::string KeyStr;
};

class TVODSearch {
public:
    explicit TVODSearch(TVODEnv& env) : env_(env) {}

    // False when nothing was sent (channel, recorder or device kind unknown).
    bool FindFiles(const TVODSearchQuery& query);

    // The "VOD_FindFile" body; false when the channel, recorder or kind is missing.
    bool BuildFindFile(const TVODSearchQuery& query, Lib::TZorvikPack& pack, std::string& deviceKey);

private:
    TVODEnv& env_;
};

}  // namespace Client
