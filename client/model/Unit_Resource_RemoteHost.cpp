#include "client/model/Unit_Resource_RemoteHost.h"

#include "client/model/Unit_Resource_DDKInfo.h"
#include "client/model/Unit_Resource_Host.h"
#include "client/model/Unit_Resource_RemoteChannel.h"
#include "client/model/Unit_Resource_SoftServer.h"

namespace Client {

using Zorvik::TZorvikPack;

namespace {

// The 27 columns in the order the requests carry them.
void WriteColumns(TZorvikPack& pack, int rec, const TRemoteHost& h) {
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

void ReadColumns(TZorvikPack& pack, int rec, TRemoteHost& h) {
    auto text = [&](const char* name) { return pack.FieldByName(rec, name).AsString(); };
    auto number = [&](const char* name) { return pack.FieldByName(rec, name).AsInteger(); };
    h.RemoteHostID = text("RemoteHostID");
    h.RemoteHostName = text("RemoteHostName");
    h.IdentifyCode = text("IdentifyCode");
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
    if (h.WebPort.empty()) h.WebPort = "80";
    h.AlarmChannelCount = number("AlarmChannelCount");
}

// The answer as the log gets it: device passwords left out.
std::string LogText(TZorvikPack& pack) {
    TZorvikPack copy;
    copy.SetFunNo(pack.FunNo());
    std::vector<std::string> defs = pack.FieldDefs();
    for (int rec = 1; rec <= pack.RecordCount(); ++rec)
        for (const std::string& name : defs)
            copy.SetFieldValue(rec, name, name == "LoginPwd" ? std::string() : pack.FieldByName(rec, name).AsString());
    return copy.GetText();
}

}  // namespace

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
    int mediaPort = 0;
    {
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
    pack.SetFieldAsInteger(1, "PlayKind", mediaId == "NULL" ? 0 : 1);
    pack.SetFieldAsInteger(1, "CodeType", 0);
    pack.SetFieldAsInteger(1, "PlayMode", 0);
    pack.SetFieldValue(1, "MediaSvrID", mediaId);
    pack.SetFieldValue(1, "MediaSvrIP", mediaIp);
    pack.SetFieldAsInteger(1, "MediaSvrPort", mediaPort);
    pack.SetFieldValue(1, "TransmitSvrID", "NULL");
    pack.SetFieldValue(1, "TransmitSvrIP", "NULL");
    pack.SetFieldAsInteger(1, "TransmitSvrPort", 0);
    if (withRate) pack.SetFieldAsInteger(1, "SamplingRate", samplingRate);
    return pack.GetText();
}

int TRemoteHost::Talk(TResourceHost& info, int samplingRate) {
    if (Talking) return 0;
    TDDKObject* kind = info.DDKs().FindByID(ProductorID);
    if (!kind) return 0;
    int result = info.CallControl(kind->DeviceKey, "RTV_Talk", DeviceBlock(info, kind->DeviceKey, samplingRate, true));
    if (result == 1) Talking = true;
    return result;
}

int TRemoteHost::StopTalk(TResourceHost& info) {
    if (!Talking) return 0;
    TDDKObject* kind = info.DDKs().FindByID(ProductorID);
    if (!kind) return 0;
    int result = info.CallControl(kind->DeviceKey, "RTV_StopTalk", DeviceBlock(info, kind->DeviceKey, 0, false));
    if (result == 1) Talking = false;
    return result;
}

TRemoteHost* TRemoteHostList::FindByID(const std::string& id) {
    return FindFirst([&](const TRemoteHost& host) { return host.RemoteHostID == id; });
}

int TRemoteHostList::Retrieve() {
    std::lock_guard guard(Mutex());
    TZorvikPack pack;
    pack.SetFunNo("TRemoteHost.Retrieve");
    pack.SetFieldValue(1, "RemoteHostID", "-1");
    if (!info_.SendRequest(pack) || pack.ErrNo() != 1) return 0;
    info_.WriteLog("CMS", LogText(pack));
    ForEach([](TRemoteHost& host) { host.Seen = false; });
    for (int rec = 1; rec <= pack.RecordCount(); ++rec) {
        std::string id = pack.FieldByName(rec, "RemoteHostID").AsString();
        TRemoteHost* host = FindByID(id);
        if (!host) host = Append(std::make_unique<TRemoteHost>());
        ReadColumns(pack, rec, *host);
        host->Seen = true;
    }
    RemoveIf([&](const TRemoteHost& host) { return !host.Seen || !info_.DDKs().FindByID(host.ProductorID); });
    info_.Settle();
    return 1;
}

int TRemoteHostList::Add(TRemoteHost* host) {
    std::lock_guard guard(Mutex());
    TZorvikPack pack;
    pack.SetFunNo("TRemoteHost.Add");
    info_.AddOperatorFields(pack, 1);
    WriteColumns(pack, 1, *host);
    if (!info_.SendRequest(pack) || pack.ErrNo() != 1) return 0;
    host->RemoteHostID = pack.FieldByName(1, "RemoteHostID").AsString();
    Append(std::unique_ptr<TRemoteHost>(host));
    info_.RemoteChannels().Retrieve();
    info_.RefreshForms();
    info_.Settle();
    return 1;
}

int TRemoteHostList::AddList(const std::vector<const TRemoteHost*>& hosts) {
    std::lock_guard guard(Mutex());
    TZorvikPack pack;
    pack.SetFunNo("TRemoteHost.Add");
    int rec = 1;
    for (const TRemoteHost* host : hosts) {
        info_.AddOperatorFields(pack, rec);
        WriteColumns(pack, rec, *host);
        ++rec;
    }
    if (!info_.SendRequest(pack) || pack.ErrNo() != 1) return 0;
    for (int b = 1; b <= pack.RecordCount() && b <= int(hosts.size()); ++b) {
        auto copy = std::make_unique<TRemoteHost>(*hosts[size_t(b - 1)]);
        copy->RemoteHostID = pack.FieldByName(b, "RemoteHostID").AsString();
        Append(std::move(copy));
    }
    info_.RemoteChannels().Retrieve();
    info_.RefreshForms();
    info_.Settle();
    return 1;
}

int TRemoteHostList::Update(const TRemoteHost& host) {
    std::lock_guard guard(Mutex());
    TZorvikPack pack;
    pack.SetFunNo("TRemoteHost.Update");
    info_.AddOperatorFields(pack, 1);
    pack.SetFieldValue(1, "RemoteHostID", host.RemoteHostID);
    WriteColumns(pack, 1, host);
    if (!info_.SendRequest(pack) || pack.ErrNo() != 1) return 0;
    if (TRemoteHost* own = FindByID(host.RemoteHostID)) own->AssignColumns(host);
    info_.RemoteChannels().ForEach([&](TRemoteChannel& channel) {
        if (channel.RemoteHostID == host.RemoteHostID) {
            channel.IsLocked = host.IsLocked;
            channel.RemoteHostName = host.RemoteHostName;
        }
    });
    info_.RemoteChannels().Retrieve();
    info_.RefreshForms();
    info_.Settle();
    return 1;
}

int TRemoteHostList::Remove(const std::vector<TRemoteHost*>& hosts) {
    std::lock_guard guard(Mutex());
    TZorvikPack pack;
    pack.SetFunNo("TRemoteHost.Remove");
    int rec = 1;
    for (const TRemoteHost* host : hosts) {
        info_.AddOperatorFields(pack, rec);
        pack.SetFieldValue(rec, "RemoteHostID", host->RemoteHostID);
        ++rec;
    }
    if (!info_.SendRequest(pack) || pack.ErrNo() != 1) return 0;
    for (size_t i = hosts.size(); i-- > 0;) {
        std::string id = hosts[i]->RemoteHostID;
        info_.RemoteChannels().RemoveIf([&](const TRemoteChannel& channel) { return channel.RemoteHostID == id; });
        TResourceList::Remove(hosts[i]);
    }
    info_.RefreshForms();
    info_.Settle();
    return 1;
}

int TRemoteHostList::SetIsLocked(TRemoteHost* host, int isLocked) {
    std::lock_guard guard(Mutex());
    TZorvikPack pack;
    pack.SetFunNo("TRemoteHost.SetIsLocked");
    info_.AddOperatorFields(pack, 1);
    pack.SetFieldValue(1, "RemoteHostID", host->RemoteHostID);
    pack.SetFieldAsInteger(1, "IsLocked", isLocked);
    if (!info_.SendRequest(pack) || pack.ErrNo() != 1) return 0;
    host->IsLocked = isLocked;
    info_.RemoteChannels().ForEach([&](TRemoteChannel& channel) {
        if (channel.RemoteHostID == host->RemoteHostID) channel.IsLocked = isLocked;
    });
    info_.RefreshForms();
    info_.Settle();
    return 1;
}

}  // namespace Client
