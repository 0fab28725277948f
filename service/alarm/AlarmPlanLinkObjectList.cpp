#include "service/alarm/AlarmPlanLinkObjectList.h"

#include "service/ServiceLog.h"
#include "zorvik/SecretMask.h"
#include "zorvik/DBLinkerPool.h"
#include "zorvik/StringUtils.h"
#include "zorvik/TimeUtils.h"

namespace Service::Alarm {
namespace {

// IDs of today's channel plans whose recorder is not locked; the day digit
// is bound.
const char* const kTodaysPlans =
    "SELECT p.ID FROM AlarmLinkConfig p "
    "JOIN Channel c ON c.ChannelID = p.ObjectID "
    "JOIN RemoteHost h ON h.RemoteHostID = c.RemoteHostID "
    "WHERE instr(p.WeekString, ?) > 0 AND p.ObjectKind = '1' AND h.IsLocked = '0'";

std::string LinkedChannelsSql() {
    return std::string(
               "SELECT t1.*, t2.BranchID, t2.BindingVodSvrID, t2.RemoteIP, t2.RemotePort, "
               "t2.LoginName, t2.LoginPwd, t3.ChannelIndex "
               "FROM AlarmConfig_Link t1 "
               "JOIN RemoteHost t2 ON t2.RemoteHostID = t1.RemoteHostID "
               "JOIN Channel t3 ON t3.ChannelID = t1.ChannelID AND t3.RemoteHostID = t2.RemoteHostID "
               "WHERE t1.ID IN (") +
           kTodaysPlans + ") ORDER BY t1.rowid";
}

std::string AlarmOutputsSql() {
    return std::string(
               "SELECT DISTINCT t1.*, t2.BranchID, t2.BindingVodSvrID, t2.RemoteIP, t2.RemotePort, "
               "t2.LoginName, t2.LoginPwd "
               "FROM AlarmConfig_Link t1 "
               "JOIN RemoteHost t2 ON t2.RemoteHostID = t1.RemoteHostID "
               "WHERE t1.ID IN (") +
           kTodaysPlans +
           ") AND t1.IsAlarmOutPut = '1' AND t1.AlarmOutChannelIndex <> '' "
           "AND EXISTS (SELECT 1 FROM Channel c WHERE c.RemoteHostID = t2.RemoteHostID) ORDER BY t1.rowid";
}

void LogResult(const std::string& title, Zorvik::CPack& pack) {
    std::string text;
    pack.GetText(text);
    WriteLog("AlarmPlansLink", title + "\r\n" + Zorvik::MaskSecretFields(text));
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
    o.IsSoundAlarm = number("IsSoundAlarm");
    o.IsScrot = number("IsScrot");
    o.ScrotNumber = number("ScrotNumber");
    o.ScrotInterval = number("ScrotInterval");
    o.IsVideo = number("IsVideo");
    o.VideoMinutes = number("VideoMinutes");
    o.IsPTZPreset = number("IsPTZPreset");
    o.PTZPreset = number("PTZPreset");
    o.IsMessage = number("IsMessage");
    o.IsRealplay = number("IsRealplay");
    o.RealplayModel = number("RealplayModel");
    o.IsAlarmOutPut = number("IsAlarmOutPut");
    o.AlarmOutChannelIndex = number("AlarmOutChannelIndex");
    o.AlarmOutState = number("AlarmOutState");
    o.Seen = true;
    return o;
}

}  // namespace

CAlarmPlanLinkObjectList::CAlarmPlanLinkObjectList(Zorvik::CDBLinkerPool& pool, ClockSource clock)
    : pool_(pool), clock_(clock ? std::move(clock) : ClockSource(ReadLocalClock)), lastLoad_(Zorvik::GetTickCount()) {
    SetName("CAlarmPlanLinkObjectList");
}

CAlarmPlanLinkObjectList::~CAlarmPlanLinkObjectList() {
    Stop();
    for (CAlarmPlanLinkObject* object : objects_) delete object;
}

void CAlarmPlanLinkObjectList::Run() {
    const uint32_t elapsed = Zorvik::GetTickCount() - lastLoad_;
    if (elapsed <= reloadMs_) {
        RestFor(static_cast<int>(reloadMs_ - elapsed) + 1);  // nothing to do before the next load
        return;
    }
    bool first = !loaded_;
    loaded_ = Load();
    lastLoad_ = Zorvik::GetTickCount();
    WriteLog("AlarmPlansLink",
             first ? "CAlarmPlanList 中取第一次的预案数据" : "CAlarmPlanList 中取预案数据数据,每隔大约2分钟");
}

bool CAlarmPlanLinkObjectList::Load() {
    LocalClock today = clock_();
    int day = today.weekday >= 1 && today.weekday <= 7 ? today.weekday : 7;
    Zorvik::DBValues digit{std::to_string(day)};

    pack_.Reset();
    if (!pool_.Query(LinkedChannelsSql(), digit, pack_)) return false;
    LogResult("联动动作数据：", pack_);
    ClearSeen();
    TakeRows(false);

    pack_.Reset();
    if (!pool_.Query(AlarmOutputsSql(), digit, pack_)) {
        ++loads_;
        return true;
    }
    LogResult("联动动作数据2：", pack_);
    TakeRows(true);
    RemoveUnseen();
    ++loads_;
    return true;
}

void CAlarmPlanLinkObjectList::TakeRows(bool secondQuery) {
    for (int row = 1; row <= pack_.GetRecordCount(); ++row) {
        CAlarmPlanLinkObject read = ReadObject(pack_, row);
        Zorvik::CAutoLock hold(&lock_);
        CAlarmPlanLinkObject* object = FindLocked(read.ID, read.ChannelID);
        if (object == nullptr) {
            objects_.push_back(new CAlarmPlanLinkObject(read));
            continue;
        }
        // An alarm-output row has no channel number of its own: an object the
        // first query found in this load keeps the number it gave, so that a
        // linked recording is not sent for channel 0.
        if (secondQuery && object->Seen) read.ChannelIndex = object->ChannelIndex;
        *object = read;
    }
}

CAlarmPlanLinkObject* CAlarmPlanLinkObjectList::FindLocked(const std::string& id, const std::string& channelID) {
    for (CAlarmPlanLinkObject* object : objects_) {
        if (object->ID == id && object->ChannelID == channelID) return object;
    }
    return nullptr;
}

std::optional<CAlarmPlanLinkObject> CAlarmPlanLinkObjectList::Find(const std::string& id,
                                                                   const std::string& channelID) {
    Zorvik::CAutoLock hold(&lock_);
    if (CAlarmPlanLinkObject* object = FindLocked(id, channelID)) return *object;
    return std::nullopt;
}

void CAlarmPlanLinkObjectList::Add(CAlarmPlanLinkObject* object) {
    if (object == nullptr) return;
    Zorvik::CAutoLock hold(&lock_);
    objects_.push_back(object);
}

int CAlarmPlanLinkObjectList::GetCount() const {
    Zorvik::CAutoLock hold(&lock_);
    return static_cast<int>(objects_.size());
}

void CAlarmPlanLinkObjectList::ClearSeen() {
    Zorvik::CAutoLock hold(&lock_);
    for (CAlarmPlanLinkObject* object : objects_) object->Seen = false;
}

void CAlarmPlanLinkObjectList::RemoveUnseen() {
    Zorvik::CAutoLock hold(&lock_);
    for (auto it = objects_.begin(); it != objects_.end();) {
        if (!(*it)->Seen) {
            delete *it;
            it = objects_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace Service::Alarm
