#pragma once
// Recorders (DVR/NVR), mirrored from the service, and their talk commands
// through the control.

#include "client/model/Unit_Resource_List.h"

#include <string>
#include <vector>

namespace Client {

class TResourceHost;

class TRemoteHost {
public:
    std::string RemoteHostID;
    std::string RemoteHostName;
    std::string IdentifyCode;
    std::string BranchID;
    int MaintainStatus = 0;
    std::string ProductorID;
    std::string RemoteIP;
    int RemotePort = 0;
    std::string LoginName;
    std::string LoginPwd;
    int ChannelCount = 0;
    std::string SerialNumber;
    bool IsEnableWayhub = false;
    std::string WayhubIP;
    std::string Comment;
    std::string CreateDate;
    std::string Affix_Dealers, Affix_Contact, Affix_Tel, Affix_Address, Affix_BuyDate, Affix_RepairDate;
    int IsLocked = 0;
    int Mode = 0;
    bool Seen = false;
    bool AlarmEnabled = true;
    std::string DiskInfo;
    std::string BindingMediaSvrID;
    std::string BindingVodSvrID;
    std::string WebPort;
    int AlarmChannelCount = 0;
    bool Talking = false;

    // Copies the service's columns (not the client-only fields).
    void AssignColumns(const TRemoteHost& other);
    // The control's device block for this recorder (record 1 of a body).
    std::string DeviceBlock(TResourceHost& info, const std::string& deviceKey, int samplingRate, bool withRate) const;
    // Control commands; 0 without a call when the state or kind does not allow it.
    int Talk(TResourceHost& info, int samplingRate);
    int StopTalk(TResourceHost& info);
};

class TRemoteHostList : public TResourceList<TRemoteHost> {
public:
    explicit TRemoteHostList(TResourceHost& info) : info_(info) {}

    TRemoteHost* FindByID(const std::string& id);
    int Retrieve();
    int Add(TRemoteHost* host);
    // hosts stay with the caller; copies join the list.
    int AddList(const std::vector<const TRemoteHost*>& hosts);
    int Update(const TRemoteHost& host);
    int Remove(const std::vector<TRemoteHost*>& hosts);
    int SetIsLocked(TRemoteHost* host, int isLocked);

private:
    TResourceHost& info_;
};

}  // namespace Client
