// TSoftServer.* over TCP against the real service: the administrator's table
// of server programs and the programs' registration handshake.

#include "service/tests/RequestTestSupport.h"
#include "service/tests/ServiceTestClient.h"

using Service::Test::Join;
using Service::Test::ServerRegistration;
using Service::Test::SoftServerRow;

namespace {

// Checks each TSoftServer request twice, by its answer and by the rows it leaves in the database.
// Server builds a record as an administrator would send it, Add sends it and returns the new id
// that later steps use as key, and Register plays a server program that announces its address and
// port. Steps build on the rows left by earlier ones: several queries name no id and mean the
// single row present at that point, so moving an Add changes what they read.
class SoftServerRequest : public RequestTest {
protected:
    // The extra field is appended only when it has a name, so a plain call sends just the operator
    // and server fields.
    static Row Server(const std::string& name, const std::string& address, const std::string& extraName = "",
                      const std::string& extraValue = "") {
        Row row = Join({{"UCode", "admin"}, {"UIP", "10.0.0.1"}, {"UMac", "AA"}}, SoftServerRow(name, address));
        if (!extraName.empty()) row.push_back({extraName, extraValue});
        return row;
    }
    // A refusal is recorded but does not end the test: the caller then goes on with whatever id
    // the answer holds. Records in an answer count from 1.
    std::string Add(const Row& row) {
        Zorvik::CPack answer = Ask("TSoftServer.Add", {row});
        EXPECT_EQ(answer.GetErrNo(), "1");
        return answer.GetFieldValue("SoftServerID", 1);
    }
    // Checks nothing itself, because callers expect refusals as well as successes.
    Zorvik::CPack Register(const std::string& ip, const std::string& port, const std::string& firstRun) {
        return Ask("TSoftServer.Register", {ServerRegistration(ip, port, firstRun)});
    }
};

TEST_F(SoftServerRequest, AddRetrieveUpdateAndRemove) {
    std::string id = Add(Server("vod", "10.0.0.9", "WhetherUseWayhubService", "1"));
    // 38 characters is the length of a GUID in braces: 32 digits, 4 hyphens and 2 braces.
    EXPECT_EQ(id.size(), 38u);
    // A new server's last report lies 60 seconds after its start. The query has no WHERE and must
    // run while the table holds this one row.
    EXPECT_EQ(One("SELECT strftime('%s', LastReportDateTime) - strftime('%s', StartDateTime) FROM SoftServer"), "60");
    EXPECT_EQ(One("SELECT Context FROM Log_Operate"), "增加服务器,服务器ID = " + id + ",服务器名称 = vod");

    // The old name of the address server's flag is still understood; an
    // empty address is accepted; the load is the program's own to report.
    Row oldPeer = Server("old", "", "WhetherUseIPSVRService", "1");
    // The value 99 must be dropped: the check below expects the flag 1 and then nothing. The
    // expected "1|" also shows an empty string in the column, since joining a NULL with || would
    // make the whole result NULL.
    oldPeer.push_back({"ServerCpuUsage", "99"});
    std::string old = Add(oldPeer);
    EXPECT_EQ(
        One("SELECT WhetherUseWayhubService || '|' || ServerCpuUsage FROM SoftServer WHERE SoftServerID = ?", {old}),
        "1|");

    struct Refused {
        const char* field;
    } refused[] = {{"SoftServerName"}, {"SoftServerKind"}, {"UCode"}, {"UMac"}};
    for (const Refused& r : refused) {
        Row row = Server("x", "10.0.0.3");
        // The field stays in the record with an empty value, so this covers empty fields and not
        // absent ones.
        for (auto& [name, value] : row)
            if (name == r.field) value = "";
        EXPECT_EQ(Code("TSoftServer.Add", {row}), "21") << r.field;
    }
    // Two records in one request give 23, the code for a wrong number of records; 21 above is for
    // an empty field.
    EXPECT_EQ(Code("TSoftServer.Add", {Server("a", "1"), Server("b", "2")}), "23");
    // Only "vod" and "old" are there, so none of the refused requests left a row.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SoftServer"), 2);

    // The id "-1" asks for all servers. Further down, an unknown id gives an answer without
    // records, while an empty one is an error.
    Zorvik::CPack all = Ask("TSoftServer.Retrieve", {{{"SoftServerID", "-1"}}});
    EXPECT_EQ(all.GetRecordCount(), 2);
    Zorvik::CPack one = Ask("TSoftServer.Retrieve", {{{"SoftServerID", id}}});
    ASSERT_EQ(one.GetRecordCount(), 1);
    // The literal stands for D:\\rec, with two backslashes in the answer itself.
    EXPECT_EQ(one.GetFieldValue("StorageWhere", 1), "D:\\\\rec");
    EXPECT_EQ(one.GetFieldValue("WhetherUseWayhubService", 1), "1");
    EXPECT_EQ(Ask("TSoftServer.Retrieve", {{{"SoftServerID", "{none}"}}}).GetRecordCount(), 0);
    EXPECT_EQ(Code("TSoftServer.Retrieve", {{{"SoftServerID", ""}}}), "21");

    // An update takes the same fields as an addition plus the id. DriverInfo is blanked to show
    // that an empty value is accepted and overwrites the stored one.
    Row update = Server("renamed", "10.0.0.9");
    update.push_back({"SoftServerID", id});
    for (auto& [name, value] : update)
        if (name == "DriverInfo") value = "";
    EXPECT_EQ(Code("TSoftServer.Update", {update}), "1");
    EXPECT_EQ(One("SELECT SoftServerName || '|' || DriverInfo FROM SoftServer WHERE SoftServerID = ?", {id}),
              "renamed|");

    // Three removals; the second lacks its name: the first stays removed.
    std::string third = Add(Server("third", "10.0.0.4"));
    Row first{{"UCode", "admin"}, {"UIP", "i"}, {"UMac", "m"}, {"SoftServerID", id}, {"SoftServerName", "renamed"}};
    Row second{{"UCode", "admin"}, {"UIP", "i"}, {"UMac", "m"}, {"SoftServerID", old}, {"SoftServerName", ""}};
    Row last{{"UCode", "admin"}, {"UIP", "i"}, {"UMac", "m"}, {"SoftServerID", third}, {"SoftServerName", "third"}};
    EXPECT_EQ(Code("TSoftServer.Remove", {first, second, last}), "21");
    // Two of the three remain: the request stopped at the second record, so the third was not
    // removed either.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SoftServer WHERE SoftServerID IN (?, ?, ?)", {id, old, third}), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SoftServer WHERE SoftServerID = ?", {id}), 0);
}

TEST_F(SoftServerRequest, RegistrationHandshake) {
    // Unknown: refused, but the attempt waits for the administrator.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The same address and port knock twice, yet RetrieveTmp below must list them once.
        Zorvik::CPack refused = Register("10.0.0.9", "9100", "1");
        EXPECT_EQ(refused.GetErrNo(), "-1");
        EXPECT_EQ(refused.GetErrMsg(), "服务器注册失败");
        EXPECT_EQ(refused.GetRecordCount(), 0);
    }
    Zorvik::CPack knocking = Ask("TSoftServer.RetrieveTmp", {{{"IP", "10.0.0.9"}}});
    ASSERT_EQ(knocking.GetRecordCount(), 1);
    EXPECT_EQ(knocking.GetFieldValue("Port", 1), "9100");
    EXPECT_EQ(knocking.GetFieldValue("DriverInfo", 1), "C:D");
    EXPECT_EQ(Ask("TSoftServer.RetrieveTmp", {{{"IP", "-1"}}}).GetRecordCount(), 1);
    EXPECT_EQ(Ask("TSoftServer.RetrieveTmp", {{{"IP", "10.0.0.1"}}}).GetRecordCount(), 0);

