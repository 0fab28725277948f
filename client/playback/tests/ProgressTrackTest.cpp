// The control bar's progress track driven without the window: what it
// shows of the current pane, and the seek a drag of its marker sends.

#include "client/playback/tests/PlaybackTestSupport.h"

#include "client/playback/Unit_VOD_ProgressTrack.h"
#include "client/playback/Unit_VOD_RePlayModule.h"

#include <QMouseEvent>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Client;
using namespace ClientTest;

namespace {

struct Track : PaneFixture {
    Track() {
        w.Track->setGeometry(4, 4, 120, 5);
        w.Done->setGeometry(4, 4, 0, 4);
        w.Marker->setGeometry(4, 2, 8, 8);
        w.Sound->setCheckable(true);
    }
    TVODContext* Pane() { return module->Panes.Current(); }
    // A press at x, a move to x + dx and the release, in global coordinates.
    void Drag(int x, int dx) {
        for (auto [type, at] : {std::pair{QEvent::MouseButtonPress, x}, std::pair{QEvent::MouseMove, x + dx},
                                std::pair{QEvent::MouseButtonRelease, x + dx}}) {
            QMouseEvent event(type, QPointF(0, 0), QPointF(at, 0), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            EXPECT_TRUE(track.MarkerEvent(&event));
        }
    }

    QWidget bar;
    TVODTrackWidgets w{new QWidget(&bar), new QWidget(&bar), new QWidget(&bar), new QToolButton(&bar)};
    TVODProgressTrack track{module->Panes, w};
};

}  // namespace

TEST(ProgressTrackTest, ShowsTheCurrentPanesPositionAndSound) {
    struct Case {
        bool playing;
        int position;
        bool sound;
        int done;
    };
    const Case cases[] = {
        {false, 50, false, 0}, {true, 0, false, 0}, {true, 50, true, 60}, {true, 150, false, 120}, {true, -5, false, 0},
    };
    for (const Case& c : cases) {
        Track t;
        if (c.playing) {
            ASSERT_TRUE(t.Pane()->PlayFile(t.File()));
        }
        t.Pane()->Play.Position = c.position;
        t.Pane()->Play.SoundOpen = c.sound;
        t.track.Update();
        EXPECT_EQ(t.w.Done->width(), c.done) << c.position;
        EXPECT_EQ(t.w.Marker->x(), 4 + c.done) << c.position;
        EXPECT_EQ(t.w.Sound->isChecked(), c.sound) << c.position;
        EXPECT_EQ(t.w.Sound->property("picture").toString(), c.sound ? "RePlay_Sound_1" : "RePlay_Sound_0");
    }
}

TEST(ProgressTrackTest, DraggingTheMarkerSeeksWithinTheTrack) {
    Track t;
    t.Drag(100, 60);  // an idle pane: the marker stays, nothing is sent
    EXPECT_EQ(t.w.Marker->x(), 4);
    EXPECT_TRUE(t.calls.empty());

    ASSERT_TRUE(t.Pane()->PlayFile(t.File()));
    t.calls.clear();
    t.Drag(100, 30);
    EXPECT_EQ(t.w.Marker->x(), 34);
    ASSERT_EQ(t.Commands(), std::vector<std::string>{"VOD_SetPostion"});
    EXPECT_EQ(t.calls[0].pack.FieldByName(1, "Postion").AsString(), "25");
    t.calls.clear();
    t.Drag(100, 500);  // past the end: stops at the end
    EXPECT_EQ(t.w.Marker->x(), 124);
    EXPECT_EQ(t.calls[0].pack.FieldByName(1, "Postion").AsString(), "100");

    // While the marker is held the ticks leave it where the operator put it.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, 0), QPointF(50, 0), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    t.track.MarkerEvent(&press);
    t.Pane()->Play.Position = 0;
    t.track.Update();
    EXPECT_EQ(t.w.Marker->x(), 124);
    QEvent other(QEvent::Enter);
    EXPECT_FALSE(t.track.MarkerEvent(&other));
}
