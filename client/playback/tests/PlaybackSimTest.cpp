// The playback window over the real control and the simulated device: a
// day's recordings found on the recorder, played, paused, sped up and
// sought, downloaded byte for byte, pictured and played from a picture;
// the recorder's bound recording server travels with every search.

#include "client/playback/tests/PlaybackSimSupport.h"

#include "client/core/Unit_Handler_ControlCallBack.h"
#include "client/model/Unit_Resource_DDKInfo.h"
#include "client/model/Unit_Resource_SoftServer.h"
#include "client/playback/Unit_Form_QuickPicture.h"
#include "client/playback/Unit_Form_RePlay.h"
#include "client/playback/Unit_Form_Replay_QuickPicture.h"
#include "client/playback/Unit_VOD_RePlayModule.h"
#include "client/widgets/Unit_Form_CheckGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

using namespace Client;
using namespace ClientTest;
namespace fs = std::filesystem;

// Walks one window through search, play, pause, speed, seek and download, so each stage relies on
// the state left by the one before: the grid rows of the second search feed both the ticks and the
// downloads.
TEST(PlaybackSimTest, DaySearchPlaysAndDownloadsTheRecordersFiles) {
    SimPlayback s(PELLIX_LIBRARY);
    ASSERT_TRUE(s.started);
    TCheckGrid* grid = s.form->Grid();

    // The recording server's search carries the bound server; the recorder's search finds the day.
    s.Search(1);
    EXPECT_TRUE(WaitFor(
        [&] { return s.Journal().find("VODSvrID=V1 VODSvrIP=10.1.2.3 VODSvrPort=7010") != std::string::npos; }, 10000))
        << s.Journal();
    // The recording server answers with the recorder's day; its answer is in before the recorder is asked.
    ASSERT_TRUE(WaitFor([&] { return grid->rowCount() > 3 && grid->Cell(0, 5) == "点播"; }, 30000));
    s.Search(2);
    ASSERT_TRUE(WaitFor([&] { return grid->rowCount() > 3; }, 30000));
    // A set keeps each kind once, so its size is the number of different kinds in column 2 and not
    // the number of rows.
    std::set<std::string> kinds;
    for (int row = 0; row < grid->rowCount(); ++row) {
        kinds.insert(grid->Cell(row, 2));
        EXPECT_EQ(grid->Cell(row, 5), "主机");
        EXPECT_EQ(grid->Cell(row, 3), "模拟录像机");
        EXPECT_FALSE(grid->Cell(row, 8).empty()) << grid->Cell(row, 1);
    }
    EXPECT_GE(kinds.size(), 2u) << "the day holds recordings of several kinds";

    // Play the first two ticked rows, then pause, speed up and seek the current pane.
    grid->SetChecked(0, true);
    grid->SetChecked(1, true);
    s.Find<QToolButton>("Image_Play")->click();
    // Current() is the first pane here and Items(1) the second, so the two ticked rows must have
    // gone to two different panes.
    TVODContext* pane = s.module->Panes.Current();
    ASSERT_TRUE(pane->Play.Playing);
    EXPECT_TRUE(s.module->Panes.Items(1)->Play.Playing);
    s.Find<QToolButton>("Image_Pause")->click();
    EXPECT_TRUE(pane->Play.Paused);
    // On a paused pane the play button clears the pause, so the same button serves both for
    // starting and for resuming.
    s.Find<QToolButton>("Image_Play")->click();
    EXPECT_FALSE(pane->Play.Paused);
    // The message is only queued by postEvent, which also takes ownership of the event. The level
    // can be read after processEvents has delivered it.
    QCoreApplication::postEvent(s.form.get(), new TWindowMessage(0x4CF, 2, 0));
    QApplication::processEvents();
    EXPECT_EQ(pane->Play.SpeedLevel, 2);
    EXPECT_EQ(pane->Play.SetPosition(50), 1);
    EXPECT_NE(s.Journal().find("VOD_SetPostion"), std::string::npos);

    // Two recordings downloaded from the list land equal to the recorder's files.
    auto* menu = s.form->findChild<QMenu*>("PopupMenu1");
    std::vector<std::string> names;
    for (int row : {2, 3}) {
        // The menu action works on the grid's current cell, not on the ticks, so the cell has to
        // be set before each trigger.
        grid->setCurrentCell(row, 1);
        names.push_back(grid->Cell(row, 1));
        menu->findChild<QAction*>("N2")->trigger();
    }
    // Adding a name that is already under way reports Downloading instead of queuing it again, so
    // the wait below still counts two successes and not three.
    EXPECT_EQ(s.module->Downloads->AddDownload(names[0], 0), TDownloadContextPool::Downloading);
    ASSERT_TRUE(WaitFor(
        [&] {
            // The count starts again at each poll and goes through all the messages so far. The
            // rfind call with position 0 is a prefix test, so text after the first words does not
            // matter.
            int done = 0;
            for (auto& m : s.main.Messages)
                if (m.number == WM_MSNMESSAGE && m.text.rfind("下载成功", 0) == 0) ++done;
            return done == 2;
        },
        30000));
    for (const std::string& name : names) {
        // The download keeps only the base name of the recording and lands under media/admin. Its
        // source is looked up by that same base name anywhere below SimRecorders, so base names
        // must be unique there: with duplicates the last one visited would be compared.
        fs::path local = fs::path(s.home.Path()) / "media" / "admin" / fs::path(name).filename();
        fs::path source;
        for (auto& entry : fs::recursive_directory_iterator(fs::path(s.home.Path()) / "SimRecorders"))
            if (entry.path().filename() == fs::path(name).filename()) source = entry.path();
        // Checked before the comparison, so a name that matches nothing fails here with the name
        // instead of as a difference in content.
        ASSERT_FALSE(source.empty()) << name;
        ASSERT_TRUE(fs::exists(local)) << local;
        EXPECT_EQ(ReadFile(local), ReadFile(source)) << name;
    }
}