    // Attempts older than 30 seconds are gone at the next registration.
    Exec("INSERT INTO tmp_SoftServer (IP, RTime) VALUES ('gone', datetime('now', 'localtime', '-31 seconds'))");

    // From here the address belongs to a known server, stored with port 9000.
    std::string id = Add(Server("vod", "10.0.0.9"));
    // An old start time makes the effect of FirstRun visible: "0" must keep it, "1" must replace
    // it.
    Exec("UPDATE SoftServer SET StartDateTime = '2000-01-01 00:00:00' WHERE SoftServerID = ?", {id});
    // The program reports port 9200 while its row says 9000 and is still recognised, so the port
    // is not part of the match. The row then takes over the reported port and drives.
    Zorvik::CPack known = Register("10.0.0.9", "9200", "0");
    EXPECT_EQ(known.GetErrNo(), "1");
    ASSERT_EQ(known.GetRecordCount(), 1);
    EXPECT_EQ(known.GetFieldValue("SoftServerID", 1), id);
    EXPECT_EQ(known.GetFieldValue("TCP_Port", 1), "9000");  // the row as it was before
    EXPECT_EQ(One("SELECT TCP_Port || '|' || DriverInfo || '|' || StartDateTime FROM SoftServer"),
              "9200|C:D|2000-01-01 00:00:00");
    // The row was 31 seconds old, just past the limit, and the registration above cleared it.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM tmp_SoftServer WHERE IP = 'gone'"), 0);
    EXPECT_EQ(Code("TSoftServer.Register", {{{"SoftServerKind", "2"}}}), "21");

