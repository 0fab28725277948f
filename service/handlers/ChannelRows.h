#pragma once
// Channel rows as the recorder, channel and branch requests create and remove
// them, inside the transaction of one request record.

#include <string>

namespace Service {

class CRecordTransaction;

class CChannelRows {
public:
    // A new channel i of a recorder, named "通道" + i, with a pan-tilt head,
    // the recorder's branch and lock state; notes its operation-log row.
    static bool Create(CRecordTransaction& db, const std::string& remoteHostId, const std::string& branchId,
                       const std::string& isLocked, int index);

    // Deletes the rows of other tables that refer to the channel: presets,
    // recording schedule, preview-group and scene members, alarm plans and
    // user rights; with mapPoints also its points on maps.
    static bool RemoveReferences(CRecordTransaction& db, const std::string& channelId, bool mapPoints);
};

}  // namespace Service
