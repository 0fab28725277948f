// TLog.* over TCP against the real service: paging, filters, removals and
// live-view additions.

#include "service/tests/AreaServiceTest.h"

#include <string>

namespace {

// Puts rows into the service's tables with SQL, sends requests over them, and compares both the
// answers and the rows left behind. The requests in a test share one database, so their order
// matters: later expectations count on what earlier additions and removals left. SeedRows ties a
// row's number to its minute, which lets RowsText and Range compare whole pages by number. The log
// kinds follow different rules: login and live-view windows include their bounds while alarm
// windows exclude them, and "-1" or an empty code can mean one thing in a retrieval and another in
// a removal.
class LogRequests : public AreaServiceTest {
protected:
    // n rows of a table, row i one minute after 2020-01-01 00:00:00 plus i
    // minutes; columns gets the date and the row number through the SQL
    // expressions d and i.
    void SeedRows(const std::string& table, const std::string& columns, const std::string& values, int n) {
        // The recursive query counts i from 1 to n, and d is midnight plus i minutes: row 1 gets
        // 00:01:00, row 200 gets 03:20:00 and row 450 gets 07:30:00. Since values is pasted in as
        // SQL, a literal such as 'u1' needs its own quotes.
        Sql("INSERT INTO " + table + " (" + columns +
            ") WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(n) +
            ") SELECT " + values +
            " FROM (SELECT i, strftime('%Y-%m-%d %H:%M:%S', '2020-01-01 00:00:00', '+' || i || ' minutes') AS d"
            " FROM n)");
    }
    // Each value is followed by a comma, the last one too, so the text compares directly with
    // Range. An answer without records gives an empty text.
    static std::string RowsText(const Zorvik::CPack& answer, const std::string& field) {
        std::string text;
        for (const std::string& value : Column(answer, field)) text += value + ",";
        return text;
    }
    // Range(3, 1) gives "3,2,1,". Both ends are included, and a from below to gives an empty text.
    static std::string Range(int from, int to)  // descending row numbers
    {
        std::string text;
        for (int i = from; i >= to; --i) text += std::to_string(i) + ",";
        return text;
    }
};

// A page holds 200 rows. Pages are counted from the oldest row, but the rows within a page run
// from newest to oldest, so page 1 of 450 rows is 200 down to 1. The total comes with page 1 only;
// later pages answer 0 in its place.
TEST_F(LogRequests, LoginLogPagesOldestFirstEachPageNewestFirst) {
    SeedRows("log_login", "Code, LoginDate, LogoutDate, IP, Mac", "'u1', d, d, i, ''", 450);
    SeedRows("log_login", "Code, LoginDate, LogoutDate, IP, Mac", "'u2', d, d, i, ''", 3);
    // The begin date is written with slashes, single digits and no seconds on purpose: it must be
    // read as 2020-01-01 00:01:00, the minute of row 1.
    auto page = [&](const std::string& code, const std::string& offset) {
        return Ask("TLog.Retrieve_LoginLog", {{{"Code", code},
                                               {"Begin_Datetime", "2020/1/1 0:01"},
                                               {"End_Datetime", "2020-01-01 07:30:00"},
                                               {"OffSet", offset}}});
    };
    Zorvik::CPack first = page("u1", "1");
    EXPECT_EQ(Code(first), "1|450");
    EXPECT_EQ(RowsText(first, "IP"), Range(200, 1));  // the begin bound is inclusive
    // Record 1 is the newest of the page, row 200, and 200 minutes after midnight is 03:20.
    EXPECT_EQ(first.GetFieldValue("LogoutDate", 1), "2020-01-01 03:20:00");
    Zorvik::CPack second = page("u1", "2");
    EXPECT_EQ(Code(second), "1|0");
    EXPECT_EQ(RowsText(second, "IP"), Range(400, 201));
    Zorvik::CPack third = page("u1", "3");
    // Only 50 rows are left after two pages, yet page 3 is filled back to 200: it runs from 450
    // down to 251 and so repeats rows 251 to 400 of page 2.
    EXPECT_EQ(RowsText(third, "IP"), Range(450, 251));  // the end bound is inclusive

    // In this retrieval "-1" stands for all users: 450 rows of u1 and 3 of u2. An unknown code is
    // no error, just a total of 0.
    EXPECT_EQ(Code(page("-1", "1")), "1|453");
    EXPECT_EQ(Code(page("nobody", "1")), "1|0");

    // Page numbers start at 1, so zero is refused like an empty, non-numeric or negative one.
    for (const char* offset : {"0", "", "x", "-1"}) EXPECT_EQ(Code(page("u1", offset)), "21|参数错误!") << offset;
    // The second date is well formed but names a day that does not exist, so checking the shape
    // alone would let it through.
    for (const char* bad : {"", "2020-02-30 00:00:00", "yesterday"}) {
        Zorvik::CPack answer =
            Ask("TLog.Retrieve_LoginLog",
                {{{"Code", "u1"}, {"Begin_Datetime", bad}, {"End_Datetime", "2020-01-02 00:00:00"}, {"OffSet", "1"}}});
        EXPECT_EQ(Code(answer), "21|参数错误!") << bad;
    }
    // The request takes exactly one record; two and none get the same answer.
    Record one{{"Begin_Datetime", "2020-01-01"}, {"End_Datetime", "2020-01-02"}, {"OffSet", "1"}};
    EXPECT_EQ(Code(Ask("TLog.Retrieve_LoginLog", {one, one})), "23|参数个数错误!");
    EXPECT_EQ(Code(Ask("TLog.Retrieve_LoginLog", {})), "23|参数个数错误!");
}

TEST_F(LogRequests, OperationLogRetrieveAndRemoveByUser) {
    Sql("INSERT INTO Log_Operate (Code, OperateDate, IP, Mac, Context) VALUES"
        " ('a', '2020-01-01 10:00:00', '1.1.1.1', 'M', 'it''s a'),"
        " ('-1', '2020-01-01 11:00:00', '', '', 'minus'),"
        " ('b', '2020-01-01 12:00:00', '', '', 'b'),"
        " ('a', '2020-03-01 00:00:00', '', '', 'outside')");
    // Three of the four rows lie in this window. The March row is there to survive each removal
    // below.
    Record range{{"Begin_Datetime", "2020-01-01 00:00:00"}, {"End_Datetime", "2020-01-31 23:59:59"}};
    // The range is copied for each call, so a Code added for one request does not pile up in the
    // next.
    auto retrieve = [&](const std::string& code) {
        Record record = range;
        record.push_back({"Code", code});
        record.push_back({"OffSet", "1"});
        return Ask("TLog.Retrieve_OperationLog", {record});
    };
    Zorvik::CPack mine = retrieve("a");
    EXPECT_EQ(Code(mine), "1|1");
    EXPECT_EQ(mine.GetFieldValue("Context", 1), "it's a");
    EXPECT_EQ(mine.GetFieldValue("IP", 1), "1.1.1.1");
    // Here "-1" again means all users, so the count is the three January rows and not just the one
    // stored under the code "-1".
    EXPECT_EQ(Code(retrieve("-1")), "1|3");

    auto remove = [&](const std::string& code) {
        Record record = range;
        record.push_back({"Code", code});
        return Ask("TLog.Remove_OperationLog", {record});
    };
    EXPECT_EQ(Code(remove("-1")), "1|OK");  // "-1" is an ordinary code here
    EXPECT_EQ(Count("SELECT * FROM Log_Operate WHERE Code = '-1'"), 0);
    // Left are the January rows of a and b and the March row. Had "-1" meant all users here too,
    // only the March row would remain.
    EXPECT_EQ(Count("SELECT * FROM Log_Operate WHERE OperateDate LIKE '2020-%'"), 3);
    EXPECT_EQ(Code(remove("")), "1|OK");  // empty: every user
    EXPECT_EQ(One("SELECT group_concat(Context) FROM Log_Operate WHERE OperateDate LIKE '2020-%'"), "outside");

    // A missing end date and an unreadable one are refused alike, so a removal does not run with
    // an open end.
    EXPECT_EQ(Code(Ask("TLog.Remove_OperationLog", {{{"Begin_Datetime", "2020-01-01"}}})), "21|参数错误!");
    EXPECT_EQ(Code(Ask("TLog.Remove_LoginLog", {{{"Begin_Datetime", "2020-01-01"}, {"End_Datetime", "bad"}}})),
              "21|参数错误!");
    Sql("INSERT INTO log_login (Code, LoginDate) VALUES ('a', '2020-01-01 00:00:00'), ('a', '2020-02-01 00:00:00')");
    EXPECT_EQ(
        Code(
            Ask("TLog.Remove_LoginLog",
                {{{"Code", "a"}, {"Begin_Datetime", "2020-01-01 00:00:00"}, {"End_Datetime", "2020-01-31 00:00:00"}}})),
        "1|OK");
    // Only the January row of a falls in the window; the February one stays.
    EXPECT_EQ(One("SELECT group_concat(LoginDate) FROM log_login WHERE Code = 'a'"), "2020-02-01 00:00:00");
}

TEST_F(LogRequests, AlarmLogFiltersBoundsAndServiceLog) {
    Sql("INSERT INTO log_dvralarminfo (AlarmInfoID, AlarmDateTime, AlarmKind, RemoteHostID, ChannelIndex,"
        " DealMan, Status) VALUES"
        " ('A1', '2020-01-01 10:00:00', '1', 'H1', '1', '', '0'),"
        " ('A2', '2020-01-01 11:00:00', '1', 'H1', '2', 'op', '2'),"
        " ('A3', '2020-01-01 12:00:00', '2', 'H2', '', '', '0'),"
        " ('A4', '2020-01-01 13:00:00', '1', 'H2', '1', '', '0')");
    // Starts from a request with every filter switched off by "-1" and a window from the first
    // alarm to the last, then overwrites the fields named in changes. A name that is not in the
    // base record is ignored. The result is the answer code, a space and the ids in the order
    // received, which is why the refused cases end in a space.
    auto retrieve = [&](Record changes) {
        Record record{{"Begin_Datetime", "2020-01-01 10:00:00"},
                      {"End_Datetime", "2020-01-01 13:00:00"},
                      {"AlarmKind", "-1"},
                      {"RemoteHostID", "-1"},
                      {"ChannelIndex", "-1"},
                      {"DealMan", "-1"},
                      {"Status", "-1"},
                      {"OffSet", "1"}};
        for (const auto& [name, value] : changes)
            for (auto& field : record)
                if (field.first == name) field.second = value;
        Zorvik::CPack answer = Ask("TLog.Retrieve_AlarmLog", {record});
        std::string ids;
        for (const std::string& id : Column(answer, "AlarmInfoID")) ids += id;
        return Code(answer) + " " + ids;
    };
    // With the default window A1 at 10:00 and A4 at 13:00 sit on the bounds and drop out, leaving
    // A3 and A2; "-1" as a bound lifts it. An empty ChannelIndex is a real value and finds A3,
    // while an empty AlarmKind or RemoteHostID is refused. Page 2 of four rows is filled back to
    // all four, with 0 as its total.
    struct Case {
        Record changes;
        const char* expected;
    } cases[] = {
        {{}, "1|2 A3A2"},  // both bounds exclusive
        {{{"Begin_Datetime", "-1"}, {"End_Datetime", "-1"}}, "1|4 A4A3A2A1"},
        {{{"Begin_Datetime", "-1"}, {"End_Datetime", "-1"}, {"AlarmKind", "1"}, {"RemoteHostID", "H1"}}, "1|2 A2A1"},
        {{{"Begin_Datetime", "-1"}, {"End_Datetime", "-1"}, {"ChannelIndex", ""}}, "1|1 A3"},
        {{{"Begin_Datetime", "-1"}, {"End_Datetime", "-1"}, {"DealMan", "op"}, {"Status", "2"}}, "1|1 A2"},
        {{{"Begin_Datetime", "-1"}, {"End_Datetime", "-1"}, {"OffSet", "2"}}, "1|0 A4A3A2A1"},
        {{{"AlarmKind", ""}}, "21|参数错误! "},
        {{{"RemoteHostID", ""}}, "21|参数错误! "},
        {{{"OffSet", "0"}}, "21|参数错误! "},
        {{{"End_Datetime", "2020-01-01 25:00:00"}}, "21|参数错误! "},
    };
    for (const Case& c : cases) EXPECT_EQ(retrieve(c.changes), c.expected);
    // Checked after the loop, when both refused and successful requests have been made. The SQL
    // text also shows the strict comparison behind the exclusive bound.
    EXPECT_TRUE(LogShows("参数不符合要求或规则"));
    EXPECT_TRUE(LogShows(" SQL = SELECT * FROM log_dvralarminfo WHERE AlarmDateTime > ?"));
    EXPECT_TRUE(LogShows(" 执行成功 "));
}

TEST_F(LogRequests, AlarmLogRemovalByWindowChannelAndPage) {
    // Ties C2 to recorder H1 and index 2. The alarm rows hold only those two values, so a removal
    // by channel id has to look them up here.
    Sql("INSERT INTO Channel (ChannelID, RemoteHostID, ChannelIndex) VALUES ('C2', 'H1', 2)");
    Sql("INSERT INTO log_dvralarminfo (AlarmInfoID, AlarmDateTime, AlarmKind, RemoteHostID, ChannelIndex) VALUES"
        " ('A1', '2020-01-01 10:00:00', '1', 'H1', '1'),"
        " ('A2', '2020-01-01 11:00:00', '1', 'H1', '2'),"
        " ('A3', '2020-01-01 12:00:00', '2', 'H1', '2'),"
        " ('A4', '2020-01-01 13:00:00', '1', 'H2', '2')");
    // The inner query sorts the ids first, so the joined text does not depend on the order of
    // storage.
    auto remaining = [&] {
        return One(
            "SELECT group_concat(AlarmInfoID) FROM (SELECT AlarmInfoID FROM"
            " log_dvralarminfo ORDER BY AlarmInfoID)");
    };
    auto remove = [&](Record record) { return Code(Ask("TLog.Remove_AlarmLog", {record})); };

    EXPECT_EQ(remove({{"Begin_Datetime", "-1"},
                      {"End_Datetime", "-1"},
                      {"AlarmKind", "1"},
                      {"RemoteHostID", "-1"},
                      {"RemoteChannelID", "C2"}}),
              "1|OK");
    // A3 has the right channel but kind 2, and A4 has index 2 but on H2, so both stay.
    EXPECT_EQ(remaining(), "A1,A3,A4");  // channel 2 of H1 and kind 1
    EXPECT_EQ(remove({{"Begin_Datetime", "2020-01-01 10:00:00"},
                      {"End_Datetime", "2020-01-01 13:00:00"},
                      {"AlarmKind", "-1"},
                      {"RemoteHostID", "-1"},
                      {"RemoteChannelID", "-1"}}),
              "1|OK");
    EXPECT_EQ(remaining(), "A1,A4");  // bounds exclusive
    // P1 to P250 run from 00:01 to 04:10 on a day after the A rows, so the begin bound below
    // leaves A1 and A4 out.
    Sql("INSERT INTO log_dvralarminfo (AlarmInfoID, AlarmDateTime) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL"
        " SELECT i + 1 FROM n WHERE i < 250) SELECT 'P' || i, strftime('%Y-%m-%d %H:%M:%S', '2021-01-01',"
        " '+' || i || ' minutes') FROM n");
    EXPECT_EQ(remove({{"Begin_Datetime", "2021-01-01 00:00:00"},
                      {"End_Datetime", "-1"},
                      {"AlarmKind", "-1"},
                      {"RemoteHostID", "-1"},
                      {"RemoteChannelID", "-1"},
                      {"OffSet", "2"}}),
              "1|OK");
    // Page 2 of the 250 matches is P201 to P250, so 50 rows go. Unlike a retrieved last page, it
    // is not filled back to 200.
    EXPECT_EQ(Count("SELECT * FROM log_dvralarminfo WHERE AlarmInfoID LIKE 'P%'"), 200);
    // The newest row left is P200, 200 minutes after midnight, which proves that the pages count
    // from the oldest row.
    EXPECT_EQ(One("SELECT MAX(AlarmDateTime) FROM log_dvralarminfo WHERE AlarmInfoID LIKE 'P%'"),
              "2021-01-01 03:20:00");
    EXPECT_EQ(remove({{"Begin_Datetime", "-1"}, {"End_Datetime", "-1"}, {"OffSet", "x"}}), "21|参数错误!");
    EXPECT_EQ(remove({{"Begin_Datetime", "-1"}}), "21|参数错误!");
    // 200 P rows plus A1 and A4: the two refused requests removed nothing, although the first had
    // no date limits.
    EXPECT_EQ(Count("SELECT * FROM log_dvralarminfo"), 202);
}

TEST_F(LogRequests, LiveViewLogAddRetrieveAndRemove) {
    Sql("INSERT INTO RemoteHost (RemoteHostID, RemoteHostName) VALUES ('H1', 'Gate')");
    Record entry{{"Code", "a"},       {"RemoteHostID", "H1"},
                 {"ChannelID", "C1"}, {"OperateDatetime", "2020/1/2 3:04:05"},
                 {"Context", "play"}, {"Kind", "0"}};
    // The copies are changed by position: field 1 is RemoteHostID, 4 is Context and 5 is Kind.
    // Reordering the fields of entry would change the wrong ones.
    Record gone = entry;
    gone[1].second = "H-removed";
    Record other = entry;
    other[5].second = "1";
    EXPECT_EQ(Code(Ask("TLog.Add_RealVideoPlayLog", {entry, gone, other})), "1|OK");
    EXPECT_EQ(Code(Ask("TLog.Add_RealVideoPlayLog", {})), "23|参数个数错误!");

    // Begin and end are the very second of the rows, so a row is found only if both bounds are
    // inclusive and the slashed date was stored in the full form.
    auto retrieve = [&](const std::string& code, const std::string& kind) {
        return Ask("TLog.Retrieve_RealVideoPlayLog", {{{"Code", code},
                                                       {"Begin_Datetime", "2020-01-02 03:04:05"},
                                                       {"End_Datetime", "2020-01-02 03:04:05"},
                                                       {"Kind", kind},
                                                       {"OffSet", "1"}}});
    };
    Zorvik::CPack answer = retrieve("-1", "0");
    EXPECT_EQ(Code(answer), "1|1");  // the removed recorder's row is not found
    // The name is not part of the log row; it comes from the RemoteHost row inserted above.
    EXPECT_EQ(answer.GetFieldValue("RemoteHostName", 1), "Gate");
    EXPECT_EQ(answer.GetFieldValue("OperateDatetime", 1), "2020-01-02 03:04:05");
    EXPECT_EQ(answer.GetFieldValue("ChannelID", 1), "C1");
    EXPECT_EQ(Code(retrieve("a", "1")), "1|1");
    EXPECT_EQ(Code(retrieve("a", "")), "1|0");  // Kind is always compared
    EXPECT_EQ(Code(retrieve("b", "0")), "1|0");

    // The second insert fails: the first stays, the third is not tried.
    Sql("DELETE FROM Log_RealPlay_Video");
    // The trigger makes the database refuse just the row whose Context is "bad", so a failure can
    // be placed in the middle of a request.
    Sql("CREATE TRIGGER refuse BEFORE INSERT ON Log_RealPlay_Video WHEN NEW.Context = 'bad'"
        " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    Record bad = entry;
    bad[4].second = "bad";
    EXPECT_EQ(Code(Ask("TLog.Add_RealVideoPlayLog", {entry, bad, other})), "31|执行时发生错误!");
    // The kinds tell the records apart: entry has "0" and other has "1", so a third insert would
    // show up as "0,1".
    EXPECT_EQ(One("SELECT group_concat(Kind) FROM Log_RealPlay_Video"), "0");

    // An empty code removes the rows of all users here too, and dates without a time are accepted.
    EXPECT_EQ(Code(Ask("TLog.Remove_RealVideoPlayLog",
                       {{{"Code", ""}, {"Begin_Datetime", "2020-01-01"}, {"End_Datetime", "2020-01-03"}}})),
              "1|OK");
    EXPECT_EQ(Count("SELECT * FROM Log_RealPlay_Video"), 0);
}

}  // namespace
