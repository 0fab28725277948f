#include "service/alarm/AlarmPlanList.h"

#include "service/ServiceLog.h"
#include "zorvik/SecretMask.h"
#include "zorvik/AutoLock.h"
#include "zorvik/DBLinkerPool.h"
#include "zorvik/StringUtils.h"
#include "zorvik/TimeUtils.h"

namespace Service::Alarm {
namespace {

const char* const kDayColumns[] = {"Time_Monday", "Time_Tuesday",  "Time_Wednesday", "Time_Thursday",
                                   "Time_Friday", "Time_Saturday", "Time_Sunday"};

// Today's channel plans with their recorder and today's segments. The day
// column comes from the fixed table above; the day digit is bound.
std::string ChannelPlansSql(const std::string& dayColumn) {
    return "SELECT p.*, t.TaskStr1, t.TaskStr2, t.TaskStr3, t.TaskStr4, h.RemoteHostID, h.RemoteIP, "
           "h.RemotePort, h.LoginName, h.LoginPwd, c.ChannelIndex "
           "FROM AlarmLinkConfig p "
           "JOIN Channel c ON c.ChannelID = p.ObjectID "
           "JOIN RemoteHost h ON h.RemoteHostID = c.RemoteHostID "
           "JOIN AlarmTimeTemplate t ON t.TemplateID = p." +
           dayColumn + " WHERE instr(p.WeekString, ?) > 0 AND p.ObjectKind = '1' ORDER BY p.rowid";
}

std::string HostPlansSql(const std::string& dayColumn) {
    return "SELECT p.*, t.TaskStr1, t.TaskStr2, t.TaskStr3, t.TaskStr4, h.RemoteHostID, h.RemoteIP, "
           "h.RemotePort, h.LoginName, h.LoginPwd, '-1' AS ChannelIndex "
           "FROM AlarmLinkConfig p "
           "JOIN RemoteHost h ON h.RemoteHostID = p.ObjectID "
           "JOIN AlarmTimeTemplate t ON t.TemplateID = p." +
           dayColumn + " WHERE instr(p.WeekString, ?) > 0 AND p.ObjectKind = '0' ORDER BY p.rowid";
}

void LogResult(const std::string& title, Zorvik::CPack& pack) {
    std::string text;
    pack.GetText(text);
    WriteLog("AlarmPlans", title + "\r\n" + Zorvik::MaskSecretFields(text));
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
    plan.IsSoundAlarm = number("IsSoundAlarm");
    plan.IsScrot = number("IsScrot");
    plan.ScrotNumber = number("ScrotNumber");
    plan.IsVideo = number("IsVideo");
    plan.VideoMinutes = number("VideoMinutes");
    plan.IsPTZPreset = number("IsPTZPreset");
    plan.PTZPreset = number("PTZPreset");
    plan.IsMessage = number("IsMessage");
    plan.IsRealplay = number("IsRealplay");
    plan.RealplayModel = number("RealplayModel");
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
    : pool_(pool), clock_(clock ? std::move(clock) : ClockSource(ReadLocalClock)), lastLoad_(Zorvik::GetTickCount()) {
    SetName("CAlarmPlanList");
}

CAlarmPlanList::~CAlarmPlanList() {
    Stop();
    for (CAlarmPlan* plan : plans_) delete plan;
}

const char* CAlarmPlanList::DayColumn(int weekday) {
    if (weekday < 1 || weekday > 7) weekday = 7;
    return kDayColumns[weekday - 1];
}

void CAlarmPlanList::Run() {
    const uint32_t elapsed = Zorvik::GetTickCount() - lastLoad_;
    if (elapsed <= reloadMs_) {
        RestFor(static_cast<int>(reloadMs_ - elapsed) + 1);  // nothing to do before the next load
        return;
    }
    bool first = !loaded_;
    loaded_ = Load();
    lastLoad_ = Zorvik::GetTickCount();
    WriteLog("AlarmPlans",
             first ? "CAlarmPlanList 中取第一次的预案数据" : "CAlarmPlanList 中取预案数据数据,每隔大约2分钟");
}

bool CAlarmPlanList::Load() {
    LocalClock today = clock_();
    std::string column = DayColumn(today.weekday);
    Zorvik::DBValues digit{std::to_string(today.weekday >= 1 && today.weekday <= 7 ? today.weekday : 7)};

    pack_.Reset();
    if (!pool_.Query(ChannelPlansSql(column), digit, pack_)) return false;
    LogResult("预案数据11：", pack_);
    ClearSeen();
    TakeRows();

    pack_.Reset();
    if (!pool_.Query(HostPlansSql(column), digit, pack_)) {
        // Host plans keep their last values until a complete load.
        ++loads_;
        return true;
    }
    LogResult("预案数据22：", pack_);
    TakeRows();
    RemoveUnseen();
    ++loads_;
    return true;
}

void CAlarmPlanList::TakeRows() {
    for (int row = 1; row <= pack_.GetRecordCount(); ++row) {
        CAlarmPlan read = ReadPlan(pack_, row);
        Zorvik::CAutoLock hold(&lock_);
        if (CAlarmPlan* plan = FindLocked(read.ObjectKind, read.ObjectID, read.AlarmKind))
            *plan = read;
        else
            plans_.push_back(new CAlarmPlan(read));
    }
}

CAlarmPlan* CAlarmPlanList::FindLocked(const std::string& objectKind, const std::string& objectID,
                                       const std::string& alarmKind) {
    for (CAlarmPlan* plan : plans_) {
        if (plan->ObjectKind == objectKind && plan->ObjectID == objectID && plan->AlarmKind == alarmKind) return plan;
    }
    return nullptr;
}

std::optional<CAlarmPlan> CAlarmPlanList::Find(const std::string& objectKind, const std::string& objectID,
                                               const std::string& alarmKind) {
    Zorvik::CAutoLock hold(&lock_);
    if (CAlarmPlan* plan = FindLocked(objectKind, objectID, alarmKind)) return *plan;
    return std::nullopt;
}

void CAlarmPlanList::Add(CAlarmPlan* plan) {
    if (plan == nullptr) return;
    Zorvik::CAutoLock hold(&lock_);
    plans_.push_back(plan);
}

int CAlarmPlanList::GetCount() const {
    Zorvik::CAutoLock hold(&lock_);
    return static_cast<int>(plans_.size());
}

void CAlarmPlanList::ClearSeen() {
    Zorvik::CAutoLock hold(&lock_);
    for (CAlarmPlan* plan : plans_) plan->Seen = false;
}

void CAlarmPlanList::RemoveUnseen() {
    Zorvik::CAutoLock hold(&lock_);
    for (auto it = plans_.begin(); it != plans_.end();) {
        if (!(*it)->Seen) {
            delete *it;
            it = plans_.erase(it);
        } else {
            ++it;
        }
    }
}

bool CAlarmPlanList::SegmentHolds(const std::string& segment, int hour, int minute) {
    std::string start = Zorvik::LeftStr(segment, 4);
    std::string end = Zorvik::RightStr(segment, 4);
    int startHour = Zorvik::StrToInt(Zorvik::LeftStr(start, 2));
    int startMinute = Zorvik::StrToInt(Zorvik::RightStr(start, 2));
    int endHour = Zorvik::StrToInt(Zorvik::LeftStr(end, 2));
    int endMinute = Zorvik::StrToInt(Zorvik::RightStr(end, 2));
    if (startHour == endHour) return hour == startHour && startMinute <= minute && minute <= endMinute;
    return (startHour < hour && hour < endHour) || (hour == startHour && minute >= startMinute) ||
           (hour == endHour && minute <= endMinute);
}

std::optional<CAlarmPlan> CAlarmPlanList::FindPlan(const std::string& hostID, int channel, const std::string& kind) {
    LocalClock now = clock_();
    Zorvik::CAutoLock hold(&lock_);
    for (CAlarmPlan* plan : plans_) {
        if (plan->RemoteHostID != hostID || plan->AlarmKind != kind) continue;
        if (plan->ObjectKind != "0" && plan->ChannelIndex != channel) continue;
        for (const std::string* segment : {&plan->TaskStr1, &plan->TaskStr2, &plan->TaskStr3, &plan->TaskStr4}) {
            if (SegmentHolds(*segment, now.hour, now.minute)) return *plan;
        }
    }
    return std::nullopt;
}

}  // namespace Service::Alarm
