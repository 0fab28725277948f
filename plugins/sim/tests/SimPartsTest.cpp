// The simulated device's parts on their own: playback timing, the
// recordings' names, the picture.

#include "plugins/sim/CSimPicture.h"
#include "plugins/sim/CSimStore.h"
#include "plugins/sim/CSimStream.h"
#include "plugins/sim/SimTime.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace Plugins::Sim;
using std::chrono::milliseconds;

// Times are passed in, so the test moves through a minute of playback without sleeping. The stream
// begins at epoch second 1000000, lasts 10000 ms and is opened at 2000 ms.
TEST(SimStream, PlaybackFollowsPauseSpeedStepAndSeek) {
    SimStreamSource source;
    source.window = 7;
    auto stream = CSimStream::Playback(source, 1000000, 10000, 2000);
    const SteadyTime t0 = std::chrono::steady_clock::now();
    // The anchor is the creation time; measure from a moment after it.
    const int64_t at0 = stream->MediaMs(t0);
    // t0 is taken a little after the stream was made, so the position may already be slightly past
    // 2000. Later checks are relative to at0 for that reason.
    EXPECT_GE(at0, 2000);
    stream->SetSpeed(2, t0);  // pause
    EXPECT_EQ(stream->MediaMs(t0 + milliseconds(3000)), at0);
    stream->SetSpeed(4, t0);  // one picture forward, still paused
    const int64_t stepped = stream->MediaMs(t0 + milliseconds(500));
    EXPECT_EQ(stepped, at0 + 1000 / stream->Picture()->Fps());
    stream->SetSpeed(3, t0);  // resume at normal speed
    EXPECT_EQ(stream->MediaMs(t0 + milliseconds(1000)), stepped + 1000);
    // One second at double speed adds 2000 ms to the 1000 already played, hence stepped + 3000.
    stream->SetSpeed(1, t0 + milliseconds(1000));  // twice as fast
    EXPECT_EQ(stream->MediaMs(t0 + milliseconds(2000)), stepped + 3000);
    stream->SetSpeed(-1, t0 + milliseconds(2000));
    // Two steps down from double speed reach half speed, so the next two seconds add only 1000 ms.
    stream->SetSpeed(-1, t0 + milliseconds(2000));  // half speed
    EXPECT_EQ(stream->MediaMs(t0 + milliseconds(4000)), stepped + 4000);
    stream->SeekPercent(50, t0 + milliseconds(4000));
    EXPECT_EQ(stream->PositionPercent(t0 + milliseconds(4000)), 50);
    // It stops at the end and says 100.
    EXPECT_EQ(stream->PositionPercent(t0 + milliseconds(60000)), 100);
    // The clock in the caption stops with the recording: its start plus 10000 ms, however late the
    // shot is taken.
    EXPECT_EQ(stream->ShotAt(t0 + milliseconds(60000)).caption.clock, FormatTime(1000000 + 10));
}

TEST(SimStream, LiveCaptionsTellWhatTheChannelDoes) {
    SimStreamSource source;
    source.hostIp = "10.1.2.3";
    source.channelIndex = 2;
    source.codeType = 1;
    auto stream = CSimStream::Live(source, std::chrono::hours(1));
    EXPECT_EQ(stream->Picture()->Width(), 176);
    const SteadyTime now = std::chrono::steady_clock::now();
    stream->Set(SimSwitch::Record, true);
    // Turning right for one second gives P+20 in the caption, so the pan moves 20 units a second.
    stream->Turn(1, 0, now);
    SimShot shot = stream->ShotAt(now + milliseconds(1000));
    EXPECT_EQ(shot.caption.title, "CH02 10.1.2.3");
    EXPECT_EQ(shot.caption.state, "REC P+20 T+0 Z1");
    // The device's clock runs an hour ahead of this machine's.
    auto clock = ParseTime(shot.caption.clock);
    ASSERT_TRUE(clock.has_value()) << shot.caption.clock;
    // The shot lies one second after now, so about 3601 is expected; the tolerance also covers the
    // whole-second texts.
    EXPECT_NEAR(static_cast<double>(*clock - std::time(nullptr)), 3600.0, 5.0);
    stream->StopTurn(now + milliseconds(1000));
    // Preset action 0 stores position 3 at P+20 and action 2 goes back to it. In between, the
    // camera turns left for two seconds, and no StopTurn follows, so the recall has to end that
    // turn as well: otherwise the pan would have drifted by the ninth second.
    stream->Preset(0, 3, now + milliseconds(1000));
    stream->Turn(-1, 0, now + milliseconds(1000));
    stream->Preset(2, 3, now + milliseconds(3000));
    EXPECT_EQ(stream->ShotAt(now + milliseconds(9000)).caption.state, "REC P+20 T+0 Z1");
    EXPECT_TRUE(stream->SetResolution("D1"));
    EXPECT_FALSE(stream->SetResolution("8K"));
    // Still the width of D1, so the refused "8K" changed nothing.
    EXPECT_EQ(stream->Picture()->Width(), 704);
}

// A name has to match as a whole: channel, start, end, a known kind letter and the extension.
// Paths around a valid name and the .part suffix are refused.
TEST(SimStore, OnlyItsOwnRecordingNamesAreRecordings) {
    struct Case {
        const char* name;
        bool valid;
    };
    const Case cases[] = {
        {"CH01_20261217020000_20261217020006_C.mrs", true},
        {"CH12_20261217020000_20261217020006_A.mrs", true},
        {"CH01_20261217020000_20261217020006_X.mrs", false},
        {"CH01_20261217020006_20261217020000_C.mrs", false},  // ends before it starts
        {"../CH01_20261217020000_20261217020006_C.mrs", false},
        {"CH01_20261217020000_20261217020006_C.mrs/../../x", false},
        {"CH01_20261217020000_20261217020006_C.mrs.part", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(CSimStore::ParseName(c.name).has_value(), c.valid) << c.name;
    EXPECT_EQ(CSimStore::FolderName("192.168.1.64"), "192.168.1.64");
    // The slash becomes an underscore and one is put before the leading dots, so the result is a
    // single folder name and not a way up the tree. An empty host still gets a name.
    EXPECT_EQ(CSimStore::FolderName("../etc"), "_.._etc");
    EXPECT_EQ(CSimStore::FolderName(""), "_");
}

TEST(SimPicture, MovesAndScales) {
    CSimPicture picture(352, 288, 25);
    SimCaption caption{"CH01 1.2.3.4", "2026-12-17 10:00:00", ""};
    RgbImage first = picture.DrawRgb(0, caption, 200, 150);
    RgbImage later = picture.DrawRgb(10, caption, 200, 150);
    // 200 * 150 pixels of three bytes, whatever the 352 x 288 of the picture itself.
    ASSERT_EQ(first.pixels.size(), 200u * 150 * 3);
    // The caption is the same in both, so the difference must come from the moving picture. The
    // last check asks that the same moment draws the same pixels again.
    EXPECT_NE(first.pixels, later.pixels);
    EXPECT_EQ(first.pixels, picture.DrawRgb(0, caption, 200, 150).pixels);
}

}  // namespace
