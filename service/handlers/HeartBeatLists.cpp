#include "service/handlers/HeartBeatLists.h"

#include "service/handlers/LinkageHeartBeatLists.h"
#include "service/handlers/StandInHeartBeatLists.h"

#ifdef MARLUNE_ALARM_LINKAGE
#include "service/PublicInfo.h"
#endif

#include <atomic>

namespace Service {
namespace {

std::atomic<IHeartBeatLists*> g_lists{nullptr};

// The lists of the service's alarm linkage where there is one; the stand-in
// otherwise (tests of handlers without a service).
IHeartBeatLists& DefaultLists() {
#ifdef MARLUNE_ALARM_LINKAGE
    if (PublicInfo* info = PublicInfo::Instance()) {
        static CLinkageHeartBeatLists linked(info->Alarms());
        return linked;
    }
#endif
    static CStandInHeartBeatLists standIn;
    return standIn;
}

}  // namespace

IHeartBeatLists& HeartBeatLists() {
    IHeartBeatLists* lists = g_lists.load();
    return lists != nullptr ? *lists : DefaultLists();
}

void SetHeartBeatLists(IHeartBeatLists* lists) { g_lists.store(lists); }

}  // namespace Service
