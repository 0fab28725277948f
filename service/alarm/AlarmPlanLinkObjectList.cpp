/*
 * Loads the actions linked to today's channel plans in two queries and merges both results into
 * one list. The base class's reload asks QuerySql for the statement of a pass and gives the rows
 * to TakeRow, which updates an object in place or adds a new one. An object is known by plan ID
 * and channel ID together, and the same pair serves Find.
 */
#include "service/alarm/AlarmPlanLinkObjectList.h"

#include "service/ObjectKinds.h"
#include "zorvik/base/StringUtils.h"

namespace Service::Alarm {
namespace {

// IDs of today's channel plans whose recorder is not locked; the day digit
// is bound.
std::string TodaysPlansSql() {
    // Holds the single placeholder of both queries below. With the digit 3 bound, a WeekString of
    // "135" matches and "1245" does not. The lock test looks at the recorder of the plan's own
    // channel, not at the recorder a link points to.
    return "SELECT p.ID FROM AlarmLinkConfig p "
           "JOIN Channel c ON c.ChannelID = p.ObjectID "
           "JOIN RemoteHost h ON h.RemoteHostID = c.RemoteHostID "
           "WHERE instr(p.WeekString, ?) > 0 AND " +
           ObjectKindIs(PlanObject::kChannel, "p.ObjectKind") + " AND h.IsLocked = '0'";
}

std::string LinkedChannelsSql() {
    // The channel must belong to the recorder named in the link; a link whose two IDs do not fit
    // together yields no row.
    return std::string(
               "SELECT t1.*, t2.BranchID, t2.BindingVodSvrID, t2.RemoteIP, t2.RemotePort, "
               "t2.LoginName, t2.LoginPwd, t3.ChannelIndex "
               "FROM AlarmConfig_Link t1 "
               "JOIN RemoteHost t2 ON t2.RemoteHostID = t1.RemoteHostID "
               "JOIN Channel t3 ON t3.ChannelID = t1.ChannelID AND t3.RemoteHostID = t2.RemoteHostID "
               "WHERE t1.ID IN (") +
           TodaysPlansSql() + ") ORDER BY t1.rowid";
}

std::string AlarmOutputsSql() {
    // Channel is only tested with EXISTS and not joined, so a link needs no matching channel of
    // its own here, merely a recorder that has at least one. For that reason the result has no
    // ChannelIndex column.
    return std::string(
               "SELECT DISTINCT t1.*, t2.BranchID, t2.BindingVodSvrID, t2.RemoteIP, t2.RemotePort, "
               "t2.LoginName, t2.LoginPwd "
               "FROM AlarmConfig_Link t1 "
               "JOIN RemoteHost t2 ON t2.RemoteHostID = t1.RemoteHostID "
               "WHERE t1.ID IN (") +
           TodaysPlansSql() +
           ") AND t1.IsAlarmOutPut = '1' AND t1.AlarmOutChannelIndex <> '' "
           "AND EXISTS (SELECT 1 FROM Channel c WHERE c.RemoteHostID = t2.RemoteHostID) ORDER BY t1.rowid";
}

CAlarmPlanLinkObject ReadObject(Zorvik::CPack& pack, int row) {
    auto text = [&](const char* name) { return pack.GetFieldValue(name, row); };
    auto number = [&](const char* name) { return Zorvik::StrToInt(pack.GetFieldValue(name, row)); };
    CAlarmPlanLinkObject o;
    o.ID = text("ID");
    o.BranchID = text("BranchID");
    o.RemoteHostID = text("RemoteHostID");
    o.ChannelID = text("ChannelID");
    o.ChannelIndex = number("ChannelIndex");
    o.BindingVodSvrID = text("BindingVodSvrID");
    o.RemoteIP = text("RemoteIP");
    o.RemotePort = number("RemotePort");
    o.LoginName = text("LoginName");
    o.LoginPwd = text("LoginPwd");
    o.Actions = CAlarmActions::Read(pack, row);
    o.Seen = true;
    return o;
}

}  // namespace

CAlarmPlanLinkObjectList::CAlarmPlanLinkObjectList(Zorvik::CDBLinkerPool& pool, ClockSource clock)
    : CReloadedList("CAlarmPlanLinkObjectList", "AlarmPlansLink", pool, std::move(clock)) {}

// Stops the thread here and not only in the base class, because the reload calls the overrides of
// this class, which are gone once this destructor has finished.
CAlarmPlanLinkObjectList::~CAlarmPlanLinkObjectList() { Stop(); }

std::string CAlarmPlanLinkObjectList::QuerySql(int pass, const LocalClock&) const {
    return pass == 0 ? LinkedChannelsSql() : AlarmOutputsSql();
}

const char* CAlarmPlanLinkObjectList::LogTitle(int pass) const {
    return pass == 0 ? "联动动作数据：" : "联动动作数据2：";
}

void CAlarmPlanLinkObjectList::TakeRow(Zorvik::CPack& pack, int row, int pass) {
    CAlarmPlanLinkObject read = ReadObject(pack, row);
    // Held from the search to the end of the update, so the found pointer stays valid and no
    // reader sees a half-written object.
    Zorvik::CAutoLock hold(items_.Lock());
    CAlarmPlanLinkObject* object =
        items_.FindIf([&](const CAlarmPlanLinkObject& o) { return o.ID == read.ID && o.ChannelID == read.ChannelID; });
    if (object == nullptr) {
        items_.Add(std::make_unique<CAlarmPlanLinkObject>(read));
        return;
    }
    // An alarm-output row has no channel number of its own: an object the
    // first query found in this load keeps the number it gave, so that a
    // linked recording is not sent for channel 0.
    if (pass == 1 && object->Seen) read.ChannelIndex = object->ChannelIndex;
    *object = read;
}

std::optional<CAlarmPlanLinkObject> CAlarmPlanLinkObjectList::Find(const std::string& id,
                                                                   const std::string& channelID) {
    return items_.CopyIf(
        [&](const CAlarmPlanLinkObject& object) { return object.ID == id && object.ChannelID == channelID; });
}

}  // namespace Service::Alarm
