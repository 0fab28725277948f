/*
 * Keeps today's alarm plans and picks the one that applies to an alarm. Each reload runs one query
 * for channel plans and one for recorder plans, both built around the template column of the
 * current weekday, and TakeRow merges the rows into the list. FindPlan then compares recorder,
 * kind and channel, and lets SegmentHolds test the current time against the four segments of a
 * plan.
 */
#include "service/alarm/AlarmPlanList.h"

#include "service/ObjectKinds.h"
#include "zorvik/base/StringUtils.h"

namespace Service::Alarm {
namespace {

// Ordered Monday to Sunday, since DayColumn uses the weekday less one as the index.
const char* const kDayColumns[] = {"Time_Monday", "Time_Tuesday",  "Time_Wednesday", "Time_Thursday",
                                   "Time_Friday", "Time_Saturday", "Time_Sunday"};

// Today's channel plans with their recorder and today's segments. The day
// column comes from the fixed table above; the day digit is bound.
std::string ChannelPlansSql(const std::string& dayColumn) {
    // The column name is joined into the text because SQL cannot bind an identifier. All joins are
    // inner joins, so a plan without a template for today, or whose channel or recorder is gone,
    // yields no row.
    return "SELECT p.*, t.TaskStr1, t.TaskStr2, t.TaskStr3, t.TaskStr4, h.RemoteHostID, h.RemoteIP, "
           "h.RemotePort, h.LoginName, h.LoginPwd, c.ChannelIndex "
           "FROM AlarmLinkConfig p "
           "JOIN Channel c ON c.ChannelID = p.ObjectID "
           "JOIN RemoteHost h ON h.RemoteHostID = c.RemoteHostID "
           "JOIN AlarmTimeTemplate t ON t.TemplateID = p." +
           dayColumn + " WHERE instr(p.WeekString, ?) > 0 AND " + ObjectKindIs(PlanObject::kChannel, "p.ObjectKind") +
           " ORDER BY p.rowid";
}

std::string HostPlansSql(const std::string& dayColumn) {
    // ObjectID names the recorder itself here, so no channel is joined, and the constant -1 fills
    // the column that ReadPlan expects from both queries.
    return "SELECT p.*, t.TaskStr1, t.TaskStr2, t.TaskStr3, t.TaskStr4, h.RemoteHostID, h.RemoteIP, "
           "h.RemotePort, h.LoginName, h.LoginPwd, '-1' AS ChannelIndex "
           "FROM AlarmLinkConfig p "
           "JOIN RemoteHost h ON h.RemoteHostID = p.ObjectID "
           "JOIN AlarmTimeTemplate t ON t.TemplateID = p." +
           dayColumn + " WHERE instr(p.WeekString, ?) > 0 AND " + ObjectKindIs(PlanObject::kRecorder, "p.ObjectKind") +
           " ORDER BY p.rowid";
}

CAlarmPlan ReadPlan(Zorvik::CPack& pack, int row) {
    auto text = [&](const char* name) { return pack.GetFieldValue(name, row); };
    auto number = [&](const char* name) { return Zorvik::StrToInt(pack.GetFieldValue(name, row)); };
    CAlarmPlan plan;
    plan.ID = text("ID");
    plan.RemoteHostID = text("RemoteHostID");
    plan.ChannelIndex = number("ChannelIndex");
    plan.ObjectKind = text("ObjectKind");
    plan.ObjectID = text("ObjectID");
    plan.status = number("status");
    plan.cyckind = number("cyckind");
    plan.AlarmKind = text("AlarmKind");
    plan.IsTextAlarm = number("IsTextAlarm");
    plan.TextAlarmContext = text("TextAlarmContext");
    plan.Actions = CAlarmActions::Read(pack, row);
    plan.TaskStr1 = text("TaskStr1");
    plan.TaskStr2 = text("TaskStr2");
    plan.TaskStr3 = text("TaskStr3");
    plan.TaskStr4 = text("TaskStr4");
    plan.RemoteIP = text("RemoteIP");
    plan.RemotePort = number("RemotePort");
    plan.LoginName = text("LoginName");
    plan.LoginPwd = text("LoginPwd");
    plan.Seen = true;
    return plan;
}

}  // namespace

CAlarmPlanList::CAlarmPlanList(Zorvik::CDBLinkerPool& pool, ClockSource clock)
    : CReloadedList("CAlarmPlanList", "AlarmPlans", pool, std::move(clock)) {}

// The thread has to end while the overrides it calls still exist, so the stop cannot be left to
// the base class.
CAlarmPlanList::~CAlarmPlanList() { Stop(); }

const char* CAlarmPlanList::DayColumn(int weekday) {
    // A weekday outside 1 to 7 counts as Sunday, which keeps the index inside the table: 3 gives
    // index 2, Time_Wednesday, and 0 gives index 6.
    if (weekday < 1 || weekday > 7) weekday = 7;
    return kDayColumns[weekday - 1];
}

std::string CAlarmPlanList::QuerySql(int pass, const LocalClock& today) const {
    std::string column = DayColumn(today.weekday);
    return pass == 0 ? ChannelPlansSql(column) : HostPlansSql(column);
}

const char* CAlarmPlanList::LogTitle(int pass) const { return pass == 0 ? "预案数据11：" : "预案数据22："; }

void CAlarmPlanList::TakeRow(Zorvik::CPack& pack, int row, int) {
    CAlarmPlan read = ReadPlan(pack, row);
    Zorvik::CAutoLock hold(items_.Lock());
    // Object kind, object ID and alarm kind form the key; the plan's ID is not part of it. If two
    // rows share the key, the one read later replaces the earlier, ID included. The lock covers
    // search and change together.
    if (CAlarmPlan* plan = items_.FindIf([&](const CAlarmPlan& p) {
            return p.ObjectKind == read.ObjectKind && p.ObjectID == read.ObjectID && p.AlarmKind == read.AlarmKind;
        }))
        *plan = read;
    else
        items_.Add(std::make_unique<CAlarmPlan>(read));
}

std::optional<CAlarmPlan> CAlarmPlanList::Find(const std::string& objectKind, const std::string& objectID,
                                               const std::string& alarmKind) {
    return items_.CopyIf([&](const CAlarmPlan& plan) {
        return plan.ObjectKind == objectKind && plan.ObjectID == objectID && plan.AlarmKind == alarmKind;
    });
}

bool CAlarmPlanList::SegmentHolds(const std::string& segment, int hour, int minute) {
    // "08301745" splits into "0830" and "1745", that is 8, 30, 17 and 45.
    std::string start = Zorvik::LeftStr(segment, 4);
    std::string end = Zorvik::RightStr(segment, 4);
    int startHour = Zorvik::StrToInt(Zorvik::LeftStr(start, 2));
    int startMinute = Zorvik::StrToInt(Zorvik::RightStr(start, 2));
    int endHour = Zorvik::StrToInt(Zorvik::LeftStr(end, 2));
    int endMinute = Zorvik::StrToInt(Zorvik::RightStr(end, 2));
    // Within one hour both minute limits must hold together: "10151040" covers 10:15 to 10:40. The
    // test below would also accept 10:50, because it checks the start minute alone when the hour
    // is the start hour.
    if (startHour == endHour) return hour == startHour && startMinute <= minute && minute <= endMinute;
    // Hours strictly between the two ends hold in full, and the end hours only from or up to their
    // minute. For "08301745", 8:29 fails, 8:30 and 12:00 hold, 17:45 still holds and 17:46 fails.
    return (startHour < hour && hour < endHour) || (hour == startHour && minute >= startMinute) ||
           (hour == endHour && minute <= endMinute);
}

std::optional<CAlarmPlan> CAlarmPlanList::FindPlan(const std::string& hostID, int channel, const std::string& kind) {
    // Read once before the walk, so every plan is judged at the same moment.
    LocalClock now = Now();
    return items_.CopyIf([&](const CAlarmPlan& plan) {
        if (plan.RemoteHostID != hostID || plan.AlarmKind != kind) return false;
        // A recorder plan skips the channel test, since its channel number of -1 stands for no
        // real channel; it applies to alarms from any channel of that recorder.
        if (plan.ObjectKind != PlanObject::kRecorder && plan.ChannelIndex != channel) return false;
        // One matching segment is enough. A plan that fits the alarm but not the time is passed
        // over, and the search goes on to later plans.
        for (const std::string* segment : {&plan.TaskStr1, &plan.TaskStr2, &plan.TaskStr3, &plan.TaskStr4})
            if (SegmentHolds(*segment, now.hour, now.minute)) return true;
        return false;
    });
}

}  // namespace Service::Alarm
