// Playback commands: what reaches the control, in which order, with which
// fields, and the pane state they leave.

#include "client/playback/tests/PlaybackTestSupport.h"

#include "client/playback/Unit_VOD_DownloadContextPool.h"
#include "client/playback/Unit_VOD_Play.h"
#include "client/playback/Unit_VOD_Speed.h"

#include <gtest/gtest.h>

using namespace Client;
using namespace ClientTest;

namespace {

// Drives one TVODPlay and checks three records of the fixture: commands in calls, log lines in
// opLog and messages in popups. Play comes first, since it stores the block of fields that later
// commands send again and sets Playing, which the others depend on. Start does this and then
// empties calls and opLog, so a test counts just what it sends itself. Changing result or env
// makes the control fail, throw or find a server.
struct Playing : PlaybackFixture {
    TVODPlay play{env};
    TVODPlayFile file = File();
    // An ASSERT that fails in here leaves this helper but not the test that called it.
    void Start() {
        ASSERT_EQ(play.Play(file, 0x2A00), 1);
        calls.clear();
        opLog.clear();
    }
};

}  // namespace

TEST(VODPlayTest, PlaySendsTheDeviceBlockAndPlayFields) {
    Playing p;
    // The lookup is replaced after play was built and still takes effect, so play must see the
    // fixture's env and not an earlier state of it. It fills server for whatever ID it gets; the
    // return value alone tells whether the ID was found.
    p.env.FindServer = [](const std::string& id, TVODServer& server) {
        server = {id, "10.0.0.9", 7000};
        return id == "V9";
    };
    p.host->BindingVodSvrID = "V9";
    ASSERT_EQ(p.play.Play(p.file, 0x2A00), 1);
    ASSERT_EQ(p.calls.size(), 1u);
    auto& call = p.calls[0];
    EXPECT_EQ(call.deviceType, "SIM");
    EXPECT_EQ(call.cmd, "VOD_Play");
    // Both the names and their order are compared, so this list has to change together with the
    // fields Play writes.
    std::vector<std::string> expected = {
        "DeviceType", "HostID",     "HostIP",        "HostPort",      "HostUser",        "HostPwd",  "DevSerialNo",
        "DomainID",   "IsActiove",  "ChannelID",     "ChannelIndex",  "PlayWnd",         "FileName", "FileSize",
        "StartTime",  "EndTime",    "OutStr",        "FileLocation",  "FileKind",        "PlayMode", "VODSvrID",
        "VODSvrIP",   "VODSvrPort", "TransmitSvrID", "TransmitSvrIP", "TransmitSvrPort", "PlayKind", "PlayStartTime",
        "KeyStr",     "CMSIP",      "CMSPort"};
    EXPECT_EQ(call.pack.FieldDefs(), expected);
    auto field = [&](const char* name) { return call.pack.FieldByName(1, name).AsString(); };
    // The window handle travels as decimal text: 0x2A00 is sent as "10752".
    EXPECT_EQ(field("PlayWnd"), std::to_string(0x2A00));
    EXPECT_EQ(field("StartTime"), "2011-04-28 16:53:59");
    // Without an ImageTime set by the test, playing starts at the beginning of the file, so both
    // times are equal.
    EXPECT_EQ(field("PlayStartTime"), "2011-04-28 16:53:59");
    EXPECT_EQ(field("ChannelIndex"), "2");
    EXPECT_EQ(field("VODSvrID"), "V9");
    EXPECT_EQ(field("VODSvrIP"), "10.0.0.9");
    EXPECT_EQ(field("VODSvrPort"), "7000");
    EXPECT_EQ(field("TransmitSvrID"), "NULL");
    EXPECT_EQ(field("CMSIP"), "127.0.0.1");
    EXPECT_TRUE(p.play.Playing);
    ASSERT_EQ(p.opLog.size(), 1u);
    EXPECT_EQ(p.opLog[0], "回放播放 （主机）一号主机 （通道）大门 (文件)rec1.mrs");
}

