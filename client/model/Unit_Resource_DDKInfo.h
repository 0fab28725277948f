#pragma once
// Device kinds (one per loaded device plug-in), read once from the control,
// together with their resolutions and alarm kinds (see the two units beside).

#include "client/model/Unit_Resource_List.h"

#include <string>

namespace Client {

class TDDKObject {
public:
    std::string DeviceID;
    std::string DeviceName;
    std::string DeviceKey;
    std::string DeviceVersion;
    int DefaultPort = 0;
    std::string DefaultUser;
    std::string DefaultPwd;
};

class TDDKList : public TResourceList<TDDKObject> {
public:
    TDDKObject* FindByID(const std::string& deviceId);
    // Appends the control's device kinds (the list is not cleared first).
    // Same from a body text (what the control returns).
    void LoadFromText(const std::string& text);
};

}  // namespace Client
