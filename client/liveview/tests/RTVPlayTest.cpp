// The live engine: device blocks, command names and fields, preconditions,
// state changes and the order of Stop.

#include "client/liveview/tests/LiveViewSupport.h"

#include "client/core/Unit_Handler_LogPool.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Client;
using namespace ClientTest;

namespace {

// Tests compare the whole list, so both the order and the exact spelling of the names, "IsActiove"
// included, are part of what an engine must send.
const std::vector<std::string> kFullBlock = {
    "DeviceType", "HostID",     "HostIP",     "HostPort",     "HostUser",      "HostPwd",       "DevSerialNo",
    "DomainID",   "IsActiove",  "ChannelID",  "ChannelIndex", "PlayWnd",       "PlayKind",      "CodeType",
    "PlayMode",   "MediaSvrID", "MediaSvrIP", "MediaSvrPort", "TransmitSvrID", "TransmitSvrIP", "TransmitSvrPort"};
// Leaves out the ports, the window and the stream fields. Commands with this block therefore
// identify the stream by host and channel and not by PlayWnd.
const std::vector<std::string> kShortBlock = {"DeviceType", "HostID",      "HostIP",        "HostUser",
                                              "HostPwd",    "DevSerialNo", "DomainID",      "ChannelID",
                                              "MediaSvrID", "MediaSvrIP",  "TransmitSvrID", "TransmitSvrIP"};

std::vector<std::string> Join(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<std::string> all = a;
    all.insert(all.end(), b.begin(), b.end());
    return all;
}

class RTVPlayTest : public ::testing::Test {
protected:
    // A playing and connected engine; the commands sent so far are forgotten.
    void Connect() {
        // The window 4242 and stream type 1 used here are what the stop and replay tests compare
        // against.
        ASSERT_EQ(play.Play("H1", "C1", 4242, 1), 1);
        play.Connected = true;
        f.Sent.clear();
    }

