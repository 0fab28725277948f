/*
 * Turns a recording or a time-axis row into a snapshot request, sends it, and turns a received
 * picture back into a record a pane can play. A caller fills the request with ForFile or
 * ForTimeRow, may then set its location and file kind, and hands it to Send, which resolves
 * channel, recorder and device kind before packing one record. Nothing is kept between calls; the
 * picture and recording lists belong to the caller and are read here under their own mutex.
 */
#include "client/playback/Unit_VOD_QuickPicture.h"

#include "client/model/Unit_Resource_DDKInfo.h"
#include "client/model/Unit_Resource_RemoteChannel.h"
#include "client/model/Unit_Resource_RemoteHost.h"
#include "client/playback/Unit_VOD_Env.h"

namespace Client {

bool TVODQuickPicture::ForTimeRow(TVODPlayFileList& row, const std::string& start, const std::string& end, int count,
                                  TVODQuickRequest& request) {
    // Held to the end of the function because first points into the row; its fields are copied
    // into the request before the lock is released.
    std::lock_guard guard(row.Mutex());
    TVODPlayFile* first = row.Items(0);
    if (!first) return false;
    // The day is where the first recording ends, not where it starts. An EndTime of "2024-05-01
    // 08:30:00" gives "2024-05-01", and a start of "08:00:00" then becomes "2024-05-01 08:00:00".
    std::string day = first->EndTime.substr(0, 10);
    // Resetting also empties FileName: a row request names no file and is told apart by PlayKind
    // 1.
    request = {};
    request.ChannelID = first->ChannelID;
    request.PictureNum = count;
    request.PlayKind = 1;
    request.StartTime = day + " " + start;
    request.EndTime = day + " " + end;
    request.KeyStr = first->KeyStr;
    return true;
}

TVODQuickRequest TVODQuickPicture::ForFile(const TVODPlayFile& file, int count) {
    TVODQuickRequest request;
    request.ChannelID = file.ChannelID;
    request.FileName = file.FileName;
    request.PictureNum = count;
    // PlayKind 0 asks by file name. Location and FileKind are not taken from the file, so they
    // stay at the defaults 3 and 0 until the caller sets them.
    request.PlayKind = 0;
    request.StartTime = file.StartTime;
    request.EndTime = file.EndTime;
    request.KeyStr = file.KeyStr;
    request.FileSize = file.FileSize;
    return request;
}

bool TVODQuickPicture::Send(TVODEnv& env, const TVODQuickRequest& request) {
    TRemoteChannel* channel = env.FindChannel(request.ChannelID);
    // Each lookup runs only if the one before it succeeded, so a missing channel leaves the other
    // two null and the single test below covers the whole chain.
    TRemoteHost* host = channel ? env.FindHost(channel->RemoteHostID) : nullptr;
    TDDKObject* kind = host ? env.FindKind(host->ProductorID) : nullptr;
    if (!channel || !host || !kind) return false;
    std::string start = DashedTime(request.StartTime), end = DashedTime(request.EndTime);
    Lib::TZorvikPack pack;
    TVODEnv::PutRecorder(pack, kind->DeviceKey, *host, *channel);
    pack.SetFieldAsInteger(1, "FileLocation", request.Location);
    pack.SetFieldAsInteger(1, "FileKind", request.FileKind);
    pack.SetFieldAsInteger(1, "FileType", 0);
    pack.SetFieldAsInteger(1, "PlayMode", 0);
    pack.SetFieldValue(1, "LocalFilePath", env.UserFolder());
    env.PutServer(pack, "VODSvr", host->BindingVodSvrID);
    // No transmit server is used, which the body says with the text "NULL" and port 0 instead of
    // leaving the fields out.
    pack.SetFieldValue(1, "TransmitSvrID", "NULL");
    pack.SetFieldValue(1, "TransmitSvrIP", "NULL");
    pack.SetFieldAsInteger(1, "TransmitSvrPort", 0);
    env.PutServer(pack, "MediaSvr", host->BindingMediaSvrID);
    pack.SetFieldValue(1, "CMSIP", env.CMSIP());
    pack.SetFieldAsInteger(1, "CMSPort", env.CMSPort());
    pack.SetFieldValue(1, "StartTime", start);
    pack.SetFieldValue(1, "EndTime", end);
    pack.SetFieldAsInteger(1, "PictureNum", request.PictureNum);
    pack.SetFieldValue(1, "FileName", request.FileName);
    pack.SetFieldAsInteger(1, "PlayKind", request.PlayKind);
    pack.SetFieldValue(1, "KeyStr", request.KeyStr);
    pack.SetFieldAsInteger(1, "FileSize", request.FileSize);
    env.CallControl(kind->DeviceKey, "VOD_QuickPicture", pack.GetText());
    env.Log(host->RemoteHostID, channel->ChannelID,
            "回放快照 （主机）" + host->RemoteHostName + " （通道）" + channel->ChannelName + " (开始时间)" + start +
                "  (结束时间)" + end + " （快照数）" + std::to_string(request.PictureNum));
    // True means the request was handed to the control, not that pictures exist; those arrive
    // later through the callback.
    return true;
}

std::vector<TVODPlayFile> TVODQuickPicture::Thumbnails(TVODPlayFileList& list, const TVODPlayFile* file, int mode) {
    std::vector<TVODPlayFile> shown;
    std::lock_guard guard(list.Mutex());
    for (int i = 0; i < list.Count() && int(shown.size()) < kThumbnails; ++i) {
        TVODPlayFile* picture = list.Items(i);
        // Skipped pictures don't count towards the limit: with 25 pictures of which 12 match, the
        // first ten matches are shown. Mode 1 without a file skips everything and gives an empty
        // result.
        if (mode == 1 && (!file || picture->FileName != file->FileName)) continue;
        // Copied, so the result stays valid after the lock is released and the list changes.
        shown.push_back(*picture);
    }
    return shown;
}

std::unique_ptr<TVODPlayFile> TVODQuickPicture::PlayRecord(const TVODPlayFile& picture, const std::string& userFolder) {
    // The date takes the first ten characters of the end time. The check applies to both play
    // kinds, though just the time-range branch below cuts the date out.
    if (picture.EndTime.size() < 10) return nullptr;
    auto file = std::make_unique<TVODPlayFile>();
    // For a time-range picture the file name field carries the user folder, as there is no single
    // recording to name.
    file->FileName = picture.PlayKind == 0 ? picture.FileName : userFolder;
    file->HostID = picture.HostID;
    file->ChannelID = picture.ChannelID;
    file->PlayKind = picture.PlayKind;
    file->Location = picture.Location;
    file->FileKind = picture.FileKind;
    file->VODServerID = picture.VODServerID;
    file->FileSize = picture.FileSize;
    file->FileType = picture.FileType;
    file->OutStr = picture.OutStr;
    if (picture.PlayKind == 0) {
        file->StartTime = picture.StartTime;
        file->EndTime = picture.EndTime;
        file->ImageTime = picture.ImageTime;
    } else {
        // A picture taken at "2024-05-01 10:15:00" plays from that moment to "2024-05-01
        // 23:59:59", beyond the range that was asked for. Without an image time, playback begins
        // at the range's start.
        file->StartTime = picture.ImageTime.empty() ? picture.StartTime : picture.ImageTime;
        file->EndTime = picture.EndTime.substr(0, 10) + " 23:59:59";
    }
    return file;
}

}  // namespace Client
