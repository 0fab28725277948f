#pragma once
// The pages of the service's paged retrievals (the four log requests, 200
// rows a page). OffSet names the page from 1; page 1's answer carries the
// total in ErrMsg; page n holds rows (n-1) x size + 1 to n x size of the
// request's ascending date order, newest first. A page that runs past the
// last row is answered with the last size rows and so repeats rows of the
// page before: other peers rely on that answer, so the client leaves those
// rows out instead, and each row shows on one page.
//
// Thread: as the list or page that owns it (the GUI thread).

#include "client/lib/ZorvikPack.h"

#include <functional>
#include <vector>

namespace Client {

class TPaging {
public:
    // Asks the service for page (from 1) into answer; true when it carried
    // the request out.
    using Fetch = std::function<bool(int page, Lib::TZorvikPack& answer)>;

    explicit TPaging(int pageSize) : pageSize_(pageSize) {}

    // Page n becomes the current page, also when the load then fails. Asks
    // for page n, and first for page n-1 when page n may run past the last
    // row of the total; true when every answer came. Then answer holds page
    // n and records the numbers (from 1) of its records that belong to page
    // n, in answer order; page 1 also sets the total and the page count.
    bool Load(int n, const Fetch& fetch, Lib::TZorvikPack& answer, std::vector<int>& records);
    void SetPage(int n) { page_ = n; }
    // Page, total and page count 0.
    void Clear() { page_ = total_ = pageCount_ = 0; }

    int PageSize() const { return pageSize_; }
    int Page() const { return page_; }
    int Total() const { return total_; }
    int PageCount() const { return pageCount_; }

    static int PageCountOf(int total, int pageSize);
    // The total of a page-1 answer; 0 when its ErrMsg is no count.
    static int TotalOf(const Lib::TZorvikPack& answer);
    // The numbers of page's records that before does not hold (each record
    // of before stands for one of page), in page's order; all of them
    // without before.
    static std::vector<int> OwnRecords(Lib::TZorvikPack& page, Lib::TZorvikPack* before);

private:
    int pageSize_;
    int page_ = 0;
    int total_ = 0;
    int pageCount_ = 0;
};

}  // namespace Client