TEST(VODPlayTest, PlayStartTimeAndServerFallbacks) {
    Playing p;
    // An ImageTime moves the starting point into the file: PlayStartTime becomes 16:55:00 and not
    // the file's own start, 16:53:59.
    p.file.ImageTime = "2011-04-28 16:55:00";
    ASSERT_EQ(p.play.Play(p.file, 1), 1);
    auto& pack = p.calls[0].pack;
    EXPECT_EQ(pack.FieldByName(1, "PlayStartTime").AsString(), "2011-04-28 16:55:00");
    // This test binds no server, and the fields are still sent, holding "NULL", "NULL" and "0" in
    // place of being left out.
    EXPECT_EQ(pack.FieldByName(1, "VODSvrID").AsString(), "NULL");
    EXPECT_EQ(pack.FieldByName(1, "VODSvrIP").AsString(), "NULL");
    EXPECT_EQ(pack.FieldByName(1, "VODSvrPort").AsString(), "0");
}

TEST(VODPlayTest, PlayOfUnknownRecorderOrFailedPlaySendsOrStoresNothing) {
    Playing p;
    // The recorder is looked up before anything else happens, so an unknown one leaves neither a
    // command nor a log line.
    p.file.HostID = "nobody";
    EXPECT_EQ(p.play.Play(p.file, 1), 0);
    EXPECT_TRUE(p.calls.empty());
    EXPECT_TRUE(p.opLog.empty());

    Playing q;
    // Here the command does go out and the control answers 0; the pane must then stay idle.
    q.result = 0;
    EXPECT_EQ(q.play.Play(q.file, 1), 0);
    EXPECT_FALSE(q.play.Playing);
    EXPECT_EQ(q.opLog.size(), 1u);  // logged whatever the result
    EXPECT_EQ(q.play.Stop(), 0);    // never playing: nothing to stop
    // The single call is the failed Play; Stop added none.
    EXPECT_EQ(q.calls.size(), 1u);
}

TEST(VODPlayTest, LaterCommandsRepeatTheStoredBlock) {
    Playing p;
    p.Start();
    p.play.SetPosition(40);
    ASSERT_EQ(p.calls.size(), 1u);
    EXPECT_EQ(p.calls[0].cmd, "VOD_SetPostion");
    EXPECT_EQ(p.calls[0].pack.FieldByName(1, "Postion").AsString(), "40");
    // SetPosition is given just the position, so the window handle can only come from what Play
    // stored.
    EXPECT_EQ(p.calls[0].pack.FieldByName(1, "PlayWnd").AsString(), std::to_string(0x2A00));
    EXPECT_EQ(p.calls[0].pack.FieldByName(1, "TransmitSvrPort").AsString(), "0");
    EXPECT_TRUE(p.calls[0].pack.FieldByName(1, "PlayKind").AsString().empty());  // not part of the block
    EXPECT_EQ(p.play.Position, 40);
}

