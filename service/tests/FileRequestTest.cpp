// TFile.* over TCP against the real service: the recording servers' index of
// recorded files.

#include "service/tests/RequestTestSupport.h"

namespace {

using FileRequest = RequestTest;

// Builds one report whose start time has slashes and a one-digit hour, so that a test can see the
// service normalise it. The field order matters: the alarm test reads FileName as entry 5 and
// AlarmInfoID as entry 12, counted from 0, so new fields belong at the end.
Row Report(const std::string& action, const std::string& kind, const std::string& name, const std::string& alarm = "",
           const std::string& fileID = "") {
    return {{"RemoteHostID", "h1"},
            {"RemoteHostIPAddress", "10.0.0.7"},
            {"ChannelIndex", "1"},
            {"FileKeyword", "k"},
            {"FileKind", kind},
            {"FileName", name},
            {"FileSize", "1234"},
            {"StartDatetime", "2010/11/10 8:00:00"},
            {"StopDatetime", "2010-11-10 08:30:00"},
            {"VODServerID", "vod1"},
            {"Comments", "c"},
            {"DeviceSerialNo", "SN"},
            {"AlarmInfoID", alarm},
            {"ActionType", action},
            {"FileID", fileID},
            {"AlarmLinkKind", "x"}};
}

TEST_F(FileRequest, OpenCloseAndCompleteReports) {
    EXPECT_EQ(Code("TFile.AddRecord"), "23");

    // Opened: a row still being written, answered with its new id.
    Zorvik::CPack opened = Ask("TFile.AddRecord", {Report("0", "201", "a.mp4")});
    EXPECT_EQ(opened.GetErrNo(), "1");
    ASSERT_EQ(opened.GetRecordCount(), 1);
    std::string id = opened.GetFieldValue("FileID", 1);
    EXPECT_EQ(id.size(), 38u);
    auto row = Rows("SELECT FileSize, StartTime, EndTime, RemoteHostIPAddress, DeviceSerialNo FROM VideoFile");
    ASSERT_EQ(row.rows.size(), 1u);
    // An open file ignores the reported size 1234 and stop time 08:30:00: it is stored with size 0
    // and an end equal to its start. The start "2010/11/10 8:00:00" comes back as "2010-11-10
    // 08:00:00".
    EXPECT_EQ(row.rows[0],
              (std::vector<std::string>{"0", "2010-11-10 08:00:00", "2010-11-10 08:00:00", "10.0.0.7", "SN"}));

    // The same report again inserts nothing and answers the known file.
    Zorvik::CPack again = Ask("TFile.AddRecord", {Report("0", "201", "a.mp4")});
    EXPECT_EQ(again.GetFieldValue("FileID", 1), id);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM VideoFile"), 1);

    // Closed: the row named by the request's FileID takes size and end.
    EXPECT_EQ(Code("TFile.AddRecord", {Report("1", "201", "a.mp4", "", id)}), "1");
    EXPECT_EQ(One("SELECT FileSize || '|' || EndTime FROM VideoFile WHERE FileID = ?", {id}),
              "1234|2010-11-10 08:30:00");

    // Closing a file nobody opened changes nothing; an unknown action neither.
    Zorvik::CPack unknown = Ask("TFile.AddRecord", {Report("1", "201", "b.mp4", "", id), Report("7", "201", "c")});
    EXPECT_EQ(unknown.GetErrNo(), "1");
    EXPECT_EQ(unknown.GetRecordCount(), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM VideoFile"), 1);

    // Complete (a picture): closed at once, no id in the answer.
    Zorvik::CPack picture = Ask("TFile.AddRecord", {Report("2", "203", "p.jpg")});
    EXPECT_EQ(picture.GetRecordCount(), 0);
    EXPECT_EQ(One("SELECT FileSize || '|' || EndTime FROM VideoFile WHERE FileName = 'p.jpg'"),
              "1234|2010-11-10 08:30:00");
}

// A report adds a link when it names an alarm and its kind is 205 or 206. Kind 201 with alarm AL3
// adds none, and neither does kind 205 with an empty alarm id.
TEST_F(FileRequest, AlarmFilesAreLinkedToTheirAlarm) {
    struct Case {
        std::vector<Row> reports;
        int links;
        const char* linkType;
    } cases[] = {
        {{Report("2", "206", "pic.jpg", "AL1")}, 1, "2"},
        {{Report("0", "205", "v.mp4", "AL2"), Report("1", "205", "v.mp4", "AL2")}, 2, "1"},
        {{Report("0", "201", "n.mp4", "AL3")}, 0, ""},
        {{Report("0", "205", "q.mp4", "")}, 0, ""},
    };
    // The link table keeps growing over the cases, so each case is judged by its increase. The
    // first brings the total to 1 and the second to 3, which counts as 3 - 1 = 2 links.
    int before = 0;
    for (const Case& c : cases) {
        // Reports go out as separate requests, so the opening and the closing of v.mp4 each add a
        // link, although the closing one carries no FileID.
        for (const Row& report : c.reports) EXPECT_EQ(Code("TFile.AddRecord", {report}), "1");
        int links = Count("SELECT COUNT(*) FROM log_alarminfo_link");
        EXPECT_EQ(links - before, c.links) << c.reports[0][5].second;
        before = links;
        if (c.links > 0) {
            auto rows = Rows(
                "SELECT LinkType, FilePath, LinkContext, MsgContext, length(ID), length(LinkDateTime) "
                "FROM log_alarminfo_link WHERE AlarmInfoID = ?",
                {c.reports[0][12].second});
            // Must be fatal, because the next line reads rows[0].
            ASSERT_FALSE(rows.rows.empty());
            // The link type follows the file kind: "2" for the 206 picture and "1" for the 205
            // video. The id and the date are new on each run, so just their lengths are compared.
            EXPECT_EQ(rows.rows[0], (std::vector<std::string>{c.linkType, c.reports[0][5].second, "", "", "38", "19"}));
        }
    }
}

TEST_F(FileRequest, RemoveDeletesByIdAndIgnoresUnknownIds) {
    EXPECT_EQ(Code("TFile.RemoveRecord"), "23");
    // The two names must differ: they are all that separates these reports, and a repeated report
    // would answer the id of the known file.
    std::string a = Ask("TFile.AddRecord", {Report("0", "201", "a")}).GetFieldValue("FileID", 1);
    std::string b = Ask("TFile.AddRecord", {Report("0", "201", "b")}).GetFieldValue("FileID", 1);
    // The unknown id shares a request with a known one, which shows that it neither fails the
    // request nor keeps the other file from being deleted.
    EXPECT_EQ(Code("TFile.RemoveRecord", {{{"FileID", a}}, {{"FileID", "{nothing}"}}}), "1");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM VideoFile"), 1);
    EXPECT_EQ(One("SELECT FileID FROM VideoFile"), b);
}

class FileSearch : public RequestTest {
protected:
    // Writes the row straight into the table instead of reporting it, so a test can choose the id,
    // size and times freely. FileName is derived from the id, "early" giving "early.mp4", and the
    // test of the earliest files relies on that.
    void AddFile(const std::string& id, const std::string& host, const std::string& channel, const std::string& kind,
                 const std::string& size, const std::string& start, const std::string& end,
                 const std::string& vod = "vod1", const std::string& keyword = "k") {
        Exec(
            "INSERT INTO VideoFile (FileID, RemoteHostID, ChannelIndex, FileKind, FileSize, StartTime, EndTime, "
            "VODServerID, FileKeyword, FileName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {id, host, channel, kind, size, start, end, vod, keyword, id + ".mp4"});
    }
    // Asks for the first page with the given filters and returns the ids found. They are sorted by
    // name, so expected lists can be written alphabetically whatever order the service answers in.
    // When message is given, it receives ErrMsg, which on page one carries the number of matches.
    std::vector<std::string> Search(const Row& filters, std::string* message = nullptr) {
        Row row{{"OffSet", "1"}};
        row.insert(row.end(), filters.begin(), filters.end());
        Zorvik::CPack answer = Ask("TFile.RetrieveFile", {row});
        EXPECT_EQ(answer.GetErrNo(), "1");
        if (message) *message = answer.GetErrMsg();
        auto ids = Column(answer, "FileID");
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

TEST_F(FileSearch, FiltersCombine) {
    AddFile("f201", "h1", "1", "201", "10", "2010-11-10 08:00:00", "2010-11-10 09:00:00");
    AddFile("f203", "h1", "2", "203", "10", "2010-11-10 10:00:00", "2010-11-10 11:00:00");
    AddFile("f205", "h2", "1", "205", "10", "2010-11-10 12:00:00", "2010-11-10 13:00:00", "vod2");
    AddFile("f206", "h2", "1", "206", "10", "2010-11-10 14:00:00", "2010-11-10 14:00:00", "vod1", "alarm");
    AddFile("f207", "h1", "1", "207", "10", "2010-11-10 15:00:00", "2010-11-10 15:00:00");
    // Size 0 marks a file still being written. It would match several of the filters below, yet it
    // appears in no expected list, since the search leaves open files out.
    AddFile("open", "h1", "1", "201", "0", "2010-11-10 08:10:00", "2010-11-10 08:10:00");
    // FileKind "0" stands for the group 201, 203 and 205, "1" for 206 and 207, and another value
    // such as "203" for itself. A field the search does not know is ignored. The window 08:30:00
    // to 12:00:00 takes f201 by its end at 09:00:00 and f205 by its start exactly on the bound.
    // The last window begins one second after f201 ends and closes one second before f203 starts,
    // so it finds nothing.
    struct Case {
        Row filters;
        std::vector<std::string> expected;
    } cases[] = {
        {{}, {"f201", "f203", "f205", "f206", "f207"}},
        {{{"HostID", "h1"}}, {"f201", "f203", "f207"}},
        {{{"HostID", "h1"}, {"ChannelIndex", "1"}}, {"f201", "f207"}},
        {{{"VODServerID", "vod2"}}, {"f205"}},
        {{{"FileKind", "0"}}, {"f201", "f203", "f205"}},
        {{{"FileKind", "1"}}, {"f206", "f207"}},
        {{{"FileKind", "203"}}, {"f203"}},
        {{{"FileKeyword", "alarm"}}, {"f206"}},
        {{{"HostID", "-1"}}, {}},
        {{{"UCode", "admin"}, {"Anything", "x"}}, {"f201", "f203", "f205", "f206", "f207"}},
        // Files that start or end inside the window, bounds included.
        {{{"StartTime", "2010-11-10 08:30:00"}, {"EndTime", "2010-11-10 12:00:00"}}, {"f201", "f203", "f205"}},
        {{{"StartTime", "2010/11/10 9:00:01"}, {"EndTime", "2010-11-10 09:59:59"}}, {}},
    };
    for (const Case& c : cases) {
        std::string message;
        EXPECT_EQ(Search(c.filters, &message), c.expected) << (c.filters.empty() ? "" : c.filters[0].first);
        EXPECT_EQ(message, std::to_string(c.expected.size()));
    }
}

TEST_F(FileSearch, TimeWindowNeedsBothBounds) {
    // A bound that is missing or empty answers "31", whichever of the two it is, while one that is
    // present but is no date answers "21".
    struct Case {
        Row filters;
        const char* code;
    } cases[] = {
        {{{"OffSet", "1"}, {"StartTime", "2010-11-10 08:00:00"}}, "31"},
        {{{"OffSet", "1"}, {"StartTime", "2010-11-10 08:00:00"}, {"EndTime", ""}}, "31"},
        {{{"OffSet", "1"}, {"EndTime", "2010-11-10 08:00:00"}}, "31"},
        {{{"OffSet", "1"}, {"StartTime", "yesterday"}, {"EndTime", "2010-11-10 08:00:00"}}, "21"},
    };
    for (const Case& c : cases) EXPECT_EQ(Code("TFile.RetrieveFile", {c.filters}), c.code);
    EXPECT_EQ(Code("TFile.RetrieveFile"), "23");
    // The search takes exactly one record, so two are refused with the same code as none.
    EXPECT_EQ(Code("TFile.RetrieveFile", {{{"OffSet", "1"}}, {{"OffSet", "1"}}}), "23");
}

TEST_F(FileSearch, PagesHoldAThousandFilesNewestFirst) {
    // One transaction around the loop spares 1500 separate commits.
    Exec("BEGIN");
    for (int i = 1; i <= 1500; ++i) {
        char start[32];
        // Row i starts i minutes after midnight of 1 November, so the starts are distinct and rise
        // with the id. Row 1440 rolls over to day 2 at 00:00, and row 1500 gets 2010-11-02 01:00.
        std::snprintf(start, sizeof start, "2010-11-%02d %02d:%02d:00", 1 + i / 1440, (i / 60) % 24, i % 60);
        AddFile("f" + std::to_string(i), "h1", "1", "201", "10", start, start);
    }
    Exec("COMMIT");
    Zorvik::CPack first = Ask("TFile.RetrieveFile", {{{"OffSet", "1"}}});
    // Pages are cut from the oldest file onwards and then turned round: page one holds files 1 to
    // 1000, listed from f1000 down to f1.
    EXPECT_EQ(first.GetErrMsg(), "1500");
    ASSERT_EQ(first.GetRecordCount(), 1000);
    EXPECT_EQ(first.GetFieldValue("FileID", 1), "f1000");
    EXPECT_EQ(first.GetFieldValue("FileID", 1000), "f1");
    // The last page is filled up to its full size from the files before it. With 1500 files it
    // holds 501 to 1500, so files 501 to 1000 appear on both pages. The total is given on page
    // one, and here the message is "0".
    Zorvik::CPack second = Ask("TFile.RetrieveFile", {{{"OffSet", "2"}}});
    EXPECT_EQ(second.GetErrNo(), "1");
    EXPECT_EQ(second.GetErrMsg(), "0");
    ASSERT_EQ(second.GetRecordCount(), 1000);
    EXPECT_EQ(second.GetFieldValue("FileID", 1), "f1500");
    EXPECT_EQ(second.GetFieldValue("FileID", 1000), "f501");
    EXPECT_EQ(second.GetFieldValue("StartTime", 1).size(), 19u);
}

TEST_F(FileSearch, EarliestFilesAndOpenLeftovers) {
    AddFile("late", "h1", "1", "201", "10", "2010-11-10 09:00:00", "2010-11-10 09:10:00");
    AddFile("early", "h1", "1", "201", "10", "2010-11-10 08:00:00", "2010-11-10 08:10:00");
    AddFile("other", "h2", "1", "201", "10", "2010-11-09 08:00:00", "2010-11-09 08:10:00");
    // The file "other" is a day older than both, so it would be the answer if the HostID filter
    // were not applied.
    Zorvik::CPack earliest = Ask("TFile.RetrieveEarliestFile", {{{"RecordNum", "1"}, {"HostID", "h1"}}});
    EXPECT_EQ(earliest.GetErrNo(), "1");
    ASSERT_EQ(earliest.GetRecordCount(), 1);
    EXPECT_EQ(earliest.GetFieldValue("FileID", 1), "early");
    EXPECT_EQ(earliest.GetFieldValue("FileName", 1), "early.mp4");
    for (const char* bad : {"0", "abc", "-3"})
        EXPECT_EQ(Code("TFile.RetrieveEarliestFile", {{{"RecordNum", bad}}}), "21") << bad;

    // Three of the rows differ from "old" in one deciding point: "recent" is 23 hours old instead
    // of 25, "closed" has a size, and "elsewhere" belongs to another server. A leftover must
    // therefore be open, on the server asked for, and older than a limit between 23 and 25 hours.
    // The times are local, as the service's are.
    Exec(
        "INSERT INTO VideoFile (FileID, FileName, FileSize, StartTime, VODServerID) VALUES "
        "('old', 'old.mp4', '0', datetime('now', 'localtime', '-25 hours'), 'vod1'), "
        "('recent', 'r.mp4', '0', datetime('now', 'localtime', '-23 hours'), 'vod1'), "
        "('closed', 'c.mp4', '5', datetime('now', 'localtime', '-25 hours'), 'vod1'), "
        "('elsewhere', 'e.mp4', '0', datetime('now', 'localtime', '-25 hours'), 'vod2')");
    Zorvik::CPack rubbish = Ask("TFile.RetrieveRubbishFile", {{{"VODServerID", "vod1"}}});
    EXPECT_EQ(rubbish.GetErrNo(), "1");
    EXPECT_EQ(Column(rubbish, "FileID"), std::vector<std::string>{"old"});
    EXPECT_EQ(rubbish.GetFieldValue("FileName", 1), "old.mp4");
    EXPECT_EQ(Code("TFile.RetrieveRubbishFile", {{{"VODServerID", ""}}}), "21");
}

}  // namespace
