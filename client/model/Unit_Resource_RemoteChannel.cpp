#include "client/model/Unit_Resource_RemoteChannel.h"

#include "client/model/Unit_Resource_Host.h"
#include "client/model/Unit_Resource_RemoteHost.h"

namespace Client {

using Zorvik::TZorvikPack;

namespace {

// From ChannelName on (11 columns); Update sends ChannelID first.
void WriteColumns(TZorvikPack& pack, const TRemoteChannel& c) {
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

int TRemoteChannelList::Retrieve() {
    std::lock_guard guard(Mutex());
    TZorvikPack pack;
    pack.SetFunNo("TRemoteChannel.Retrieve");
    pack.SetFieldValue(1, "ChannelID", "-1");
    if (!info_.SendRequest(pack) || pack.ErrNo() != 1) return 0;
    info_.WriteLog("CMS", pack.GetText());
    ForEach([](TRemoteChannel& channel) { channel.Seen = false; });
    for (int rec = 1; rec <= pack.RecordCount(); ++rec) {
        auto text = [&](const char* name) { return pack.FieldByName(rec, name).AsString(); };
        auto number = [&](const char* name) { return pack.FieldByName(rec, name).AsInteger(); };
        std::string id = text("ChannelID");
        TRemoteChannel* c = FindByID(id);
        if (!c) c = Append(std::make_unique<TRemoteChannel>());
        c->ChannelID = id;
        c->ChannelName = text("ChannelName");
        c->BranchID = text("BranchID");
        c->RemoteHostID = text("RemoteHostID");
        c->ChannelIndex = number("ChannelIndex");
        c->IdentifyCode = text("IdentifyCode");
        if (c->IdentifyCode.empty()) c->IdentifyCode = "无编码";
        c->Comment = text("Comment");
        c->WorkState = number("WorkState");
        c->CreateDate = text("CreateDate");
        c->IsLocked = number("IsLocked");
        c->IsHaveCradleHead = number("IsHaveCradleHead");
        c->RemoteHostName = text("RemoteHostName");
        if (TRemoteHost* host = info_.RemoteHosts().FindByID(c->RemoteHostID)) c->RemoteHostName = host->RemoteHostName;
        c->Seen = true;
    }
    RemoveIf([](const TRemoteChannel& channel) { return !channel.Seen; });
    info_.Settle();
    return 1;
}

int TRemoteChannelList::Add(TRemoteChannel* channel) {
    std::lock_guard guard(Mutex());
    TZorvikPack pack;
    pack.SetFunNo("TRemoteChannel.Add");
    info_.AddOperatorFields(pack, 1);
    WriteColumns(pack, *channel);
    if (!info_.SendRequest(pack) || pack.ErrNo() != 1) return 0;
    channel->ChannelID = pack.FieldByName(1, "ChannelID").AsString();
    Append(std::unique_ptr<TRemoteChannel>(channel));
    info_.RefreshForms();
    info_.Settle();
    return 1;
}

int TRemoteChannelList::Update(const TRemoteChannel& channel) {
    std::lock_guard guard(Mutex());
    TZorvikPack pack;
    pack.SetFunNo("TRemoteChannel.Update");
    info_.AddOperatorFields(pack, 1);
    pack.SetFieldValue(1, "ChannelID", channel.ChannelID);
    WriteColumns(pack, channel);
    if (!info_.SendRequest(pack) || pack.ErrNo() != 1) return 0;
    if (TRemoteChannel* own = FindByID(channel.ChannelID)) own->AssignColumns(channel);
    // The live panes learn the pan-tilt change from the refresh.
    info_.RefreshForms();
    info_.Settle();
    return 1;
}

int TRemoteChannelList::Remove(const std::vector<TRemoteChannel*>& channels) {
    std::lock_guard guard(Mutex());
    TZorvikPack pack;
    pack.SetFunNo("TRemoteChannel.Remove");
    int rec = 1;
    for (const TRemoteChannel* channel : channels) {
        info_.AddOperatorFields(pack, rec);
        pack.SetFieldValue(rec, "ChannelID", channel->ChannelID);
        ++rec;
    }
    if (!info_.SendRequest(pack) || pack.ErrNo() != 1) return 0;
    for (size_t i = channels.size(); i-- > 0;) TResourceList::Remove(channels[i]);
    info_.RefreshForms();
    info_.Settle();
    return 1;
}

int TRemoteChannelList::SetIsLocked(TRemoteChannel* channel, int isLocked) {
    std::lock_guard guard(Mutex());
    TZorvikPack pack;
    pack.SetFunNo("TRemoteChannel.SetIsLocked");
    info_.AddOperatorFields(pack, 1);
    pack.SetFieldValue(1, "ChannelID", channel->ChannelID);
    pack.SetFieldAsInteger(1, "IsLocked", isLocked);
    if (!info_.SendRequest(pack) || pack.ErrNo() != 1) return 0;
    channel->IsLocked = isLocked;
    info_.RefreshForms();
    info_.Settle();
    return 1;
}

}  // namespace Client
