/*
 * Mirrors the recorders, keeps their channels in line with them, and starts and stops talk through
 * the control. Changes go to the service first; once it accepts, adding and updating also fetch
 * the channels afresh, and only then is the recorder list locked and both lists changed together.
 * Where both mutexes are held, the recorder list's is taken before the channel list's. Talk
 * commands find the recorder's device kind in the DDK list and send a device block built from its
 * columns and its media server.
 */
#include "client/model/Unit_Resource_RemoteHost.h"

#include "client/model/Unit_Resource_DDKInfo.h"
#include "client/model/Unit_Resource_Request.h"
#include "client/model/Unit_Resource_RemoteChannel.h"
#include "client/model/Unit_Resource_SoftServer.h"

namespace Client {

using Lib::TZorvikPack;

namespace {

// The 27 columns in the order the requests carry them.
void WriteColumns(TZorvikPack& pack, int rec, const TRemoteHost& h) {
    // RemoteHostID is not among the columns: Update writes it ahead of them, and for an add the
    // service's answer supplies it.
    pack.SetFieldValue(rec, "RemoteHostName", h.RemoteHostName);
    pack.SetFieldValue(rec, "IdentifyCode", h.IdentifyCode);
    pack.SetFieldValue(rec, "BranchID", h.BranchID);
    pack.SetFieldAsInteger(rec, "MaintainStatus", h.MaintainStatus);
    pack.SetFieldValue(rec, "ProductorID", h.ProductorID);
    pack.SetFieldValue(rec, "RemoteIP", h.RemoteIP);
    pack.SetFieldAsInteger(rec, "RemotePort", h.RemotePort);
    pack.SetFieldValue(rec, "LoginName", h.LoginName);
    pack.SetFieldValue(rec, "LoginPwd", h.LoginPwd);
    pack.SetFieldAsInteger(rec, "ChannelCount", h.ChannelCount);
    pack.SetFieldValue(rec, "SerialNumber", h.SerialNumber);
    pack.SetFieldAsBoolean(rec, "IsEnableWayhub", h.IsEnableWayhub);
    pack.SetFieldValue(rec, "WayhubIP", h.WayhubIP);
    pack.SetFieldValue(rec, "BindingMediaSvrID", h.BindingMediaSvrID);
    pack.SetFieldValue(rec, "BindingVodSvrID", h.BindingVodSvrID);
    pack.SetFieldValue(rec, "WebPort", h.WebPort);
    pack.SetFieldAsInteger(rec, "AlarmChannelCount", h.AlarmChannelCount);
    pack.SetFieldValue(rec, "Comment", h.Comment);
    pack.SetFieldValue(rec, "CreateDate", h.CreateDate);
    pack.SetFieldValue(rec, "Affix_Dealers", h.Affix_Dealers);
    pack.SetFieldValue(rec, "Affix_Contact", h.Affix_Contact);
    pack.SetFieldValue(rec, "Affix_Tel", h.Affix_Tel);
    pack.SetFieldValue(rec, "Affix_Address", h.Affix_Address);
    pack.SetFieldValue(rec, "Affix_BuyDate", h.Affix_BuyDate);
    pack.SetFieldValue(rec, "Affix_RepairDate", h.Affix_RepairDate);
    pack.SetFieldAsInteger(rec, "IsLocked", h.IsLocked);
    pack.SetFieldAsInteger(rec, "Mode", h.Mode);
}

// Seen, AlarmEnabled, DiskInfo and Talking are not touched, so a refresh does not disturb a
// recorder that is in a talk.
void ReadColumns(TZorvikPack& pack, int rec, TRemoteHost& h) {
    auto text = [&](const char* name) { return pack.FieldByName(rec, name).AsString(); };
    auto number = [&](const char* name) { return pack.FieldByName(rec, name).AsInteger(); };
    h.RemoteHostID = text("RemoteHostID");
    h.RemoteHostName = text("RemoteHostName");
    h.IdentifyCode = text("IdentifyCode");
    // The text means "no code"; with it the field is not empty after a read.
    if (h.IdentifyCode.empty()) h.IdentifyCode = "无编码";
    h.BranchID = text("BranchID");
    h.MaintainStatus = number("MaintainStatus");
    h.ProductorID = text("ProductorID");
    h.RemoteIP = text("RemoteIP");
    h.RemotePort = number("RemotePort");
    h.LoginName = text("LoginName");
    h.LoginPwd = text("LoginPwd");
    h.ChannelCount = number("ChannelCount");
    h.SerialNumber = text("SerialNumber");
    h.IsEnableWayhub = pack.FieldByName(rec, "IsEnableWayhub").AsBoolean();
    h.WayhubIP = text("WayhubIP");
    h.Comment = text("Comment");
    h.CreateDate = text("CreateDate");
    h.Affix_Dealers = text("Affix_Dealers");
    h.Affix_Contact = text("Affix_Contact");
    h.Affix_Tel = text("Affix_Tel");
    h.Affix_Address = text("Affix_Address");
    h.Affix_BuyDate = text("Affix_BuyDate");
    h.Affix_RepairDate = text("Affix_RepairDate");
    h.IsLocked = number("IsLocked");
    h.Mode = number("Mode");
    h.BindingMediaSvrID = text("BindingMediaSvrID");
    h.BindingVodSvrID = text("BindingVodSvrID");
    h.WebPort = text("WebPort");
    // A recorder without a web port gets 80, the usual HTTP port.
    if (h.WebPort.empty()) h.WebPort = "80";
    h.AlarmChannelCount = number("AlarmChannelCount");
}

// The answer as the log gets it: device passwords left out.
std::string LogText(TZorvikPack& pack) {
    // Retrieve still has to merge the passwords from pack, so they are blanked in a copy. The
    // LoginPwd column itself stays, which keeps the logged records in the shape of the answer.
    TZorvikPack copy;
    copy.SetFunNo(pack.FunNo());
    std::vector<std::string> defs = pack.FieldDefs();
    for (int rec = 1; rec <= pack.RecordCount(); ++rec)
        for (const std::string& name : defs)
            copy.SetFieldValue(rec, name, name == "LoginPwd" ? std::string() : pack.FieldByName(rec, name).AsString());
    return copy.GetText();
}

}  // namespace

// Copies everything and then restores the client's own fields, so a new service column comes along
// by itself but a new client-only field must be saved here. Were Talking lost, for example, an
// edit during a talk would make StopTalk return 0 without a call.
void TRemoteHost::AssignColumns(const TRemoteHost& o) {
    bool seen = Seen, alarm = AlarmEnabled, talking = Talking;
    std::string disk = DiskInfo;
    *this = o;
    Seen = seen;
    AlarmEnabled = alarm;
    Talking = talking;
    DiskInfo = disk;
}

std::string TRemoteHost::DeviceBlock(TResourceHost& info, const std::string& deviceKey, int samplingRate,
                                     bool withRate) const {
    // Without a known media server the device is reached directly.
    std::string mediaId = "NULL", mediaIp = "NULL";
    // Stays 0 together with the two "NULL" texts when BindingMediaSvrID is not in the list.
    int mediaPort = 0;
    {
        // media points into the server list, so its values are copied out while the mutex is held;
        // the block is built after it is released.
        std::lock_guard guard(info.SoftServers().Mutex());
        if (TSoftServer* media = info.SoftServers().FindByID(BindingMediaSvrID)) {
            mediaId = media->SoftServerID;
            mediaIp = media->IPAddress;
            mediaPort = media->TCP_Port;
        }
    }
    TZorvikPack pack;
    pack.SetFieldValue(1, "DeviceType", deviceKey);
    pack.SetFieldValue(1, "HostID", RemoteHostID);
    pack.SetFieldValue(1, "HostIP", RemoteIP);
    pack.SetFieldAsInteger(1, "HostPort", RemotePort);
    pack.SetFieldValue(1, "HostUser", LoginName);
    pack.SetFieldValue(1, "HostPwd", LoginPwd);
    pack.SetFieldValue(1, "DevSerialNo", SerialNumber);
    pack.SetFieldValue(1, "DomainID", "0");
    pack.SetFieldAsInteger(1, "IsActiove", 0);
    // Follows from the lookup above: a server that was found gives its id, address and port with
    // PlayKind 1, otherwise the block carries "NULL", "NULL" and 0 with PlayKind 0.
    pack.SetFieldAsInteger(1, "PlayKind", mediaId == "NULL" ? 0 : 1);
    pack.SetFieldAsInteger(1, "CodeType", 0);
    pack.SetFieldAsInteger(1, "PlayMode", 0);
    pack.SetFieldValue(1, "MediaSvrID", mediaId);
    pack.SetFieldValue(1, "MediaSvrIP", mediaIp);
    pack.SetFieldAsInteger(1, "MediaSvrPort", mediaPort);
    pack.SetFieldValue(1, "TransmitSvrID", "NULL");
    pack.SetFieldValue(1, "TransmitSvrIP", "NULL");
    pack.SetFieldAsInteger(1, "TransmitSvrPort", 0);
    // Talk sends a rate; StopTalk leaves the field out, so the 0 it passes does not reach the
    // control.
    if (withRate) pack.SetFieldAsInteger(1, "SamplingRate", samplingRate);
    return pack.GetText();
}

// Returns 0 without a call while a talk is on or when the device kind is unknown, otherwise the
// control's own result. The kind's DeviceKey both selects the device for the call and goes into
// the block as DeviceType.
int TRemoteHost::Talk(TResourceHost& info, int samplingRate) {
    if (Talking) return 0;
    TDDKObject* kind = info.DDKs().FindByID(ProductorID);
    if (!kind) return 0;
    int result = info.CallControl(kind->DeviceKey, "RTV_Talk", DeviceBlock(info, kind->DeviceKey, samplingRate, true));
    // Only a result of 1 counts as started; after another result the state is unchanged and Talk
    // can be tried again.
    if (result == 1) Talking = true;
    return result;
}

int TRemoteHost::StopTalk(TResourceHost& info) {
    if (!Talking) return 0;
    TDDKObject* kind = info.DDKs().FindByID(ProductorID);
    if (!kind) return 0;
    int result = info.CallControl(kind->DeviceKey, "RTV_StopTalk", DeviceBlock(info, kind->DeviceKey, 0, false));
    // When the control does not answer 1, Talking stays set, so the stop can be repeated and Talk
    // keeps refusing until one succeeds.
    if (result == 1) Talking = false;
    return result;
}

TRemoteHost* TRemoteHostList::FindByID(const std::string& id) {
    return FindFirst([&](const TRemoteHost& host) { return host.RemoteHostID == id; });
}

int TRemoteHostList::Retrieve() {
    TZorvikPack pack;
    if (!SendRetrieve(info_, pack, "TRemoteHost.Retrieve", "RemoteHostID")) return 0;
    info_.WriteLog("CMS", LogText(pack));
    {
        std::lock_guard guard(Mutex());
        MergeByID(*this, pack, "RemoteHostID", &TRemoteHost::RemoteHostID,
                  [&](int rec, TRemoteHost& host) { ReadColumns(pack, rec, host); });
        // Recorders of a kind the DDK list does not know are dropped, as Talk could not address
        // them. The DDK list must therefore be filled before this runs: with an empty one, no
        // recorder would remain.
        RemoveIf([&](const TRemoteHost& host) { return !info_.DDKs().FindByID(host.ProductorID); });
    }
    info_.Settle();
    return 1;
}

// Sends the recorders in one request, one record for each, and then adds copies that carry the ids
// from the answer.
int TRemoteHostList::AddList(const std::vector<const TRemoteHost*>& hosts) {
    TZorvikPack pack;
    bool sent = SendChange(info_, pack, "TRemoteHost.Add", int(hosts.size()),
                           [&](TZorvikPack& p, int rec) { WriteColumns(p, rec, *hosts[size_t(rec - 1)]); });
    if (!sent) return 0;
    std::vector<std::unique_ptr<TRemoteHost>> added;
    // Answer record b belongs to hosts[b - 1], and the loop stops at the shorter of the two: three
    // recorders sent and two records answered add the first two.
    for (int b = 1; b <= pack.RecordCount() && b <= int(hosts.size()); ++b) {
        added.push_back(std::make_unique<TRemoteHost>(*hosts[size_t(b - 1)]));
        added.back()->RemoteHostID = pack.FieldByName(b, "RemoteHostID").AsString();
    }
    // The new recorders and their channels join the lists together.
    TZorvikPack channels;
    // Asked before the lock, so the list is not held during the request. If it fails, the
    // recorders still join and the channel list stays as it was.
    bool haveChannels = info_.RemoteChannels().SendRetrieve(channels);
    {
        std::lock_guard guard(Mutex());
        // The recorders go in first because MergeRetrieved looks up each channel's recorder name
        // in this list.
        for (auto& host : added) Append(std::move(host));
        if (haveChannels) info_.RemoteChannels().MergeRetrieved(channels);
    }
    AnnounceChange(info_);
    return 1;
}

// Takes ownership of host only when it returns 1; on 0 the caller keeps it. The steps are those of
// AddList, but the object itself joins the list instead of a copy.
int TRemoteHostList::Add(TRemoteHost* host) {
    TZorvikPack pack;
    if (!SendChange(info_, pack, "TRemoteHost.Add", 1, [&](TZorvikPack& p, int rec) { WriteColumns(p, rec, *host); }))
        return 0;
    host->RemoteHostID = pack.FieldByName(1, "RemoteHostID").AsString();
    TZorvikPack channels;
    bool haveChannels = info_.RemoteChannels().SendRetrieve(channels);
    {
        std::lock_guard guard(Mutex());
        Append(std::unique_ptr<TRemoteHost>(host));
        if (haveChannels) info_.RemoteChannels().MergeRetrieved(channels);
    }
    AnnounceChange(info_);
    return 1;
}

int TRemoteHostList::Update(const TRemoteHost& host) {
    TZorvikPack pack;
    bool sent = SendChange(info_, pack, "TRemoteHost.Update", 1, [&](TZorvikPack& p, int rec) {
        p.SetFieldValue(rec, "RemoteHostID", host.RemoteHostID);
        WriteColumns(p, rec, host);
    });
    if (!sent) return 0;
    TZorvikPack channels;
    // Sent after the service has accepted the update, so that the answer can already reflect it.
    bool haveChannels = info_.RemoteChannels().SendRetrieve(channels);
    {
        std::lock_guard hosts(Mutex());
        // MergeRetrieved takes the same two mutexes in the same order; taking them the other way
        // round here could deadlock with a thread that is merging.
        std::lock_guard guard(info_.RemoteChannels().Mutex());
        if (TRemoteHost* own = FindByID(host.RemoteHostID)) own->AssignColumns(host);
        info_.RemoteChannels().ForEach([&](TRemoteChannel& channel) {
            if (channel.RemoteHostID == host.RemoteHostID) {
                // The lock state and name are carried over by hand so that the channels match
                // their recorder even when the channel request failed. When it succeeded, the
                // merge below writes the service's values over them.
                channel.IsLocked = host.IsLocked;
                channel.RemoteHostName = host.RemoteHostName;
            }
        });
        if (haveChannels) info_.RemoteChannels().MergeRetrieved(channels);
    }
    AnnounceChange(info_);
    return 1;
}

int TRemoteHostList::Remove(const std::vector<TRemoteHost*>& hosts) {
    return RemoveByID(info_, *this, "TRemoteHost.Remove", "RemoteHostID", &TRemoteHost::RemoteHostID, hosts,
                      [&](const std::function<bool(const std::string&)>& removed) {
                          // The recorder's channels leave together with it, so that none stays
                          // behind with the RemoteHostID of a removed recorder.
                          info_.RemoteChannels().RemoveIf(
                              [&](const TRemoteChannel& channel) { return removed(channel.RemoteHostID); });
                      });
}

int TRemoteHostList::SetIsLocked(TRemoteHost* host, int isLocked) {
    // The channels follow their recorder.
    return SetIsLockedByID(info_, *this, "TRemoteHost.SetIsLocked", "RemoteHostID", &TRemoteHost::RemoteHostID, *host,
                           isLocked, [&](const std::string& id) {
                               // Matches on the recorder's id and sets the value just requested,
                               // so the channels show the new state without being fetched again.
                               info_.RemoteChannels().ForEach([&](TRemoteChannel& channel) {
                                   if (channel.RemoteHostID == id) channel.IsLocked = isLocked;
                               });
                           });
}

}  // namespace Client
