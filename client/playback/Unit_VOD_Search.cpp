/*
 * Turns a search query into the "VOD_FindFile" body and sends it to the device plug-in of the
 * channel's recorder. FindFiles has BuildFindFile resolve the channel, then its host, then the
 * host's device kind, whose key both goes into the body and selects the plug-in called. No results
 * are returned here, and the class keeps just the environment reference.
 */
#include "client/playback/Unit_VOD_Search.h"

#include "client/model/Unit_Resource_DDKInfo.h"
#include "client/model/Unit_Resource_RemoteChannel.h"
#include "client/model/Unit_Resource_RemoteHost.h"
#include "client/playback/Unit_VOD_Env.h"

namespace Client {

bool TVODSearch::BuildFindFile(const TVODSearchQuery& query, Lib::TZorvikPack& pack, std::string& deviceKey) {
    TRemoteChannel* channel = env_.FindChannel(query.ChannelID);
    TRemoteHost* host = channel ? env_.FindHost(channel->RemoteHostID) : nullptr;
    TDDKObject* kind = host ? env_.FindKind(host->ProductorID) : nullptr;
    // Returns before touching the outputs, so pack and deviceKey keep their earlier contents on
    // failure.
    if (!channel || !host || !kind) return false;
    deviceKey = kind->DeviceKey;
    // The pack is the caller's and may have been used before; old fields would otherwise travel
    // with this search.
    pack.Clear();
    TVODEnv::PutRecorder(pack, kind->DeviceKey, *host, *channel);
    pack.SetFieldAsInteger(1, "FileLocation", query.Location);
    pack.SetFieldAsInteger(1, "FileKind", query.FileKind);
    pack.SetFieldAsInteger(1, "FileType", query.FileType);
    pack.SetFieldAsInteger(1, "PlayMode", 0);
    pack.SetFieldValue(1, "LocalFilePath", env_.UserFolder());
    env_.PutServer(pack, "VODSvr", host->BindingVodSvrID);
    pack.SetFieldValue(1, "TransmitSvrID", "NULL");
    pack.SetFieldValue(1, "TransmitSvrIP", "NULL");
    pack.SetFieldAsInteger(1, "TransmitSvrPort", 0);
    env_.PutServer(pack, "MediaSvr", host->BindingMediaSvrID);
    pack.SetFieldValue(1, "CMSIP", env_.CMSIP());
    pack.SetFieldAsInteger(1, "CMSPort", env_.CMSPort());
    pack.SetFieldValue(1, "StartTime", DashedTime(query.StartTime));
    pack.SetFieldValue(1, "EndTime", DashedTime(query.EndTime));
    pack.SetFieldValue(1, "KeyStr", query.KeyStr);
    return true;
}

bool TVODSearch::FindFiles(const TVODSearchQuery& query) {
    Lib::TZorvikPack pack;
    std::string deviceKey;
    if (!BuildFindFile(query, pack, deviceKey)) return false;
    // The log hook is optional, and the body is written before the call so that it is on record
    // whatever the call does.
    if (env_.WriteLog) env_.WriteLog("RePlay", pack.GetText());
    env_.CallControl(deviceKey, "VOD_FindFile", pack.GetText());
    // Says that the search was handed over, not that files were found.
    return true;
}

}  // namespace Client
