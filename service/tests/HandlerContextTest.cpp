// The helpers every handler uses: count and field checks of both code
// families, checked statements, paging and the operation log.

#include "service/HandlerContext.h"
#include "service/OperateLog.h"
#include "service/tests/DbTestHome.h"
#include "zorvik/net/NetPacket.h"

#include <gtest/gtest.h>

namespace {

class HandlerContextTest : public DbTestHome {
protected:
    // The base set-up comes first because the steps after it work on pool_, which is inherited.
    // The peer column is ensured last, on the started database, since the operation log test reads
    // PeerIP back.
    void SetUp() override {
        DbTestHome::SetUp();
        Service::CInitDatabase init(pool_);
        ASSERT_TRUE(StartDatabase(init));
        ASSERT_TRUE(Service::EnsureOperateLogPeerColumn(pool_));
    }
    // Builds a request as a handler would receive it, without a connection behind it. The declared
    // UIP differs from the peer address on purpose, so a test can tell which of them was stored.
    // With records 0 no field is added at all, which gives the empty request of the count checks.
    std::unique_ptr<Zorvik::CNetPacket> Packet(int records, const std::string& peer = "10.1.2.3") {
        auto packet = std::make_unique<Zorvik::CNetPacket>(nullptr, 1);
        packet->SetClientIP(peer);
        packet->GetRequest().SetFunNo("TBranch.Add");
        for (int row = 1; row <= records; ++row) {
            packet->GetRequest().AddFieldValue("UCode", row, "admin");
            packet->GetRequest().AddFieldValue("UIP", row, "192.168.9.9");
            packet->GetRequest().AddFieldValue("UMac", row, "AA-BB");
            // Only the first row has a Key, so a check of row 2 meets a field that is present but
            // empty.
            packet->GetRequest().AddFieldValue("Key", row, row == 1 ? "k1" : "");
        }
        packet->GetRequest().EndRecord();
        packet->SetStatus(Zorvik::PacketStatus::AtActor);
        return packet;
    }
};

TEST_F(HandlerContextTest, CountAndFieldChecksAnswerTheFamilysCodes) {
    // RequireOneRecord refuses both none and two, while RequireRecords refuses just none and lets
    // three pass. The same failed check answers "23" or "000001", depending on the code family the
    // context was given.
    struct Case {
        int records;
        bool oneRecord;  // RequireOneRecord, else RequireRecords
        const Service::CodeFamily* family;
        const char* code;  // "" when the check passes
    } cases[] = {
        {0, true, &Service::CommonCodes, "23"},        {2, true, &Service::CommonCodes, "23"},
        {1, true, &Service::CommonCodes, ""},          {0, false, &Service::CommonCodes, "23"},
        {3, false, &Service::CommonCodes, ""},         {0, true, &Service::SixDigitCodes, "000001"},
        {0, false, &Service::SixDigitCodes, "000001"},
    };
    for (const Case& c : cases) {
        // The context works on a raw pointer, so the packet is declared before it and destroyed
        // after it.
        auto packet = Packet(c.records);
        Service::CHandlerContext h(packet.get(), *c.family, &pool_);
        bool passed = c.oneRecord ? h.RequireOneRecord() : h.RequireRecords();
        EXPECT_EQ(passed, std::string(c.code).empty()) << c.records;
        if (!passed) {
            EXPECT_EQ(packet->GetAnswer().GetErrNo(), c.code);
            // A failed check also moves the packet on from AtActor, so the handler has just to
            // return.
            EXPECT_EQ(packet->GetStatus(), Zorvik::PacketStatus::ReplyError);
        }
    }

    auto packet = Packet(2);
    Service::CHandlerContext h(packet.get(), Service::SixDigitCodes, &pool_);
    std::string value;
    EXPECT_TRUE(h.RequireField("Key", value));
    EXPECT_EQ(value, "k1");
    // An empty value counts as missing. The six-digit family gives this its own code, apart from
    // the "000001" of a wrong record count.
    EXPECT_FALSE(h.RequireField("Key", value, 2));
    EXPECT_EQ(packet->GetAnswer().GetErrNo(), "000002");
}

TEST_F(HandlerContextTest, FailingStatementAnswersExecuteCode) {
    auto packet = Packet(1);
    Service::CHandlerContext h(packet.get(), Service::CommonCodes, &pool_);
    // The table does not exist, so the database itself rejects the statement. Execute then fills
    // in the error answer, and the caller has only the false to act on.
    EXPECT_FALSE(h.Execute("INSERT INTO NoSuchTable VALUES (?)", {"x"}));
    EXPECT_EQ(packet->GetAnswer().GetErrNo(), "31");
    EXPECT_EQ(packet->GetAnswer().GetErrMsg(), "执行时发生错误!");
}

TEST_F(HandlerContextTest, OperationLogKeepsDeclaredAndPeerAddresses) {
    auto packet = Packet(1, "10.7.7.7");
    Service::CHandlerContext h(packet.get(), Service::CommonCodes, &pool_);
    // The apostrophe in the name would end a text literal early if the entry were pasted into the
    // SQL; it has to come back unchanged.
    EXPECT_TRUE(h.WriteOperateLog("增加分支,分支名称 = O'Brien"));
    // IP is the address the request declares in UIP, and PeerIP is the one set on the packet.
    EXPECT_EQ(One("SELECT Code || '|' || IP || '|' || Mac || '|' || PeerIP || '|' || Context FROM Log_Operate"),
              "admin|192.168.9.9|AA-BB|10.7.7.7|增加分支,分支名称 = O'Brien");
    std::string date = One("SELECT OperateDate FROM Log_Operate");
    ASSERT_EQ(date.size(), 19u);
    EXPECT_EQ(date[4], '-');
    EXPECT_EQ(date[10], ' ');
    EXPECT_EQ(date[13], ':');
}

// 250 rows in ascending date order: page 1 is rows 1-200 newest first with
// the total; page 2 is the last 200 of the first 400, newest first.
TEST_F(HandlerContextTest, PagesNewestFirstWithTheTotalOnPageOne) {
    // Row i is dated i seconds after midnight, row 250 at 00:04:10, so no two dates are equal.
    // Context holds i, which lets the checks name rows by number.
    for (int i = 1; i <= 250; ++i) {
        char date[32];
        std::snprintf(date, sizeof date, "2010-01-01 00:%02d:%02d", i / 60, i % 60);
        ASSERT_TRUE(
            pool_.Execute("INSERT INTO Log_Operate (Code, OperateDate, IP, Mac, Context) VALUES (?, ?, '', '', ?)",
                          {"u", date, std::to_string(i)}));
    }
    std::string select = "SELECT Code, OperateDate, IP, Mac, Context";
    std::string from = " FROM Log_Operate WHERE Code = ?";
    // Page 2 asks for the first 400 rows, but there are 250, so its last 200 are rows 51 to 250.
    // Offsets that are zero or no number answer the parameter error without records.
    struct Case {
        const char* offset;
        const char* code;
        const char* message;
        int records;
        const char* first;
        const char* last;
    } cases[] = {
        {"1", "1", "250", 200, "200", "1"},
        {"2", "1", "0", 200, "250", "51"},
        {"0", "21", "参数错误!", 0, "", ""},
        {"x", "21", "参数错误!", 0, "", ""},
    };
    for (const Case& c : cases) {
        auto packet = Packet(1);
        Service::CHandlerContext h(packet.get(), Service::CommonCodes, &pool_);
        h.Paged(select, from, {"u"}, "OperateDate", c.offset, 200);
        Zorvik::CPack& answer = packet->GetAnswer();
        EXPECT_EQ(answer.GetErrNo(), c.code) << c.offset;
        EXPECT_EQ(answer.GetErrMsg(), c.message) << c.offset;
        // An error answer has no rows, so there is no first or last one to compare.
        if (c.records == 0) continue;
        EXPECT_EQ(answer.GetRecordCount(), c.records);
        EXPECT_EQ(answer.GetFieldValue("Context", 1), c.first);
        EXPECT_EQ(answer.GetFieldValue("Context", c.records), c.last);
    }
}

// 201 rows of one second, as a burst of operations writes them: the pages
// split them in the order they were stored, so that page 2 ends with row
// 201 (and repeats rows 2-200 as a last page does) and no row is left out.
TEST_F(HandlerContextTest, RowsOfOneDatePageInTheOrderTheyWereStored) {
    // With equal dates the date column cannot order the rows, so the result depends on the second
    // order, that of storing.
    for (int i = 1; i <= 201; ++i)
        ASSERT_TRUE(
            pool_.Execute("INSERT INTO Log_Operate (Code, OperateDate, IP, Mac, Context) VALUES (?, "
                          "'2010-01-01 08:00:00', '', '', ?)",
                          {"u", std::to_string(i)}));
    std::string select = "SELECT Code, OperateDate, IP, Mac, Context";
    std::string from = " FROM Log_Operate WHERE Code = ?";
    struct Case {
        const char* offset;
        const char* first;
        const char* last;
    } cases[] = {{"1", "200", "1"}, {"2", "201", "2"}, {"3", "201", "2"}};
    // Page 3 lies past the end and answers the same rows as page 2: the last 200 of 201, which are
    // 2 to 201.
    for (const Case& c : cases) {
        auto packet = Packet(1);
        Service::CHandlerContext h(packet.get(), Service::CommonCodes, &pool_);
        ASSERT_TRUE(h.Paged(select, from, {"u"}, "OperateDate", c.offset, 200));
        Zorvik::CPack& answer = packet->GetAnswer();
        ASSERT_EQ(answer.GetRecordCount(), 200) << c.offset;
        EXPECT_EQ(answer.GetFieldValue("Context", 1), c.first) << c.offset;
        EXPECT_EQ(answer.GetFieldValue("Context", 200), c.last) << c.offset;
    }
}

}  // namespace