    LiveFixture f;
    // Declared after the fixture, because the engine holds on to its Info.
    TRTVPlay play{*f.Info};
};

TEST_F(RTVPlayTest, PlaySendsTheFullBlockFromTheLookupsAndStoresIt) {
    // No server finder is set, so the media server M1 bound to the recorder cannot be resolved:
    // its fields are sent as "NULL" and 0, and PlayKind stays 0.
    ASSERT_EQ(play.Play("H1", "C2", 4242, 1), 1);
    ASSERT_EQ(f.Sent.size(), 1u);
    const SentCommand& sent = f.Sent[0];
    EXPECT_EQ(sent.kind, "SIM");
    EXPECT_EQ(sent.cmd, "RTV_Play");
    EXPECT_EQ(sent.Fields(), kFullBlock);
    std::vector<std::pair<std::string, std::string>> expected = {
        {"DeviceType", "SIM"},   {"HostID", "H1"},      {"HostIP", "10.0.0.5"},    {"HostPort", "8000"},
        {"HostUser", "admin"},   {"HostPwd", "secret"}, {"DevSerialNo", "SN9"},    {"DomainID", "0"},
        {"IsActiove", "0"},      {"ChannelID", "C2"},   {"ChannelIndex", "2"},     {"PlayWnd", "4242"},
        {"PlayKind", "0"},       {"CodeType", "1"},     {"PlayMode", "0"},         {"MediaSvrID", "NULL"},
        {"MediaSvrIP", "NULL"},  {"MediaSvrPort", "0"}, {"TransmitSvrID", "NULL"}, {"TransmitSvrIP", "NULL"},
        {"TransmitSvrPort", "0"}};
    for (auto& [name, value] : expected) EXPECT_EQ(sent.Value(name), value) << name;
    EXPECT_TRUE(play.Playing);
    // A successful answer makes the engine play, but the connection needs a later report.
    EXPECT_FALSE(play.Connected);
    EXPECT_EQ(play.HostName, "大门");
    EXPECT_EQ(play.ChannelName, "通道2");
    EXPECT_EQ(play.HasPTZ, 1);
    EXPECT_EQ(f.Info->RemoteChannelList.FindByID("C2")->PlayCount, 1);
    EXPECT_EQ(f.Info->LogPool->Pending(), 1u);
}

TEST_F(RTVPlayTest, BoundMediaServerSetsPlayKindAndItsAddress) {
    // Once the finder resolves M1, PlayKind changes to 1 and the address found is sent.
    TRTVPlay::SetSoftServerFinder([](const std::string& id, TSoftServerInfo& out) {
        if (id != "M1") return false;
        out = {"M1", "10.0.0.9", 554};
        return true;
    });
    ASSERT_EQ(play.Play("H1", "C1", 1, 0), 1);
    EXPECT_EQ(f.Sent[0].Value("PlayKind"), "1");
    EXPECT_EQ(f.Sent[0].Value("MediaSvrID"), "M1");
    EXPECT_EQ(f.Sent[0].Value("MediaSvrIP"), "10.0.0.9");
    EXPECT_EQ(f.Sent[0].Value("MediaSvrPort"), "554");
}

TEST_F(RTVPlayTest, RefusedStartsSendNothing) {
    struct Case {
        const char* what;
        std::string host, channel;
    } cases[] = {{"unknown host", "H9", "C1"}, {"unknown channel", "H1", "C9"}};
    for (auto& c : cases) {
        EXPECT_EQ(play.Play(c.host, c.channel, 1, 0), 0) << c.what;
        EXPECT_TRUE(f.Sent.empty()) << c.what;
    }
    // No device kind has the ID 99, so no plug-in can be named for the command.
    f.Info->RemoteHostList.FindByID("H1")->ProductorID = "99";
    EXPECT_EQ(play.Play("H1", "C1", 1, 0), 0);
    EXPECT_TRUE(f.Sent.empty());
    // A start refused before sending leaves no log entry, unlike one that the control itself turns
    // down.
    EXPECT_EQ(f.Info->LogPool->Pending(), 0u);
}

TEST_F(RTVPlayTest, ControlAnsweringZeroLeavesTheEngineIdleButLogs) {
    f.Answer = 0;
    EXPECT_EQ(play.Play("H1", "C1", 1, 0), 0);
    EXPECT_FALSE(play.Playing);
    // The stored host is empty after a failed start, so no stale device data is left in the idle
    // engine.
    EXPECT_TRUE(play.HostID.empty());
    EXPECT_EQ(f.Info->LogPool->Pending(), 1u);
}

TEST_F(RTVPlayTest, PlayTwiceAndStopIdleSendNothing) {
    EXPECT_EQ(play.Stop(), 0);
    Connect();
    // A second start is refused while the first is playing. It does not replace the stream.
    EXPECT_EQ(play.Play("H1", "C1", 1, 0), 0);
    EXPECT_TRUE(f.Sent.empty());
}

// The rows run on one connected engine in the order given, so recording, sound, light and talk
// stay on for the rows after them. The flag full picks the block that must come before the
// command's own fields: capture, resolution and PTZControl carry the full one, the others the
// short one.
TEST_F(RTVPlayTest, CommandsCarryTheirBlockAndOwnFields) {
    struct Case {
        const char* cmd;
        std::function<int(TRTVPlay&)> run;
        bool full;
        std::vector<std::string> own;
    } cases[] = {
        {"RTV_Picture", [](TRTVPlay& p) { return p.Picture(); }, true, {"FilePath"}},
        {"RTV_SetResolution", [](TRTVPlay& p) { return p.SetResolution("D1"); }, true, {"Resolution"}},
        {"RTV_PTZControl",
         [](TRTVPlay& p) { return p.PTZControl(0, 0, 1); },
         true,
         {"PTZKind", "PTZState", "PTZSpeed", "ControlLevel", "ControlTime"}},
        {"RTV_PTZTurn",
         [](TRTVPlay& p) { return p.PTZTurn(2, 0, 1); },
         false,
         {"PTZKind", "PTZState", "PTZSpeed", "ControlLevel", "ControlTime"}},
        {"RTV_PTZPreset",
         [](TRTVPlay& p) { return p.PTZPreset(2, 5, 1); },
         false,
         {"PTZKind", "Preset", "PTZSpeed", "ControlLevel", "ControlTime"}},
        {"RTV_PTZCruise",
         [](TRTVPlay& p) { return p.PTZCruise(1, 3, 0, 0, 5, 1); },
         false,
         {"PTZState", "CruiseRoute", "CruisePoint", "Preset", "StayTime", "PTZSpeed", "ControlLevel", "ControlTime"}},
        {"RTV_PTZScan",
         [](TRTVPlay& p) { return p.PTZScan(0, 1); },
         false,
         {"PTZState", "PTZSpeed", "ControlLevel", "ControlTime"}},
        {"RTV_Light", [](TRTVPlay& p) { return p.Light(); }, false, {}},
        {"RTV_Rain", [](TRTVPlay& p) { return p.Rain(); }, false, {}},
        {"RTV_Record", [](TRTVPlay& p) { return p.Record("k"); }, false, {"FilePath", "KeyStr", "RecordType"}},
        {"RTV_OpenSound", [](TRTVPlay& p) { return p.OpenSound(); }, false, {}},
        {"RTV_SetSoundVolume", [](TRTVPlay& p) { return p.SetSoundVolume(40); }, false, {"SoundVolume"}},
        {"RTV_Talk", [](TRTVPlay& p) { return p.Talk(); }, false, {}},
        {"RTV_SetVideoEffect",
         [](TRTVPlay& p) { return p.SetVideoEffect(1, 2, 3, 4); },
         false,
         {"BrightValue", "ContrastValue", "SaturationValue", "HueValue"}},
    };
    Connect();
    for (auto& c : cases) {
        f.Sent.clear();
        EXPECT_EQ(c.run(play), 1) << c.cmd;
        ASSERT_EQ(f.Sent.size(), 1u) << c.cmd;
        EXPECT_EQ(f.Sent[0].cmd, c.cmd);
        EXPECT_EQ(f.Sent[0].kind, "SIM") << c.cmd;
        EXPECT_EQ(f.Sent[0].Fields(), Join(c.full ? kFullBlock : kShortBlock, c.own)) << c.cmd;
    }
}

TEST_F(RTVPlayTest, ExtraFunctionsActOnlyWhenConnected) {
    // Playing without Connected is not enough: calls made before the start report return 0 and
    // send nothing.
    ASSERT_EQ(play.Play("H1", "C1", 1, 0), 1);
    f.Sent.clear();
    EXPECT_EQ(play.Picture(), 0);
    EXPECT_EQ(play.PTZTurn(0, 0, 1), 0);
    EXPECT_EQ(play.Record(""), 0);
    EXPECT_EQ(play.Light(), 0);
    EXPECT_TRUE(f.Sent.empty());
}

TEST_F(RTVPlayTest, FieldValuesOfRecordAndPTZ) {
    Connect();
    play.Record("");
    // The path is the picture folder followed by the user's code: "/data/pic/" and "op1".
    EXPECT_EQ(f.Sent[0].Value("FilePath"), "/data/pic/op1");
    EXPECT_EQ(f.Sent[0].Value("RecordType"), "1");
    EXPECT_EQ(f.Notes, std::vector<std::string>{"开始录像"});
    play.PTZControl(1, 0, 3);
    EXPECT_EQ(f.Sent[1].Value("ControlLevel"), "1");
    // PTZControl sends its time as a date text. Skipping the ten characters of the date leaves a
    // blank and midnight, since the tick is counted as whole days. PTZTurn below sends the plain
    // tick as digits.
    EXPECT_EQ(f.Sent[1].Value("ControlTime").substr(10), " 00:00:00");
    play.PTZTurn(3, 1, 2);
    std::string tick = f.Sent[2].Value("ControlTime");
    EXPECT_FALSE(tick.empty());
    EXPECT_EQ(tick.find_first_not_of("0123456789"), std::string::npos);
}

// Day 0 is 1899-12-30, so day 2 is 1900-01-01. A tick beyond the last date that can be written is
// held at 9999-12-31.
TEST_F(RTVPlayTest, TickAsDateCountsDaysFrom1899) {
    EXPECT_EQ(TRTVPlay::TickAsDate(0), "1899-12-30 00:00:00");
    EXPECT_EQ(TRTVPlay::TickAsDate(2), "1900-01-01 00:00:00");
    EXPECT_EQ(TRTVPlay::TickAsDate(45000), "2023-03-15 00:00:00");
    EXPECT_EQ(TRTVPlay::TickAsDate(4000000000u), "9999-12-31 00:00:00");
}

TEST_F(RTVPlayTest, StopEndsExtrasInOrderAndClearsThemWhateverTheAnswer) {
    Connect();
    play.Record("");
    play.OpenSound();
    play.Light();
    play.Talk();
    f.Sent.clear();
    // With the control answering 0, Stop returns 0 and yet resets the engine. The extras are ended
    // before the stream they belong to, and the stop command still carries the full block, so the
    // device data must not be cleared before it is sent.
    f.Answer = 0;
    EXPECT_EQ(play.Stop(), 0);
    EXPECT_EQ(f.Names(),
              (std::vector<std::string>{"RTV_StopRecord", "RTV_CloseSound", "RTV_StopLight", "RTV_StopPlay"}));
    EXPECT_EQ(f.Sent.back().Fields(), kFullBlock);
    EXPECT_FALSE(play.Recording || play.SoundOn || play.LightOn || play.Playing || play.Connected);
    // It was 1 from the start in Connect.
    EXPECT_EQ(play.CodeType, 0);
    // Talk outlives the stream: a new Talk is refused until StopTalk succeeds.
    EXPECT_TRUE(play.Talking);
    f.Answer = 1;
    Connect();
    EXPECT_EQ(play.Talk(), 0);
    EXPECT_EQ(play.StopTalk(), 1);
    EXPECT_EQ(play.Talk(), 1);
}

TEST_F(RTVPlayTest, ResultIndependentStateChanges) {
    Connect();
    // The scan flag follows the request and not the answer: state 0 sets it and state 1 clears it,
    // even when the control refuses.
    f.Answer = 0;
    play.PTZScan(0, 1);
    EXPECT_TRUE(play.AutoScan);
    play.PTZScan(1, 1);
    EXPECT_FALSE(play.AutoScan);
    EXPECT_EQ(play.PTZCruise(0, 2, 0, 0, 0, 1), 0);
    EXPECT_EQ(f.Names().size(), 2u);  // no cruise running: nothing sent
    // The sound has to open successfully first. The answer then turns to 0 for the volume change
    // alone.
    f.Answer = 1;
    play.OpenSound();
    f.Answer = 0;
    size_t logged = f.Info->LogPool->Pending();
    play.SetSoundVolume(33);
    // The volume is kept and the change time set despite the refusal, and no log entry is added.
    // The resolution below behaves otherwise: a refused one is not stored.
    EXPECT_EQ(play.Volume, 33);
    EXPECT_NE(play.ChangeTick, 0u);
    EXPECT_EQ(f.Info->LogPool->Pending(), logged);
    play.SetResolution("CIF");
    EXPECT_TRUE(play.Resolution.empty());
}

TEST_F(RTVPlayTest, CruiseRouteFollowsSuccessfulStartAndStop) {
    Connect();
    // The first argument is the state: 1 starts route 4 and stores it, 0 stops it and sets the
    // stored route back to 0.
    play.PTZCruise(1, 4, 0, 0, 5, 1);
    EXPECT_EQ(play.CruiseRoute, 4);
    play.PTZCruise(0, 4, 0, 0, 5, 1);
    EXPECT_EQ(play.CruiseRoute, 0);
}

TEST_F(RTVPlayTest, RecordToVODNeedsTheHostsVODServer) {
    Connect();
    // No finder is set yet, so the recorder's server V1 has no address and the recording is
    // refused before anything is sent.
    EXPECT_EQ(play.RecordToVOD(10, ""), 0);
    EXPECT_TRUE(f.Sent.empty());
    TRTVPlay::SetSoftServerFinder([](const std::string& id, TSoftServerInfo& out) {
        out = {id, "10.0.0.20", 9100};
        return id == "V1";
    });
    EXPECT_EQ(play.RecordToVOD(10, ""), 1);
    // Type 2 marks a recording on the server, where Record sends type 1.
    EXPECT_EQ(f.Sent[0].Value("RecordType"), "2");
    EXPECT_EQ(f.Sent[0].Value("VODSvrIP"), "10.0.0.20");
    EXPECT_TRUE(play.RecordingToVOD);
    play.StopRecordToVOD();
    EXPECT_EQ(f.Sent[1].cmd, "RTV_StopRecord");
    // The stop repeats the server's address, so the engine must still know it at that point.
    EXPECT_EQ(f.Sent[1].Value("VODSvrPort"), "9100");
    EXPECT_FALSE(play.RecordingToVOD);
}

TEST_F(RTVPlayTest, ReplayRestartsOnlyForAnotherStreamType) {
    Connect();
    // Connect started the stream with type 1, so asking for 1 again changes nothing. Type 0 needs
    // a stop and a new start in the same window, although Stop itself resets the stored type.
    play.Replay(1);
    EXPECT_TRUE(f.Sent.empty());
    play.Replay(0);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"RTV_StopPlay", "RTV_Play"}));
    EXPECT_EQ(f.Sent[1].Value("CodeType"), "0");
    EXPECT_EQ(f.Sent[1].Value("PlayWnd"), "4242");
}

TEST_F(RTVPlayTest, ToursSendNothing) {
    EXPECT_TRUE(play.StartTour("G1"));
    EXPECT_FALSE(play.StartTour("G2"));
    EXPECT_TRUE(play.StopTour());
    EXPECT_FALSE(play.StopTour());
    // The group ID stays after the tour has ended, so it does not tell whether a tour is running.
    EXPECT_EQ(play.TourGroupID, "G1");
    Connect();
    // An engine that is already playing cannot join a tour. A pane has to enter the tour first and
    // play afterwards.
    EXPECT_FALSE(play.StartTour("G3"));
    EXPECT_TRUE(f.Sent.empty());
}

}  // namespace