TEST(VODPlayTest, SpeedCommandsAndTheirState) {
    Playing p;
    p.Start();
    // The level goes 0, 1, 2 and back to 1. Normal then returns it to 0 from wherever it is.
    p.play.Fast();
    p.play.Fast();
    p.play.Slow();
    EXPECT_EQ(p.play.SpeedLevel, 1);
    p.play.Normal();
    EXPECT_EQ(p.play.SpeedLevel, 0);
    for (int i = 0; i < 5; ++i) p.play.Fast();
    EXPECT_EQ(p.play.SpeedLevel, 5);
    std::vector<std::string> speeds;
    // Speed carries a step relative to the current speed, not the level reached: five Fast calls
    // send "1" five times while the level climbs to 5.
    for (auto& call : p.calls) speeds.push_back(call.pack.FieldByName(1, "Speed").AsString());
    EXPECT_EQ(speeds, (std::vector<std::string>{"1", "1", "-1", "0", "1", "1", "1", "1", "1"}));

    p.calls.clear();
    EXPECT_EQ(p.play.Resume(), 0);  // not paused: nothing sent
    EXPECT_EQ(p.play.Pause(), 1);
    EXPECT_EQ(p.play.Pause(), 0);  // paused already
    EXPECT_TRUE(p.play.Paused);
    EXPECT_EQ(p.play.Resume(), 1);
    EXPECT_FALSE(p.play.Paused);
    // The level was 5 before Pause, so pausing and resuming brings the pane back to normal speed.
    EXPECT_EQ(p.play.SpeedLevel, 0);
    // Stepping by single pictures leaves the pane paused, although Pause was not called again.
    EXPECT_EQ(p.play.OneByOne(), 1);
    EXPECT_TRUE(p.play.Paused);
    // Five calls were made, but the refused Resume and the second Pause sent nothing, which leaves
    // three commands: "2" for pause, "3" for resume and "4" for a single step.
    ASSERT_EQ(p.calls.size(), 3u);
    EXPECT_EQ(p.calls[0].pack.FieldByName(1, "Speed").AsString(), "2");
    EXPECT_EQ(p.calls[1].pack.FieldByName(1, "Speed").AsString(), "3");
    EXPECT_EQ(p.calls[2].pack.FieldByName(1, "Speed").AsString(), "4");
}

TEST(VODPlayTest, StopEndsRecordingAndSoundFirst) {
    Playing p;
    p.Start();
    ASSERT_EQ(p.play.Record(), 1);
    ASSERT_EQ(p.play.OpenSound(), 1);
    p.play.Pause();
    // Position is set by hand, and the pane is paused, so that the resets checked after Stop have
    // something to reset.
    p.play.Position = 70;
    p.calls.clear();
    p.play.Stop();
    // Recording and sound are closed while the pane still plays; VOD_StopPlay has to be last.
    EXPECT_EQ(p.Commands(), (std::vector<std::string>{"VOD_StopRecord", "VOD_CloseSound", "VOD_StopPlay"}));
    EXPECT_FALSE(p.play.Playing || p.play.Recording || p.play.SoundOpen || p.play.Paused);
    EXPECT_EQ(p.play.Position, 0);
    EXPECT_EQ(p.play.SpeedLevel, 0);
}

TEST(VODPlayTest, StopAlwaysEndsIdleEvenWhenTheControlFails) {
    Playing p;
    p.Start();
    // The result changes only after Start, so Play succeeds and just the stop command fails.
    p.result = 0;
    p.play.Stop();
    EXPECT_FALSE(p.play.Playing);
}

TEST(VODPlayTest, RecordPictureAndSoundUseTheUserFolderAndLog) {
    Playing p;
    p.Start();
    p.info->CurrentUser->Code = "001";
    p.info->IniFile.Path_Picture = "/pic/";
    EXPECT_EQ(p.play.Picture(), 1);
    EXPECT_EQ(p.play.Record(), 1);
    EXPECT_EQ(p.play.Record(), 0);  // recording already
    EXPECT_EQ(p.play.StopRecord(), 1);
    // No sound was opened, so this returns 0 and adds no command to the list below.
    EXPECT_EQ(p.play.CloseSound(), 0);
    EXPECT_EQ(p.Commands(), (std::vector<std::string>{"VOD_Picture", "VOD_Record", "VOD_StopRecord"}));
    EXPECT_EQ(p.calls[0].pack.FieldByName(1, "FilePath").AsString(), "/pic/001");
    // Start does not empty popups, so this exact list also shows that Play and Picture raise no
    // message.
    EXPECT_EQ(p.popups, (std::vector<std::pair<std::string, int>>{{"开始录像", 0}, {"停止录像", 0}}));
    ASSERT_EQ(p.opLog.size(), 3u);
    EXPECT_EQ(p.opLog[0], "回放抓图 （主机）一号主机 （通道）大门 (文件)rec1.mrs");
}

