#include "client/model/Unit_Resource_Paging.h"

#include "client/lib/ZorvikWithStringUtility.h"

#include <climits>
#include <map>
#include <string>

namespace Client {

using Lib::TZorvikPack;

namespace {

// A record's values, one after another: a value never holds 0x01.
std::string RowKey(TZorvikPack& pack, int rec) {
    std::string key;
    for (const std::string& name : pack.FieldDefs()) key += pack.FieldByName(rec, name).AsString() + '\x01';
    return key;
}

}  // namespace

bool TPaging::Load(int n, const Fetch& fetch, TZorvikPack& answer, std::vector<int>& records) {
    page_ = n;
    // Rows stored while the operator pages come after the known total: page
    // n-1 still holds the same rows, and what page n repeats of it is found
    // by the rows themselves, not by the total.
    const bool mayRunPast = n > 1 && static_cast<long long>(n) * pageSize_ > total_;
    TZorvikPack before;
    if (mayRunPast && !fetch(n - 1, before)) return false;
    if (!fetch(n, answer)) return false;
    if (n == 1) {
        total_ = TotalOf(answer);
        pageCount_ = PageCountOf(total_, pageSize_);
    }
    records = OwnRecords(answer, mayRunPast ? &before : nullptr);
    return true;
}

int TPaging::PageCountOf(int total, int pageSize) {
    return static_cast<int>((static_cast<long long>(total) + pageSize - 1) / pageSize);
}

int TPaging::TotalOf(const TZorvikPack& answer) {
    auto total = Lib::ParseInteger(answer.ErrMsg());
    return total && *total > 0 && *total <= INT_MAX ? static_cast<int>(*total) : 0;
}

std::vector<int> TPaging::OwnRecords(TZorvikPack& page, TZorvikPack* before) {
    std::map<std::string, int> held;
    if (before)
        for (int rec = 1; rec <= before->RecordCount(); ++rec) ++held[RowKey(*before, rec)];
    std::vector<int> own;
    for (int rec = 1; rec <= page.RecordCount(); ++rec) {
        auto at = held.find(RowKey(page, rec));
        if (at != held.end() && at->second > 0)
            --at->second;
        else
            own.push_back(rec);
    }
    return own;
}

}  // namespace Client
