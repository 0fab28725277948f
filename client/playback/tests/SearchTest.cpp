// Searches: the command body that every location sends to the plug-in,
// with the recorder's bound servers.

#include "client/playback/tests/PlaybackTestSupport.h"

#include "client/playback/Unit_VOD_Search.h"
#include "client/model/Unit_Resource_SoftServer.h"

#include <gtest/gtest.h>

using namespace Client;
using namespace ClientTest;

namespace {

// Each test fills in a query, calls FindFiles and reads the recorded command back from calls. The
// user, the picture folder, the server list and the bound server IDs are set before that call,
// because the command takes its values from them while it is built. A search that cannot find its
// channel returns false and leaves calls empty.
struct Searching : PlaybackFixture {
    TVODSearch search{env};
};

// The two times are written differently on purpose: slashes in the start, dashes in the end, so a
// test can see the start time rewritten. Callers overwrite single fields, such as ChannelID, to
// build the other cases.
TVODSearchQuery Query(int location) {
    TVODSearchQuery query;
    query.ChannelID = "C1";
    query.Location = location;
    query.StartTime = "2011/04/28 00:00:00";
    query.EndTime = "2011-04-28 23:59:59";
    return query;
}

}  // namespace

TEST(SearchTest, RecorderSearchSendsFindFileToThePlugin) {
    Searching s;
    s.info->CurrentUser->Code = "001";
    s.info->IniFile.Path_Picture = "/pic/";
    auto query = Query(3);
    query.KeyStr = "门";
    ASSERT_TRUE(s.search.FindFiles(query));
    ASSERT_EQ(s.Commands(), (std::vector<std::string>{"VOD_FindFile"}));
    auto& pack = s.calls[0].pack;
    // The vectors are compared element by element, so a field that is added, dropped or moved in
    // the command fails the test.
    std::vector<std::string> expected = {
        "DeviceType",   "HostID",        "HostIP",        "HostPort",        "HostUser",     "HostPwd",
        "DevSerialNo",  "DomainID",      "IsActiove",     "ChannelID",       "ChannelIndex", "FileLocation",
        "FileKind",     "FileType",      "PlayMode",      "LocalFilePath",   "VODSvrID",     "VODSvrIP",
        "VODSvrPort",   "TransmitSvrID", "TransmitSvrIP", "TransmitSvrPort", "MediaSvrID",   "MediaSvrIP",
        "MediaSvrPort", "CMSIP",         "CMSPort",       "StartTime",       "EndTime",      "KeyStr"};
    EXPECT_EQ(pack.FieldDefs(), expected);
    // The folder is Path_Picture followed by the user's code: "/pic/" and "001" give "/pic/001".
    EXPECT_EQ(pack.FieldByName(1, "LocalFilePath").AsString(), "/pic/001");
    EXPECT_EQ(pack.FieldByName(1, "StartTime").AsString(), "2011-04-28 00:00:00");
    EXPECT_EQ(pack.FieldByName(1, "KeyStr").AsString(), "门");
    EXPECT_EQ(pack.FieldByName(1, "FileLocation").AsString(), "3");
}

TEST(SearchTest, UnknownChannelSendsNothing) {
    Searching s;
    auto query = Query(3);
    query.ChannelID = "nope";
    EXPECT_FALSE(s.search.FindFiles(query));
    EXPECT_TRUE(s.calls.empty());
}

TEST(SearchTest, EveryLocationAsksThePluginWithTheBoundServers) {
    Searching s;
    auto add = [&](const std::string& id, const std::string& ip, int port) {
        auto server = std::make_unique<TSoftServer>();
        server->SoftServerID = id;
        server->IPAddress = ip;
        server->TCP_Port = port;
        s.info->SoftServerList.Append(std::move(server));
    };
    add("V1", "10.0.0.5", 7001);
    add("M1", "10.0.0.6", 7002);
    struct Case {
        int location;
        std::string vod, media;
        std::vector<std::string> expected;  // VODSvrID, IP, Port, MediaSvrID, IP, Port
    };
    // An empty bound ID and an ID missing from the list ("gone") end alike: "NULL", "NULL" and
    // port "0". The two servers are looked up independently, so "gone" with "M1" still fills the
    // media fields.
    const Case cases[] = {
        {1, "V1", "M1", {"V1", "10.0.0.5", "7001", "M1", "10.0.0.6", "7002"}},
        {2, "V1", "", {"V1", "10.0.0.5", "7001", "NULL", "NULL", "0"}},
        {2, "", "", {"NULL", "NULL", "0", "NULL", "NULL", "0"}},
        {2, "gone", "M1", {"NULL", "NULL", "0", "M1", "10.0.0.6", "7002"}},
        {3, "V1", "M1", {"V1", "10.0.0.5", "7001", "M1", "10.0.0.6", "7002"}},
    };
    for (const Case& c : cases) {
        // One fixture serves all rows, so the earlier row's command must go before calls[0] is
        // read.
        s.calls.clear();
        s.host->BindingVodSvrID = c.vod;
        s.host->BindingMediaSvrID = c.media;
        ASSERT_TRUE(s.search.FindFiles(Query(c.location)));
        ASSERT_EQ(s.Commands(), std::vector<std::string>{"VOD_FindFile"}) << c.location;
        auto& pack = s.calls[0].pack;
        std::vector<std::string> got;
        for (const char* name : {"VODSvrID", "VODSvrIP", "VODSvrPort", "MediaSvrID", "MediaSvrIP", "MediaSvrPort"})
            got.push_back(pack.FieldByName(1, name).AsString());
        EXPECT_EQ(got, c.expected) << c.location << " " << c.vod;
        EXPECT_EQ(pack.FieldByName(1, "FileLocation").AsInteger(), c.location);
        EXPECT_EQ(pack.FieldByName(1, "TransmitSvrID").AsString(), "NULL");
    }
}