TEST(VODPlayTest, CommandsOfAnIdlePaneSendNothing) {
    PlaybackFixture f;
    TVODPlay play(f.env);
    // Seven calls are covered by one comparison: each is expected to return 0, so the sum is 0.
    EXPECT_EQ(play.Picture() + play.Record() + play.OpenSound() + play.SetPosition(5) + play.Download() +
                  play.SaveToFile("/x.avi") + play.Stop(),
              0);
    EXPECT_TRUE(f.calls.empty());
}

TEST(VODPlayTest, DownloadRegistersOnceWithTheQueue) {
    Playing p;
    TDownloadContextPool pool(nullptr);
    // Download needs a queue in env; it is set here before the first Download call.
    p.env.Downloads = &pool;
    p.Start();
    EXPECT_EQ(p.play.Download(), 1);
    // The second request finds the file in the queue already: it returns 0 and shows a message,
    // but sends no command and leaves ActiveCount at 1.
    EXPECT_EQ(p.play.Download(), 0);
    EXPECT_EQ(p.Commands(), (std::vector<std::string>{"VOD_Download"}));
    EXPECT_EQ(p.popups, (std::vector<std::pair<std::string, int>>{{"开始下载", 0}, {"已在下载", 0}}));
    EXPECT_EQ(pool.ActiveCount(), 1);
}

TEST(VODPlayTest, AThrowingControlCountsAsZero) {
    Playing p;
    // The thrown value is an int, not a std::exception, so a handler for standard exceptions alone
    // would let it through.
    p.env.Call = [](const std::string&, const std::string&, const std::string&) -> int { throw 1; };
    EXPECT_EQ(p.play.Play(p.file, 1), 0);
    EXPECT_FALSE(p.play.Playing);
}

TEST(VODPlayTest, SpeedChoiceSendsTheStepsFromTheCurrentLevel) {
    using S = TVODSpeed;
    // On the same side of zero just the difference is sent: 2 to 1 is one Slow. Starting from zero
    // or crossing it sends Normal first and then counts from 0, so 1 to -2 gives Normal, Slow,
    // Slow. Level -3 is a single OneByOne, and an unchanged level needs no step.
    struct Case {
        int chosen, current;
        std::vector<S::Command> steps;
    } cases[] = {{2, 1, {S::Fast}},
                 {2, 0, {S::Normal, S::Fast, S::Fast}},
                 {1, 2, {S::Slow}},
                 {1, -1, {S::Normal, S::Fast}},
                 {0, 2, {S::Normal}},
                 {-1, -2, {S::Fast}},
                 {-1, 0, {S::Normal, S::Slow}},
                 {-2, -1, {S::Slow}},
                 {-2, 1, {S::Normal, S::Slow, S::Slow}},
                 {-3, 0, {S::OneByOne}},
                 {1, 1, {}}};
    for (auto& c : cases) EXPECT_EQ(S::Steps(c.chosen, c.current), c.steps) << c.chosen << " from " << c.current;

    Playing p;
    EXPECT_FALSE(S::Apply(p.play, 2));  // idle: nothing
    p.Start();
    p.play.Fast();
    p.play.Fast();
    p.calls.clear();
    // Two Fast calls left the level at 2, so choosing 1 sends one Slow, seen below as "-1".
    ASSERT_TRUE(S::Apply(p.play, 1));
    ASSERT_EQ(p.calls.size(), 1u);
    EXPECT_EQ(p.calls[0].pack.FieldByName(1, "Speed").AsString(), "-1");
    EXPECT_EQ(p.play.SpeedLevel, 1);
}

TEST(VODPlayTest, SpeedMarkerStops) {
    EXPECT_EQ(TVODSpeed::DragStop(140, 123), 123);  // a drag never reaches the lowest stop
    EXPECT_EQ(TVODSpeed::DragStop(20, 69), 13);
    EXPECT_EQ(TVODSpeed::LevelOfTop(149), -3);
    EXPECT_EQ(TVODSpeed::LevelOfTop(50), 0);
    // Repeated Fast calls can bring SpeedLevel to 5, so the marker needs a place for that level
    // too.
    EXPECT_EQ(TVODSpeed::TopOfLevel(5), 69);
}