// Follows one picture from the request to playback: the dialog's count sets how many labels fill,
// a click on a label opens the viewer, and only the viewer's OpenVideo starts the pane.
TEST(PlaybackSimTest, QuickPicturesOpenTheViewerAndPlayFromAPicture) {
    SimPlayback s(PELLIX_LIBRARY);
    ASSERT_TRUE(s.started);
    TCheckGrid* grid = s.form->Grid();
    s.Search(2);
    ASSERT_TRUE(WaitFor([&] { return grid->rowCount() > 0; }, 30000));
    grid->setCurrentCell(0, 1);
    // Takes the place of the modal dialog, which would otherwise wait for an operator. Returning
    // true means accepted, and PictureCount is the number asked for.
    s.form->RunQuickDialog = [](TForm_Replay_QuickPicture& dialog) {
        dialog.PictureCount = 4;
        return true;
    };
    s.Find<QToolButton>("Image_QuickPicture")->click();
    ASSERT_TRUE(WaitFor([&] { return s.form->QuickPicturesShown(); }, 30000));
    QLabel* first = s.Find<QLabel>("Image_QuickPicture1");
    EXPECT_FALSE(first->pixmap().isNull());
    EXPECT_FALSE(s.Find<QLabel>("Image_QuickPicture4")->pixmap().isNull());
    // Four pictures were requested, so labels 1 to 4 fill and the fifth stays empty.
    EXPECT_TRUE(s.Find<QLabel>("Image_QuickPicture5")->pixmap().isNull());

    QTest::mouseClick(first, Qt::LeftButton);
    TForm_QuickPicture* viewer = s.form->QuickViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_FALSE(s.module->Panes.Current()->Play.Playing);
    viewer->OpenVideo();
    EXPECT_TRUE(s.module->Panes.Current()->Play.Playing);
    EXPECT_EQ(s.module->Panes.Current()->Play.FileName(), grid->Cell(0, 1));
    // The control is given the picture's own time as the start, so playback begins at the picture
    // and not at the beginning of the recording.
    EXPECT_NE(s.Journal().find("PlayStartTime=" + viewer->File().ImageTime), std::string::npos);
}

TEST(PlaybackSimTest, PopUpsReachTheMainWindowWithTheirKind) {
    SimPlayback s(PELLIX_LIBRARY);
    ASSERT_TRUE(s.started);
    TVODEnv env = TVODEnv::FromInfo(*s.info, s.module->Downloads.get());
    const std::pair<const char*, int> cases[] = {{"请选择通道", 1},
                                                 {"时间轴方式不支持远程主机回放", 1},
                                                 {"此通道无回放权限", 2},
                                                 {"无打印机", 2},
                                                 {"请选择一张图片", 2}};
    for (const auto& [text, kind] : cases) {
        // Emptied for each case, so that Messages[0] belongs to the text just shown. Delivery is
        // not immediate, hence the wait before reading it.
        s.main.Messages.clear();
        env.Show(text, kind);
        ASSERT_TRUE(WaitFor([&] { return !s.main.Messages.empty(); })) << text;
        EXPECT_EQ(s.main.Messages[0].number, WM_MSNMESSAGE) << text;
        EXPECT_EQ(s.main.Messages[0].text, text);
        // The pop-up's kind travels where the main window reads it.
        EXPECT_EQ(s.main.Messages[0].lParam, kind) << text;
    }
}

TEST(PlaybackSimTest, AltCAndAltJStopThePaneAndShowItsBackground) {
    for (int key : {int(Qt::Key_C), int(Qt::Key_J)}) {
        // Each key gets its own window, since the first key leaves the pane stopped and the second
        // would have nothing left to stop.
        SimPlayback s(PELLIX_LIBRARY);
        ASSERT_TRUE(s.started);
        TCheckGrid* grid = s.form->Grid();
        s.Search(2);
        ASSERT_TRUE(WaitFor([&] { return grid->rowCount() > 3; }, 30000));
        grid->SetChecked(0, true);
        s.Find<QToolButton>("Image_Play")->click();
        TVODContext* pane = s.module->Panes.Current();
        ASSERT_TRUE(pane->Play.Playing);
        auto* background = pane->Video()->findChild<QLabel*>("Background");
        ASSERT_NE(background, nullptr);
        // isVisibleTo asks whether the label would show if the video widget did, so the answer
        // does not depend on the window itself being on screen.
        EXPECT_FALSE(background->isVisibleTo(pane->Video()));
        EXPECT_TRUE(s.form->FormKeyDown(key, Qt::AltModifier));
        EXPECT_FALSE(pane->Play.Playing);
        EXPECT_TRUE(background->isVisibleTo(pane->Video())) << key;
    }
}
