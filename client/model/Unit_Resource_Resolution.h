#pragma once
// Resolutions of each device kind, read once from the control.

#include "client/model/Unit_Resource_List.h"

#include <string>

namespace Client {

class TResolution {
public:
    std::string DeviceID;
    std::string ResolutionID;
    std::string ResolutionName;
};

class TResolutionList : public TResourceList<TResolution> {
public:
    // Searching from the last item: the last of equal keys.
    TResolution* Find(const std::string& deviceId, const std::string& resolutionId);
    void LoadFromText(const std::string& text);
};

}  // namespace Client
