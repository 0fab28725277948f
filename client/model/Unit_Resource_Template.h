#pragma once
// Time templates: seven ranges of one day, each "hhmmhhmm" (both ends
// inclusive, "00000000" empty). The global object holds two lists, the
// recording templates and the alarm templates; each uses its own pair of
// requests. Also the week string that plans send with their seven days.

#include "client/model/Unit_Resource_List.h"

#include <array>
#include <string>

namespace Client {

class TResourceHost;

// Seven characters, Monday first: "0" where the day's template is the empty
// template "1", else the day's digit (1 Monday ... 7 Sunday).
std::string WeekString(const std::array<std::string, 7>& templatesMondayFirst);

class TTemplate {
public:
    std::string TemplateID;
    std::string TemplateName;
    std::string TaskStr1, TaskStr2, TaskStr3, TaskStr4, TaskStr5, TaskStr6, TaskStr7;
    bool Seen = false;

    // Whether hhmm (hour × 100 + minute) lies in one of the first four
    // ranges. A range that is not eight digits never matches.
    bool IsActiveAt(int hhmm) const;
    bool IsActiveNow() const;
};

class TTemplateList : public TResourceList<TTemplate> {
public:
    explicit TTemplateList(TResourceHost& info) : info_(info) {}

    TTemplate* FindByID(const std::string& templateId);
    int IndexOfID(const std::string& templateId);
    int RetrieveRecordTemplates() { return Retrieve("TTask.RetrieveTemplate"); }
    int RetrieveAlarmTemplates() { return Retrieve("TAlarmConfig.RetrieveTemplate"); }
    int UpdateRecordTemplate(const TTemplate& t) { return Update("TTask.UpdateTemplate", t); }
    int UpdateAlarmTemplate(const TTemplate& t) { return Update("TAlarmConfig.UpdateTemplate", t); }
    // Orders by TemplateID as a number; ids that are not numbers go last.
    void SortByID();

private:
    int Retrieve(const char* funNo);
    int Update(const char* funNo, const TTemplate& t);

    TResourceHost& info_;
};

}  // namespace Client
