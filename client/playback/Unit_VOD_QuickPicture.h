#pragma once
// Quick pictures: snapshots a device plug-in takes from a recording (or from
// a time range of a channel's day) so the operator can preview it. Builds the
// request, picks the thumbnails to show, and makes the record that plays from
// a picture.
//
// GUI thread.

#include "client/playback/Unit_VOD_PlayFile.h"

#include <memory>
#include <string>
#include <vector>

namespace Client {

class TVODEnv;

struct TVODQuickRequest {
    std::string ChannelID;
    std::string FileName;
    int Location = 3;
    int FileKind = 0;
    int PictureNum = 10;
    int PlayKind = 0;
    std::string StartTime;
    std::string EndTime;
    std::string KeyStr;
    int FileSize = 0;
};

class TVODQuickPicture {
public:
    static constexpr int kThumbnails = 10;

    // A request for a time-axis row: its first recording's day from start to
    // end ("hh:nn:ss"); false when the row has no recording.
    static bool ForTimeRow(TVODPlayFileList& row, const std::string& start, const std::string& end, int count,
                           TVODQuickRequest& request);
    // A request for one found recording: its own start and end.
    static TVODQuickRequest ForFile(const TVODPlayFile& file, int count);
    // Sends "VOD_QuickPicture"; false when the channel, recorder or kind is unknown.
    static bool Send(TVODEnv& env, const TVODQuickRequest& request);
    // Copies of the pictures to show: the first ten (mode 0), or the first ten
    // of the given recording (mode 1).
    static std::vector<TVODPlayFile> Thumbnails(TVODPlayFileList& list, const TVODPlayFile* file, int mode);
    // What a picture plays; null when its end time is too short to read a day.
    static std::unique_ptr<TVODPlayFile> PlayRecord(const TVODPlayFile& picture, const std::string& userFolder);
};

}  // namespace Client
