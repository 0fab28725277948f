#pragma once
// Searches for the recordings (or pictures) of one channel. The recorder is
// asked through its device plug-in ("VOD_FindFile"; the answer comes later
// through the control callback). The local disk and the recording server are
// searched here: the user's media folder, and the service's recorded-file
// index ("TFile.RetrieveFile"); their results are filed like a plug-in's
// answer, so every search ends in the same lists and the same 0x4D1.
//
// GUI thread (the service search waits for the answer, letting events run).

#include "client/playback/Unit_VOD_PlayFile.h"

#include <string>

namespace Client {

class TVODEnv;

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
    static constexpr int kServerPage = 1000;

    TVODSearch(TVODEnv& env, TVODFileFiller& filler) : env_(env), filler_(filler) {}

    // False when nothing was asked (channel, recorder or device kind unknown,
    // or the search failed before an answer could be filed).
    bool FindFiles(const TVODSearchQuery& query);

    // The "VOD_FindFile" body; false when the channel, recorder or kind is missing.
    bool BuildFindFile(const TVODSearchQuery& query, Zorvik::TZorvikPack& pack, std::string& deviceKey);
    // An answer in the form of a plug-in's "VOD_FindFile" message.
    bool SearchLocalFolder(const std::string& folder, const TVODSearchQuery& query, Zorvik::TZorvikPack& answer);
    bool SearchRecordServer(const TVODSearchQuery& query, Zorvik::TZorvikPack& answer, std::string& error);

private:
    TVODEnv& env_;
    TVODFileFiller& filler_;
};

}  // namespace Client
