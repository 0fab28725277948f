#pragma once
// The table of request handlers: every request name of the protocol
// (RequestNames.h) mapped to the function that serves it and to who may send
// it. Filled once at start, before any request flows, and only read after.
//
// An area registers its handlers in its Register<Area>Area function
// (handlers/Areas.h), one file per area under handlers/, and every request
// name has its handler once all areas have registered:
//
//   void RegisterBranchArea(CHandlerTable& table)
//   {
//       table.Set("TBranch.Retrieve", TBranchRetrieve);
//       ...
//   }

#include "service/RequestNames.h"

#include <map>
#include <string>
#include <string_view>

namespace Zorvik {
class CNetPacket;
}

namespace Service {

// Takes one packet, reads its request, fills its answer and leaves it with an
// answer status on every path (Ok/Fail of CHandlerContext); true on success.
using RequestHandler = bool (*)(Zorvik::CNetPacket* packet);

struct HandlerEntry {
    RequestHandler Handler = nullptr;
    const RequestName* Name = nullptr;  // with its access class
};

class CHandlerTable {
public:
    // Start-up thread. Enters every request name, then lets every area plug
    // its handlers in. False when an area named a request that does not
    // exist or a request was left without a handler.
    bool RegisterHandlers();

    // Start-up thread (areas). False, and nothing changed, for a name that is
    // not a request name of the protocol.
    bool Set(std::string_view name, RequestHandler handler);

    // Any thread once filled. Exact lookup; null for an unknown name.
    const HandlerEntry* Find(const std::string& name) const;
    size_t Size() const { return entries_.size(); }
    const std::map<std::string, HandlerEntry, std::less<>>& Entries() const { return entries_; }

private:
    std::map<std::string, HandlerEntry, std::less<>> entries_;
    bool areaError_ = false;
};

}  // namespace Service
