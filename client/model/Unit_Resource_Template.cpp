/*
 * Loads time templates from the service, orders them by id and tests whether a time falls within
 * their ranges. Retrieve merges the answer by TemplateID, fills empty ranges with a fixed text
 * that IsActiveAt skips, and sorts, so positions from IndexOfID then follow id order. Recording
 * and alarm templates run through the same Retrieve and Update and differ only in the request name
 * passed in.
 */
#include "client/model/Unit_Resource_Template.h"

#include "client/model/Unit_Resource_Host.h"

#include <cctype>
#include <ctime>

namespace Client {

using Lib::TZorvikPack;

namespace {

// The limit of nine digits keeps the later conversion from overflowing; a longer id counts as no
// number and sorts last.
bool IsDigits(const std::string& text) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Ids that are not decimal numbers sort after every number.
long long SortKey(const std::string& id) { return IsDigits(id) ? std::stoll(id) : (1LL << 40); }

// n runs from 0 to 6 and is not checked; the pointer lets callers read and write the range inside
// t.
std::string* Range(TTemplate& t, int n) {
    std::string* ranges[] = {&t.TaskStr1, &t.TaskStr2, &t.TaskStr3, &t.TaskStr4, &t.TaskStr5, &t.TaskStr6, &t.TaskStr7};
    return ranges[n];
}

}  // namespace

// Templates "2", "1", "2", "2", "2", "1", "1" give "1034500".
std::string WeekString(const std::array<std::string, 7>& templatesMondayFirst) {
    std::string week;
    for (int day = 0; day < 7; ++day) week += templatesMondayFirst[day] == "1" ? '0' : char('1' + day);
    return week;
}

// Compares the times as plain numbers: "08001730" gives 800 and 1730, so 1730 matches and 1731
// does not. A range whose start is later than its end matches no time.
bool TTemplate::IsActiveAt(int hhmm) const {
    for (const std::string* range : {&TaskStr1, &TaskStr2, &TaskStr3, &TaskStr4}) {
        if (*range == "00000000" || range->size() != 8 || !IsDigits(range->substr(0, 4)) ||
            !IsDigits(range->substr(4, 4)))
            continue;
        int start = std::stoi(range->substr(0, 4));
        int end = std::stoi(range->substr(4, 4));
        if (start <= hhmm && hhmm <= end) return true;
    }
    return false;
}

bool TTemplate::IsActiveNow() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return IsActiveAt(local.tm_hour * 100 + local.tm_min);
}

TTemplate* TTemplateList::FindByID(const std::string& templateId) {
    return FindFirst([&](const TTemplate& t) { return t.TemplateID == templateId; });
}

int TTemplateList::IndexOfID(const std::string& templateId) {
    std::lock_guard guard(Mutex());
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->TemplateID == templateId) return i;
    return -1;
}

// Bubble sort with a strict comparison, so ids with equal keys keep their order. Retrieve calls
// this while holding the lock, so the mutex must allow the same thread to take it twice.
void TTemplateList::SortByID() {
    std::lock_guard guard(Mutex());
    auto& items = Raw();
    for (size_t pass = 1; pass < items.size(); ++pass)
        for (size_t i = 0; i + 1 < items.size(); ++i)
            if (SortKey(items[i + 1]->TemplateID) < SortKey(items[i]->TemplateID)) std::swap(items[i], items[i + 1]);
}

int TTemplateList::Retrieve(const char* funNo) {
    TZorvikPack pack;
    pack.SetFunNo(funNo);
    if (!info_.SendRequest(pack) || !pack.Succeeded()) return 0;
    std::lock_guard guard(Mutex());
    ForEach([](TTemplate& t) { t.Seen = false; });
    for (int rec = 1; rec <= pack.RecordCount(); ++rec) {
        std::string id = pack.FieldByName(rec, "TemplateID").AsString();
        TTemplate* t = FindByID(id);
        if (!t) t = Append(std::make_unique<TTemplate>());
        t->TemplateID = id;
        t->TemplateName = pack.FieldByName(rec, "TemplateName").AsString();
        for (int n = 0; n < 7; ++n) {
            std::string& range = *Range(*t, n);
            range = pack.FieldByName(rec, "TaskStr" + std::to_string(n + 1)).AsString();
            if (range.empty()) range = "00000000";
        }
        // The all-day template covers the last minute too.
        if (id == "2") t->TaskStr1 = "00002400";
        t->Seen = true;
    }
    RemoveIf([](const TTemplate& t) { return !t.Seen; });
    SortByID();
    info_.Settle();
    return 1;
}

int TTemplateList::Update(const char* funNo, const TTemplate& t) {
    TZorvikPack pack;
    pack.SetFunNo(funNo);
    info_.AddOperatorFields(pack, 1);
    pack.SetFieldValue(1, "TemplateID", t.TemplateID);
    pack.SetFieldValue(1, "TemplateName", t.TemplateName);
    // Range needs a non-const template, hence the copy.
    TTemplate copy = t;
    for (int n = 0; n < 7; ++n) pack.SetFieldValue(1, "TaskStr" + std::to_string(n + 1), *Range(copy, n));
    if (!info_.SendRequest(pack) || !pack.Succeeded()) return 0;
    std::lock_guard guard(Mutex());
    if (TTemplate* own = FindByID(t.TemplateID)) {
        bool seen = own->Seen;
        *own = t;
        own->Seen = seen;
    }
    info_.Settle();
    return 1;
}

}  // namespace Client
