#include "service/handlers/HeartBeatLists.h"

#include "service/handlers/StandInHeartBeatLists.h"

#include <atomic>

namespace Service {
namespace {

std::atomic<IHeartBeatLists*> g_lists{nullptr};

}  // namespace

IHeartBeatLists& HeartBeatLists()
{
    static CStandInHeartBeatLists standIn;
    IHeartBeatLists* lists = g_lists.load();
    return lists != nullptr ? *lists : standIn;
}

void SetHeartBeatLists(IHeartBeatLists* lists)
{
    g_lists.store(lists);
}

}  // namespace Service
