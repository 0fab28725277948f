// The pages of the service's paged retrievals as the lists show them,
// against a stand-in that answers as the service does: page n holds rows
// (n-1) x size + 1 to n x size of the ascending order, newest first; a page
// past the last row holds the last size rows; page 1 carries the total.

#include "client/model/Unit_Resource_Paging.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace Client;
using Client::Lib::TZorvikPack;

namespace {

// The rows of one query in ascending date order; row k reads "k" unless
// the case gives it another text.
struct StandIn {
    int size;
    std::vector<std::string> rows;

    void Fill(int count, const std::map<int, std::string>& texts = {}) {
        rows.clear();
        for (int k = 1; k <= count; ++k) rows.push_back(texts.count(k) ? texts.at(k) : std::to_string(k));
    }
    bool Answer(int page, TZorvikPack& answer) const {
        const long long count = static_cast<long long>(rows.size());
        const long long end = std::min<long long>(static_cast<long long>(page) * size, count);
        int rec = 0;
        for (long long k = end; k-- > std::max<long long>(0, end - size);) {
            answer.SetFieldValue(++rec, "Code", "u");
            answer.SetFieldValue(rec, "Context", rows[size_t(k)]);
        }
        std::string body = answer.GetText();
        body.replace(body.find("<ErrNo>-1</ErrNo>"), 17, "<ErrNo>1</ErrNo>");
        body.replace(body.find("<ErrMsg></ErrMsg>"), 17,
                     "<ErrMsg>" + (page == 1 ? std::to_string(count) : std::string("0")) + "</ErrMsg>");
        return answer.LoadFromText(body);
    }
};

// The texts of the rows page n shows, in the answer's order.
std::vector<std::string> Shown(TPaging& paging, const StandIn& service, int n) {
    TZorvikPack answer;
    std::vector<int> records;
    auto fetch = [&](int page, TZorvikPack& pack) { return service.Answer(page, pack); };
    EXPECT_TRUE(paging.Load(n, fetch, answer, records));
    std::vector<std::string> texts;
    for (int rec : records) texts.push_back(answer.FieldByName(rec, "Context").AsString());
    return texts;
}

// "to" down to "from", as a page lists them.
std::vector<std::string> Rows(int to, int from) {
    std::vector<std::string> texts;
    for (int k = to; k >= from; --k) texts.push_back(std::to_string(k));
    return texts;
}

TEST(PagingTest, APageShowsOnlyItsOwnRows) {
    const std::map<int, std::string> twins = {{399, "同"}, {400, "同"}, {401, "同"}};
    std::vector<std::string> afterTwins = Rows(450, 402);
    afterTwins.push_back("同");
    struct Case {
        const char* what;
        int size;
        int atSearch;  // rows when page 1 was asked for
        int later;     // rows when page n is asked for
        int page;
        std::vector<std::string> shown;
        std::map<int, std::string> texts = {};
    } cases[] = {
        {"the last page of 450", 200, 450, 450, 3, Rows(450, 401)},
        {"a middle page", 200, 450, 450, 2, Rows(400, 201)},
        {"a total of whole pages", 200, 400, 400, 2, Rows(400, 201)},
        {"fewer rows than a page", 200, 150, 150, 1, Rows(150, 1)},
        {"one row over a page", 200, 201, 201, 2, Rows(201, 201)},
        {"pages of 1000", 1000, 1500, 1500, 2, Rows(1500, 1001)},
        {"pages of 3", 3, 7, 7, 3, Rows(7, 7)},
        {"rows stored while browsing", 200, 450, 470, 3, Rows(470, 401)},
        {"rows stored past the last page", 200, 450, 650, 3, Rows(600, 401)},
        {"a page after the last", 200, 450, 450, 4, {}},
        {"rows alike across the page break", 200, 450, 450, 3, afterTwins, twins},
    };
    for (const Case& c : cases) {
        StandIn service{c.size, {}};
        service.Fill(c.atSearch, c.texts);
        TPaging paging(c.size);
        Shown(paging, service, 1);
        service.Fill(c.later, c.texts);
        EXPECT_EQ(Shown(paging, service, c.page), c.shown) << c.what;
        EXPECT_EQ(paging.Page(), c.page) << c.what;
        EXPECT_EQ(paging.Total(), c.atSearch) << c.what;  // the total of the search's page 1
    }
}

TEST(PagingTest, WalkingThePagesShowsEveryRowOnce) {
    struct Case {
        int size;
        int total;
        int pages;
    } cases[] = {{200, 450, 3}, {200, 400, 2}, {200, 150, 1}, {200, 201, 2}, {200, 0, 0}, {1000, 1500, 2}, {3, 7, 3}};
    for (const Case& c : cases) {
        StandIn service{c.size, {}};
        service.Fill(c.total);
        TPaging paging(c.size);
        std::vector<std::string> seen = Shown(paging, service, 1);
        ASSERT_EQ(paging.PageCount(), c.pages) << c.total;
        for (int n = 2; n <= paging.PageCount(); ++n)
            for (const std::string& row : Shown(paging, service, n)) seen.push_back(row);
        std::vector<int> numbers;
        for (const std::string& row : seen) numbers.push_back(std::stoi(row));
        std::sort(numbers.begin(), numbers.end());
        std::vector<int> every(size_t(c.total));
        for (int k = 0; k < c.total; ++k) every[size_t(k)] = k + 1;
        EXPECT_EQ(numbers, every) << c.size << " " << c.total;
    }
}

TEST(PagingTest, AFailedAnswerKeepsTheAskedPageAndTheTotal) {
    StandIn service{200, {}};
    service.Fill(450);
    TPaging paging(200);
    Shown(paging, service, 1);
    for (int failing : {2, 3}) {  // page 3 also asks for page 2
        TZorvikPack answer;
        std::vector<int> records;
        auto fetch = [&](int page, TZorvikPack& pack) { return page != failing && service.Answer(page, pack); };
        EXPECT_FALSE(paging.Load(3, fetch, answer, records)) << failing;
        EXPECT_EQ(paging.Page(), 3);
        EXPECT_EQ(paging.Total(), 450);
        EXPECT_EQ(paging.PageCount(), 3);
    }
    // A total that is no count is none.
    for (const char* text : {"x", "-5", "", "99999999999"}) {
        TZorvikPack answer;
        std::string body = answer.GetText();
        body.replace(body.find("<ErrMsg></ErrMsg>"), 17, std::string("<ErrMsg>") + text + "</ErrMsg>");
        ASSERT_TRUE(answer.LoadFromText(body));
        EXPECT_EQ(TPaging::TotalOf(answer), 0) << text;
    }
}

}  // namespace
