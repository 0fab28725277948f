// Searches: the recorder's command body, the local media folder, and the
// recording server's file index in the real service.

#include "client/playback/tests/PlaybackTestSupport.h"

#include "client/playback/Unit_VOD_Search.h"
#include "service/tests/ServiceProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Client;
using namespace ClientTest;
namespace fs = std::filesystem;

namespace {

struct Searching : PlaybackFixture {
    explicit Searching(int port = 1) : PlaybackFixture(port) {
        filler.SearchMode = [] { return 2; };
        filler.TimeRow = [] { return -1; };
        filler.Post = [this](int, int mode) { posted.push_back(mode); };
    }
    TVODFileLists lists;
    TVODFileFiller filler{lists};
    TVODSearch search{env, filler};
    std::vector<int> posted;
};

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
    std::vector<std::string> expected = {
        "DeviceType",   "HostID",        "HostIP",        "HostPort",        "HostUser",     "HostPwd",
        "DevSerialNo",  "DomainID",      "IsActiove",     "ChannelID",       "ChannelIndex", "FileLocation",
        "FileKind",     "FileType",      "PlayMode",      "LocalFilePath",   "VODSvrID",     "VODSvrIP",
        "VODSvrPort",   "TransmitSvrID", "TransmitSvrIP", "TransmitSvrPort", "MediaSvrID",   "MediaSvrIP",
        "MediaSvrPort", "CMSIP",         "CMSPort",       "StartTime",       "EndTime",      "KeyStr"};
    EXPECT_EQ(pack.FieldDefs(), expected);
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
    EXPECT_TRUE(s.posted.empty());
}

TEST(SearchTest, LocalFolderFindsRecordingsOrPicturesInTheRange) {
    Searching s;
    std::string folder = s.env.UserFolder();
    fs::create_directories(folder + "/sub");
    auto make = [&](const std::string& name, const std::string& when) {
        std::ofstream(folder + name) << "data";
        std::tm parts{};
        strptime(when.c_str(), "%Y-%m-%d %H:%M:%S", &parts);
        parts.tm_isdst = -1;
        auto stamp = std::chrono::system_clock::from_time_t(std::mktime(&parts));
        fs::last_write_time(folder + name, std::chrono::file_clock::from_sys(stamp));
    };
    make("/sub/a.mrs", "2011-04-28 10:00:00");
    make("/b.mrs", "2011-04-28 09:00:00");
    make("/old.mrs", "2011-04-27 09:00:00");
    make("/c.jpg", "2011-04-28 11:00:00");

    ASSERT_TRUE(s.search.FindFiles(Query(1)));
    ASSERT_EQ(s.lists.FileListFiles.Count(), 2);
    EXPECT_EQ(s.lists.FileListFiles.Items(0)->FileName, folder + "/b.mrs");
    EXPECT_EQ(s.lists.FileListFiles.Items(0)->StartTime, "2011-04-28 09:00:00");
    EXPECT_EQ(s.lists.FileListFiles.Items(0)->Location, 1);
    EXPECT_EQ(s.lists.FileListFiles.Items(0)->FileSize, 4);
    EXPECT_EQ(s.lists.FileListFiles.Items(1)->HostID, "H1");
    EXPECT_EQ(s.posted, std::vector<int>{2});
    EXPECT_TRUE(s.calls.empty());  // the plug-in is not asked

    Client::Zorvik::TZorvikPack answer;
    auto pictures = Query(1);
    pictures.FileType = 1;
    ASSERT_TRUE(s.search.SearchLocalFolder(folder, pictures, answer));
    Client::Zorvik::TZorvikPack loaded;
    loaded.LoadFromText(answer.GetText());
    ASSERT_EQ(loaded.RecordCount(), 1);
    EXPECT_EQ(loaded.FieldByName(1, "FileName").AsString(), folder + "/c.jpg");

    // A folder that does not exist yet gives an empty answer, not an error.
    EXPECT_TRUE(s.search.SearchLocalFolder(folder + "/missing", Query(1), answer));
}

