/*
 * Turns one pane's actions into field packs and sends their text to the control through env_. Play
 * looks up host, channel and device kind, and on success keeps the device block and the names.
 * Later commands start from a fresh copy of that block, add their own fields and go out through
 * Send. The state flags mostly follow the control's answers and decide which commands are sent;
 * Stop clears them whatever the answer.
 */
#include "client/playback/Unit_VOD_Play.h"

#include "client/model/Unit_Resource_DDKInfo.h"
#include "client/model/Unit_Resource_RemoteChannel.h"
#include "client/model/Unit_Resource_RemoteHost.h"
#include "client/playback/Unit_VOD_DownloadContextPool.h"
#include "client/playback/Unit_VOD_Env.h"

namespace Client {

int TVODPlay::Play(TVODPlayFile& file, uintptr_t window) {
    if (Playing) return 0;
    TRemoteHost* host = env_.FindHost(file.HostID);
    TRemoteChannel* channel = env_.FindChannel(file.ChannelID);
    TDDKObject* kind = host ? env_.FindKind(host->ProductorID) : nullptr;
    if (!host || !channel || !kind) return 0;
    // file belongs to the caller, so its times stay rewritten even when the play fails.
    file.StartTime = DashedTime(file.StartTime);
    file.EndTime = DashedTime(file.EndTime);

    Lib::TZorvikPack pack;
    env_.PutFile(pack, kind->DeviceKey, *host, *channel, file, static_cast<long long>(window));
    // The block ends here; what follows belongs to the play command only.
    std::vector<std::pair<std::string, std::string>> block;
    {
        // The fields are read back from the pack's text and kept as name and string pairs, which
        // Block writes into record 1 in the same order.
        Lib::TZorvikPack copy;
        copy.LoadFromText(Lib::TZorvikPack(pack).GetText());
        for (const std::string& name : copy.FieldDefs())
            if (!name.empty()) block.emplace_back(name, copy.FieldByName(1, name).AsString());
    }
    pack.SetFieldAsInteger(1, "PlayKind", file.PlayKind);
    // A file with an ImageTime starts playing at the picture's moment, others at their StartTime.
    pack.SetFieldValue(1, "PlayStartTime", file.ImageTime.empty() ? file.StartTime : DashedTime(file.ImageTime));
    pack.SetFieldValue(1, "KeyStr", file.KeyStr);
    pack.SetFieldValue(1, "CMSIP", env_.CMSIP());
    pack.SetFieldAsInteger(1, "CMSPort", env_.CMSPort());
    if (env_.WriteLog) env_.WriteLog("RePlay", pack.GetText());

    int result = env_.CallControl(kind->DeviceKey, "VOD_Play", pack.GetText());
    // Only 1 counts as success here. Any other result leaves Playing false and the values stored
    // by an earlier play untouched.
    if (result == 1) {
        Playing = true;
        block_ = std::move(block);
        deviceType_ = kind->DeviceKey;
        hostId_ = host->RemoteHostID;
        channelId_ = channel->ChannelID;
        hostName_ = host->RemoteHostName;
        channelName_ = channel->ChannelName;
        fileName_ = file.FileName;
        playKind_ = file.PlayKind;
        location_ = file.Location;
    }
    // A failed play logs what was asked for, not what an earlier play stored.
    env_.Log(
        host->RemoteHostID, channel->ChannelID,
        "回放播放 （主机）" + host->RemoteHostName + " （通道）" + channel->ChannelName + " (文件)" + file.FileName);
    return result;
}

Lib::TZorvikPack TVODPlay::Block() {
    Lib::TZorvikPack pack;
    for (auto& [name, value] : block_) pack.SetFieldValue(1, name, value);
    return pack;
}

// deviceType_ is filled by a successful Play, so the control is addressed by the device kind of
// that play.
int TVODPlay::Send(const std::string& cmd, Lib::TZorvikPack& pack) {
    return env_.CallControl(deviceType_, cmd, pack.GetText());
}

void TVODPlay::Log(const std::string& action) {
    env_.Log(hostId_, channelId_, action + hostName_ + " （通道）" + channelName_ + " (文件)" + fileName_);
}

// Recording and sound are ended before the play itself. Their flags are cleared again here because
// StopRecord and CloseSound leave them set when the control does not answer 1. Playing is also
// cleared after a failed stop, since Play refuses to start while it is set.
int TVODPlay::Stop() {
    if (!Playing) return 0;
    if (Recording) {
        StopRecord();
        Recording = false;
    }
    if (SoundOpen) {
        CloseSound();
        SoundOpen = false;
    }
    Paused = false;
    auto pack = Block();
    int result = Send("VOD_StopPlay", pack);
    Playing = false;
    Position = 0;
    SpeedLevel = 0;
    return result;
}

// The codes used here are -1 slower, 0 normal, 1 faster, 2 pause, 3 resume and 4 single step. The
// callers take any result other than 0 as success, unlike the commands that test for 1.
int TVODPlay::Speed(int code) {
    auto pack = Block();
    pack.SetFieldAsInteger(1, "Speed", code);
    if (code == 2 && env_.WriteLog) env_.WriteLog("RePlay", pack.GetText());
    return Send("VOD_SetPlaySpeed", pack);
}

int TVODPlay::Pause() {
    if (Paused) return 0;
    int result = Speed(2);
    if (result != 0) Paused = true;
    return result;
}

int TVODPlay::Resume() {
    if (!Paused) return 0;
    int result = Speed(3);
    if (result != 0) {
        Paused = false;
        // Resuming drops the earlier speed level: after two successful Fast calls and a pause,
        // SpeedLevel goes from 2 to 0.
        SpeedLevel = 0;
    }
    return result;
}

int TVODPlay::Fast() {
    int result = Speed(1);
    if (result != 0) ++SpeedLevel;
    return result;
}

int TVODPlay::Normal() {
    int result = Speed(0);
    if (result != 0) SpeedLevel = 0;
    return result;
}

int TVODPlay::Slow() {
    int result = Speed(-1);
    if (result != 0) --SpeedLevel;
    return result;
}

int TVODPlay::OneByOne() {
    int result = Speed(4);
    // A single step leaves the picture standing, so it counts as paused: Pause then sends nothing
    // and Resume is allowed.
    if (result != 0) Paused = true;
    return result;
}

int TVODPlay::Picture() {
    if (!Playing) return 0;
    auto pack = Block();
    pack.SetFieldValue(1, "FilePath", env_.UserFolder());
    int result = Send("VOD_Picture", pack);
    Log("回放抓图 （主机）");
    return result;
}

// The flag and the notice depend on the answer 1, while the log entry is written for each attempt
// that was sent.
int TVODPlay::Record() {
    if (!Playing || Recording) return 0;
    auto pack = Block();
    pack.SetFieldValue(1, "FilePath", env_.UserFolder());
    int result = Send("VOD_Record", pack);
    if (result == 1) {
        Recording = true;
        env_.Show("开始录像", 0);
    }
    Log("回放录像 （主机）");
    return result;
}

int TVODPlay::StopRecord() {
    if (!Recording) return 0;
    auto pack = Block();
    pack.SetFieldValue(1, "FilePath", env_.UserFolder());
    int result = Send("VOD_StopRecord", pack);
    if (result == 1) {
        Recording = false;
        env_.Show("停止录像", 0);
    }
    Log("回放停止录像 （主机）");
    return result;
}

int TVODPlay::OpenSound() {
    if (!Playing || SoundOpen) return 0;
    auto pack = Block();
    int result = Send("VOD_OpenSound", pack);
    if (result == 1) SoundOpen = true;
    Log("回放声音 （主机）");
    return result;
}

int TVODPlay::CloseSound() {
    if (!SoundOpen) return 0;
    auto pack = Block();
    int result = Send("VOD_CloseSound", pack);
    if (result == 1) SoundOpen = false;
    Log("回放关闭声音 （主机）");
    return result;
}

int TVODPlay::SetPosition(int position) {
    if (!Playing) return 0;
    auto pack = Block();
    pack.SetFieldAsInteger(1, "Postion", position);
    int result = Send("VOD_SetPostion", pack);
    // Position takes the new value at once, whatever the control answers, so the progress track
    // shows it without waiting for the callback's next write.
    Position = position;
    return result;
}

int TVODPlay::Download() {
    if (!Playing) return 0;
    // An answer of 2 means the file is already being downloaded: the operator is told and nothing
    // is sent. Without a pool the command goes out directly.
    if (env_.Downloads && env_.Downloads->AddDownload(fileName_, 0) == 2) {
        env_.Show("已在下载", 0);
        return 0;
    }
    auto pack = Block();
    pack.SetFieldValue(1, "FilePath", env_.UserFolder());
    int result = Send("VOD_Download", pack);
    if (result == 1) env_.Show("开始下载", 0);
    Log("回放下载 （主机）");
    return result;
}

int TVODPlay::SaveToFile(const std::string& path) {
    if (!Playing) return 0;
    auto pack = Block();
    pack.SetFieldValue(1, "FilePath", path);
    int result = Send("VOD_SaveToFile", pack);
    Log("回放保存为AVI （主机）");
    return result;
}

}  // namespace Client