    // The same program again, now with FirstRun "1", which sets a new start time.
    EXPECT_EQ(Code("TSoftServer.Register", {{{"SoftServerKind", "2"},
                                             {"PluginsKind", "HK"},
                                             {"IP", "10.0.0.9"},
                                             {"Port", "1"},
                                             {"DriverInfo", "C"},
                                             {"FirstRun", "1"}}}),
              "1");
    EXPECT_NE(One("SELECT StartDateTime FROM SoftServer"), "2000-01-01 00:00:00");

    // Two rows for the same program make every registration fail.
    Add(Server("twin", "10.0.0.9"));
    EXPECT_EQ(Register("10.0.0.9", "9200", "0").GetErrNo(), "-1");
}

TEST_F(SoftServerRequest, HeartbeatStoresLoadAndAnswersStorage) {
    std::string id = Add(Server("vod", "10.0.0.9"));
    // The heartbeat works both ways: the program reports its load, and the answer gives it the
    // storage settings from its row.
    Zorvik::CPack answer =
        Ask("TSoftServer.HeatBeat",
            {{{"SoftServerID", id}, {"ServerCpuUsage", "12"}, {"ServerMemTotal", "4096"}, {"ServerMemUsage", ""}}});
    EXPECT_EQ(answer.GetErrNo(), "1");
    ASSERT_EQ(answer.GetRecordCount(), 1);
    EXPECT_EQ(answer.GetFieldValue("StorageWhere", 1), "D:\\\\rec");
    EXPECT_EQ(answer.GetFieldValue("StorageHow", 1), "1024_1_0");
    EXPECT_EQ(answer.GetFieldValue("FileSize", 1), "30");
    // The empty memory usage is stored as it came; it does not make the request fail.
    EXPECT_EQ(One("SELECT ServerCpuUsage || '|' || ServerMemTotal || '|' || ServerMemUsage FROM SoftServer"),
              "12|4096|");
    // An unknown id is no error here, only an answer without a record; an empty id gives 21 and a
    // request without records 23.
    EXPECT_EQ(Ask("TSoftServer.HeatBeat", {{{"SoftServerID", "{none}"}}}).GetRecordCount(), 0);
    EXPECT_EQ(Code("TSoftServer.HeatBeat", {{{"SoftServerID", ""}}}), "21");
    EXPECT_EQ(Code("TSoftServer.HeatBeat"), "23");
}

}  // namespace
