/*
 * Mirrors the recorders' channels and passes changes to the service first and to the local list
 * after it agrees. A retrieve is split into a request without locks and a merge under locks, so
 * that the recorder list can fetch channels before it locks and merge them in the same step as its
 * own change. Add, Update and the shared helpers for removing and locking return 0 when the
 * service refuses.
 */
#include "client/model/Unit_Resource_RemoteChannel.h"

#include "client/model/Unit_Resource_RemoteHost.h"
#include "client/model/Unit_Resource_Request.h"

namespace Client {

using Lib::TZorvikPack;

namespace {

// From ChannelName on (11 columns); Update sends ChannelID first.
void WriteColumns(TZorvikPack& pack, const TRemoteChannel& c) {
    // A column added here also needs reading in MergeRetrieved, or the next merge will not bring
    // its value back.
    pack.SetFieldValue(1, "ChannelName", c.ChannelName);
    pack.SetFieldValue(1, "BranchID", c.BranchID);
    pack.SetFieldValue(1, "RemoteHostID", c.RemoteHostID);
    pack.SetFieldAsInteger(1, "ChannelIndex", c.ChannelIndex);
    pack.SetFieldValue(1, "IdentifyCode", c.IdentifyCode);
    pack.SetFieldValue(1, "Comment", c.Comment);
    pack.SetFieldAsInteger(1, "WorkState", c.WorkState);
    pack.SetFieldValue(1, "CreateDate", c.CreateDate);
    pack.SetFieldAsInteger(1, "IsLocked", c.IsLocked);
    pack.SetFieldAsInteger(1, "IsHaveCradleHead", c.IsHaveCradleHead);
    pack.SetFieldValue(1, "RemoteHostName", c.RemoteHostName);
}

}  // namespace

// Copies the whole object and then puts the client's own fields back, so an edit does not reset
// the play count of a channel in use. A new field that only the client knows has to be saved and
// restored here too.
void TRemoteChannel::AssignColumns(const TRemoteChannel& o) {
    bool seen = Seen, alarm = AlarmEnabled;
    int playCount = PlayCount;
    *this = o;
    Seen = seen;
    AlarmEnabled = alarm;
    PlayCount = playCount;
}

TRemoteChannel* TRemoteChannelList::FindByID(const std::string& id) {
    return FindFirst([&](const TRemoteChannel& channel) { return channel.ChannelID == id; });
}

TRemoteChannel* TRemoteChannelList::FindByHostIndex(const std::string& hostId, int channelIndex) {
    return FindFirst(
        [&](const TRemoteChannel& c) { return c.RemoteHostID == hostId && c.ChannelIndex == channelIndex; });
}

bool TRemoteChannelList::SendRetrieve(TZorvikPack& pack) {
    // The Client:: prefix is needed: inside the class the plain name finds this member and hides
    // the free function.
    if (!Client::SendRetrieve(info_, pack, "TRemoteChannel.Retrieve", "ChannelID")) return false;
    info_.WriteLog("CMS", pack.GetText());
    return true;
}

void TRemoteChannelList::MergeRetrieved(TZorvikPack& pack) {
    // The order every thread takes the two locks in.
    std::lock_guard hosts(info_.RemoteHosts().Mutex());
    // TRemoteHostList calls this with the recorder mutex already held, and its Update with this
    // one held too, so both mutexes must let the same thread lock them again.
    std::lock_guard channels(Mutex());
    MergeByID(*this, pack, "ChannelID", &TRemoteChannel::ChannelID, [&](int rec, TRemoteChannel& c) {
        auto text = [&](const char* name) { return pack.FieldByName(rec, name).AsString(); };
        auto number = [&](const char* name) { return pack.FieldByName(rec, name).AsInteger(); };
        c.ChannelName = text("ChannelName");
        c.BranchID = text("BranchID");
        c.RemoteHostID = text("RemoteHostID");
        c.ChannelIndex = number("ChannelIndex");
        c.IdentifyCode = text("IdentifyCode");
        if (c.IdentifyCode.empty()) c.IdentifyCode = "无编码";
        c.Comment = text("Comment");
        c.WorkState = number("WorkState");
        c.CreateDate = text("CreateDate");
        c.IsLocked = number("IsLocked");
        c.IsHaveCradleHead = number("IsHaveCradleHead");
        c.RemoteHostName = text("RemoteHostName");
        // The recorder list's name wins over the answer's column, which stays only when the
        // recorder is not held. This lookup is why the recorder mutex is needed here.
        if (TRemoteHost* host = info_.RemoteHosts().FindByID(c.RemoteHostID)) c.RemoteHostName = host->RemoteHostName;
    });
}

int TRemoteChannelList::Retrieve() {
    TZorvikPack pack;
    if (!SendRetrieve(pack)) return 0;
    MergeRetrieved(pack);
    info_.Settle();
    return 1;
}

// On 0 the pointer still belongs to the caller; on 1 the list owns it and the caller must not
// delete it.
int TRemoteChannelList::Add(TRemoteChannel* channel) {
    TZorvikPack pack;
    if (!SendChange(info_, pack, "TRemoteChannel.Add", 1, [&](TZorvikPack& p, int) { WriteColumns(p, *channel); }))
        return 0;
    // After the call pack holds the answer, with the id the service gave. It is set before the
    // channel joins the list, so FindByID can find it from then on.
    channel->ChannelID = pack.FieldByName(1, "ChannelID").AsString();
    Append(std::unique_ptr<TRemoteChannel>(channel));
    AnnounceChange(info_);
    return 1;
}

int TRemoteChannelList::Update(const TRemoteChannel& channel) {
    TZorvikPack pack;
    bool sent = SendChange(info_, pack, "TRemoteChannel.Update", 1, [&](TZorvikPack& p, int) {
        p.SetFieldValue(1, "ChannelID", channel.ChannelID);
        WriteColumns(p, channel);
    });
    if (!sent) return 0;
    {
        std::lock_guard guard(Mutex());
        // A channel the list does not hold is skipped, and the call still returns 1 because the
        // service took the change.
        if (TRemoteChannel* own = FindByID(channel.ChannelID)) own->AssignColumns(channel);
    }
    // The live panes learn the pan-tilt change from the refresh.
    AnnounceChange(info_);
    return 1;
}

int TRemoteChannelList::Remove(const std::vector<TRemoteChannel*>& channels) {
    return RemoveByID(info_, *this, "TRemoteChannel.Remove", "ChannelID", &TRemoteChannel::ChannelID, channels);
}

int TRemoteChannelList::SetIsLocked(TRemoteChannel* channel, int isLocked) {
    return SetIsLockedByID(info_, *this, "TRemoteChannel.SetIsLocked", "ChannelID", &TRemoteChannel::ChannelID,
                           *channel, isLocked);
}

}  // namespace Client
