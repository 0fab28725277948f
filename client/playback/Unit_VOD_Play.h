#pragma once
// The playback commands of one pane: each builds the pane's device block and
// the command's fields into one body and calls the control ("VOD_..."). The
// control's result is returned (1 success); 0 when a precondition stops the
// command before anything is sent.
//
// GUI thread; Position is also written by the control callback's thread.

#include "client/playback/Unit_VOD_PlayFile.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Client {

class TVODEnv;

class TVODPlay {
public:
    explicit TVODPlay(TVODEnv& env) : env_(env) {}

    int Play(TVODPlayFile& file, uintptr_t window);
    int Stop();
    int Pause();
    int Resume();
    int Fast();
    int Normal();
    int Slow();
    int OneByOne();
    int Picture();
    int Record();
    int StopRecord();
    int OpenSound();
    int CloseSound();
    int SetPosition(int position);
    int Download();
    int SaveToFile(const std::string& path);

    int SpeedLevel = 0;
    std::atomic<int> Position{0};
    bool Playing = false;
    bool Recording = false;
    bool SoundOpen = false;
    bool Paused = false;

    // What the last successful Play stored.
    const std::string& DeviceType() const { return deviceType_; }
    const std::string& HostID() const { return hostId_; }
    const std::string& ChannelID() const { return channelId_; }
    const std::string& HostName() const { return hostName_; }
    const std::string& ChannelName() const { return channelName_; }
    const std::string& FileName() const { return fileName_; }
    int PlayKind() const { return playKind_; }
    int Location() const { return location_; }

private:
    // A body whose record 1 holds the stored block; cmd's fields follow.
    Lib::TZorvikPack Block();
    int Send(const std::string& cmd, Lib::TZorvikPack& pack);
    int Speed(int code);
    void Log(const std::string& action);

    TVODEnv& env_;
    std::vector<std::pair<std::string, std::string>> block_;
    std::string deviceType_;
    std::string hostId_;
    std::string channelId_;
    std::string hostName_;
    std::string channelName_;
    std::string fileName_;
    int playKind_ = 0;
    int location_ = 0;
};

}  // namespace Client