TEST(SearchTest, RecordingServerSearchReadsTheServiceFileIndex) {
    CServiceProcess service;
    ASSERT_TRUE(service.Start());
    auto add = [&](const std::string& name, const std::string& start, const std::string& end, const std::string& kind,
                   const std::string& channelIndex) {
        ::Zorvik::CPack request;
        request.SetFunNo("TFile.AddRecord");
        std::vector<std::pair<std::string, std::string>> fields = {{"RemoteHostID", "H1"},
                                                                   {"RemoteHostIPAddress", "127.0.0.1"},
                                                                   {"ChannelIndex", channelIndex},
                                                                   {"FileKeyword", "kw"},
                                                                   {"FileKind", kind},
                                                                   {"FileName", name},
                                                                   {"FileSize", "2048"},
                                                                   {"StartDatetime", start},
                                                                   {"StopDatetime", end},
                                                                   {"VODServerID", "V1"},
                                                                   {"Comments", ""},
                                                                   {"DeviceSerialNo", "SN1"},
                                                                   {"AlarmInfoID", ""},
                                                                   {"ActionType", "2"}};
        for (auto& [key, value] : fields) request.AddFieldValue(key, 1, value);
        ::Zorvik::CPack answer;
        ASSERT_TRUE(service.Exchange(request, answer));
        ASSERT_EQ(answer.GetErrNo(), "1");
    };
    add("/vod/a.mrs", "2011-04-28 08:00:00", "2011-04-28 09:00:00", "201", "2");
    add("/vod/b.mrs", "2011-04-28 12:00:00", "2011-04-28 13:30:00", "203", "2");
    add("/vod/other-day.mrs", "2011-04-20 12:00:00", "2011-04-20 13:00:00", "201", "2");
    add("/vod/other-channel.mrs", "2011-04-28 12:00:00", "2011-04-28 13:00:00", "201", "5");

    Searching s(service.Port());
    ASSERT_TRUE(s.search.FindFiles(Query(2)));
    ASSERT_EQ(s.lists.FileListFiles.Count(), 2);
    auto files = s.lists.FileListFiles.Snapshot();
    std::sort(files.begin(), files.end(), [](auto& a, auto& b) { return a.StartTime < b.StartTime; });
    EXPECT_EQ(files[0].FileName, "/vod/a.mrs");
    EXPECT_EQ(files[0].StartTime, "2011-04-28 08:00:00");
    EXPECT_EQ(files[0].EndTime, "2011-04-28 09:00:00");
    EXPECT_EQ(files[0].FileKind, 201);
    EXPECT_EQ(files[0].Location, 2);
    EXPECT_EQ(files[0].VODServerID, "V1");
    EXPECT_EQ(files[0].ChannelID, "C1");
    EXPECT_FALSE(files[0].OutStr.empty());  // the index's file id
    EXPECT_EQ(files[1].FileKind, 203);

    auto manual = Query(2);
    manual.FileKind = 203;
    ASSERT_TRUE(s.search.FindFiles(manual));
    ASSERT_EQ(s.lists.FileListFiles.Count(), 1);
    EXPECT_EQ(s.lists.FileListFiles.Items(0)->FileName, "/vod/b.mrs");
    EXPECT_TRUE(s.calls.empty());
}

TEST(SearchTest, RecordingServerFailureIsShownAndKeepsTheList) {
    Searching s(CServiceProcess::FreePort());  // nobody listens
    s.info->RequestSeconds = 1;
    s.lists.FileListFiles.Append(std::make_unique<TVODPlayFile>());
    EXPECT_FALSE(s.search.FindFiles(Query(2)));
    EXPECT_EQ(s.lists.FileListFiles.Count(), 1);
    ASSERT_EQ(s.popups.size(), 1u);
    EXPECT_EQ(s.popups[0].second, 2);
}
