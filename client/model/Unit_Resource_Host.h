#pragma once
// What the resource lists need from the client around them: the request
// road to the service, the operator's fields and code, the refresh of the
// open windows, the log, the home folder, the control and the lists that
// other lists look into. The client's global object provides it; a list
// never sees the rest of the client.
//
// Thread: as the method of the list that calls it.

#include "client/lib/ZorvikPack.h"

#include <string>

namespace Client {

class TDDKList;
class TRemoteHostList;
class TRemoteChannelList;
class TSoftServerList;

class TResourceHost {
public:
    virtual ~TResourceHost() = default;

    // True when the request went out; the caller then tests ErrNo.
    virtual bool SendRequest(Lib::TZorvikPack& pack) = 0;
    virtual bool SendRequestEx(Lib::TZorvikPack& pack, std::string& attachment) = 0;
    // UCode, UIP, UMac of the operator into record recNo.
    virtual void AddOperatorFields(Lib::TZorvikPack& pack, int recNo) = 0;
    // The logged-in operator's account.
    virtual std::string OperatorCode() = 0;
    // Tells the open windows that the lists changed.
    virtual void RefreshForms() = 0;
    virtual void WriteLog(const std::string& name, const std::string& text) = 0;
    // Called after a successful list change.
    virtual void Settle() = 0;
    // The client's home folder, ending in "/".
    virtual std::string Home() = 0;
    // One command of the control for a device kind; its result.
    virtual int CallControl(const std::string& deviceKey, const std::string& function, const std::string& block) = 0;

    virtual TDDKList& DDKs() = 0;
    virtual TRemoteHostList& RemoteHosts() = 0;
    virtual TRemoteChannelList& RemoteChannels() = 0;
    virtual TSoftServerList& SoftServers() = 0;
};

}  // namespace Client
