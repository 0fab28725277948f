// The playback window driven offscreen through its object names, over a
// control that records its calls; the pane list and the callback handlers.

#include "client/playback/tests/PlaybackTestSupport.h"

#include "client/playback/Unit_Form_RePlay.h"
#include "client/playback/Unit_Form_QuickPicture.h"
#include "client/playback/Unit_Form_RePlay_PlaySpeed.h"
#include "client/playback/Unit_Form_RePlay_TimeAxis.h"
#include "client/playback/Unit_Form_Replay_QuickPicture.h"
#include "client/widgets/Unit_Form_CheckGrid.h"
#include "client/core/Unit_Handler_ControlCallBack.h"
#include "client/playback/Unit_VOD_RePlayModule.h"
#include "client/playback/Unit_VOD_Upkeep.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QTableView>
#include <QImage>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTableWidget>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Client;
using namespace ClientTest;

namespace {

// The real playback window over the recording control. The constructor arguments go into the
// settings before the module and form are built, since the form takes its layout and search tab
// from there. Answers from the device are played in through the callback dispatcher.
struct Window : PlaybackFixture {
    Window(int formMode = 1, int searchMode = 1) {
        info->IniFile.RePlay_FormMode = formMode;
        info->IniFile.RePlay_SearchMode = searchMode;
        module = NewModule();
        // Without the registration the packs that the tests dispatch would not reach this module.
        module->RegisterCallBacks();
        form = std::make_unique<TForm_RePlay>(*module);
        form->WaitBox().Enabled = false;
        // A fixed size makes the pane and track geometry the same in each test; the events
        // processed after show let the layout settle before a test measures it.
        form->resize(1063, 575);
        form->show();
        QApplication::processEvents();
    }
    ~Window() {
        // The form was built over the module, so it has to go while the module still exists.
        form.reset();
        module.reset();
    }
    template <class T>
    T* Find(const char* name) {
        T* widget = form->findChild<T*>(name);
        // ASSERT cannot be used in a function that returns a value, so a wrong name is reported
        // here and the null pointer is still returned to the caller.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void SelectChannel() {
        auto* tree = Find<QTreeWidget>("RzTreeView_Remote");
        auto items = tree->findItems(QString::fromUtf8("大门"), Qt::MatchRecursive);
        ASSERT_EQ(items.size(), 1);
        tree->setCurrentItem(items[0]);
    }
    // Plays the device's answer to a search: one record per name, numbered from 1, all for the
    // same recorder and channel. The times are sent as plain digits, and the grid shows them with
    // separators. The answer is dispatched at once, whether or not a search was sent before it.
    void Answer(const std::vector<std::string>& names) {
        Client::Lib::TZorvikPack pack;
        pack.SetFunNo("VOD_FindFile");
        int rec = 0;
        for (auto& name : names) {
            ++rec;
            pack.SetFieldValue(rec, "FileName", name);
            pack.SetFieldValue(rec, "HostID", "H1");
            pack.SetFieldValue(rec, "ChannelID", "C1");
            pack.SetFieldValue(rec, "Location", "3");
            pack.SetFieldValue(rec, "FileKind", "0");
            pack.SetFieldValue(rec, "StartTime", "20110428100000");
            pack.SetFieldValue(rec, "EndTime", "20110428110005");
        }
        info->CallBack->Dispatch(pack.GetText());
        // Two rounds of event processing, so that updates queued while the first round runs are
        // also done before the test looks at the window.
        WaitFor([&] { return QApplication::processEvents(), true; }, 1);
        QApplication::processEvents();
    }
    std::unique_ptr<TRePlayModule> module;
    std::unique_ptr<TForm_RePlay> form;
};

}  // namespace

TEST(RePlayWindowTest, OpensWithTheLayoutAndTabOfTheSettings) {
    Window w(7, 5);
    // Settings of 7 and 5 still open a usable window: four panes in search mode 2, with the first
    // time-axis row selected.
    EXPECT_EQ(w.module->Panes.LayoutCount(), 4);
    // All 36 panes are created at the start; a layout only decides which of them are placed.
    EXPECT_EQ(w.module->Panes.Count(), 36);
    EXPECT_EQ(w.module->SearchMode, 2);
    EXPECT_EQ(w.form->TimeAxis()->SelectedRow(), 0);
    w.Find<QToolButton>("Image_12")->click();
    EXPECT_EQ(w.module->SearchMode, 3);
    // Picture search has a single location and its own list of kinds, so both boxes are refilled
    // when the mode changes. Back in mode 1 the three locations return.
    EXPECT_EQ(w.Find<QComboBox>("RzComboBox_Location")->count(), 1);
    EXPECT_EQ(w.Find<QComboBox>("RzComboBox_FileKind")->itemText(0), QString::fromUtf8("全部抓图"));
    w.Find<QToolButton>("Image_11")->click();
    w.Find<QToolButton>("Image_31")->click();
    EXPECT_EQ(w.module->SearchMode, 1);
    EXPECT_EQ(w.Find<QComboBox>("RzComboBox_Location")->count(), 3);
}

// The day calendar marks the day a time-axis search asks for, not its neighbour.
TEST(RePlayWindowTest, TheCalendarMarksTheSearchDay) {
    Window w;
    auto* calendar = w.Find<QCalendarWidget>("RzCalendar2");
    auto* days = calendar->findChild<QTableView*>();
    ASSERT_NE(days, nullptr);
    EXPECT_EQ(calendar->selectedDate(), QDate::currentDate());
    // The calendar's date and the highlighted cell of its inner table are separate, so the cell is
    // checked too: the date could be right while the mark sits on another day.
    EXPECT_EQ(days->model()->data(days->currentIndex()).toInt(), QDate::currentDate().day());
}

TEST(RePlayWindowTest, LayoutButtonsPlaceThePanes) {
    Window w;
    w.Find<QToolButton>("RzBmpButton_Screen9")->click();
    EXPECT_EQ(w.module->Panes.LayoutCount(), 9);
    QWidget* host = w.Find<QWidget>("RzPanel_RTV");
    QFrame* last = w.module->Panes.Items(8)->Outer();
    // Pane 8 is the last cell of a three by three grid. The host size is divided before it is
    // multiplied, as whole numbers, so a remainder of a pixel or two stays unused at the edges.
    EXPECT_EQ(last->geometry(),
              QRect(host->width() / 3 * 2, host->height() / 3 * 2, host->width() / 3, host->height() / 3));
    EXPECT_EQ(w.module->Panes.Items(9)->Outer()->height(), 0);  // not in this layout
    EXPECT_TRUE(w.form->FormKeyDown(Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier));
    // The digit picks a layout and not a pane count: 3 with Ctrl and Shift gives six panes.
    EXPECT_EQ(w.module->Panes.LayoutCount(), 6);
}

TEST(RePlayWindowTest, SearchNeedsAChannelAndFillsTheFileList) {
    Window w(1, 1);  // file-list tab
    w.Find<QToolButton>("Image_Search")->click();
    ASSERT_EQ(w.popups.size(), 1u);
    EXPECT_EQ(w.popups[0], std::make_pair(std::string("请选择通道"), 1));
    // The missing channel is found before anything is sent, so the control has seen no call.
    EXPECT_TRUE(w.calls.empty());

    w.SelectChannel();
    auto* location = w.Find<QComboBox>("RzComboBox_Location");
    location->setCurrentIndex(2);  // the recorder
    w.Find<QToolButton>("Image_Search")->click();
    ASSERT_EQ(w.Commands(), std::vector<std::string>{"VOD_FindFile"});
    // The box counts from 0 and the command from 1, so entry 2 is sent as location 3.
    EXPECT_EQ(w.calls[0].pack.FieldByName(1, "FileLocation").AsString(), "3");
    EXPECT_TRUE(w.calls[0].pack.FieldByName(1, "KeyStr").AsString().empty());

    w.Answer({"a.mrs", "b.mrs", "c.mrs"});
    auto* grid = w.Find<QTableWidget>("ctGrid_FileList");
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->item(0, 1)->text(), "a.mrs");
    EXPECT_EQ(grid->item(0, 2)->text(), QString::fromUtf8("主机录像"));
    EXPECT_EQ(grid->item(0, 3)->text(), QString::fromUtf8("一号主机"));
    EXPECT_EQ(grid->item(0, 5)->text(), QString::fromUtf8("主机"));
    EXPECT_EQ(grid->item(0, 6)->text(), "2011-04-28 10:00:00");
    // From 10:00:00 to 11:00:05 is one hour and five seconds; the zero minutes are left out of the
    // text.
    EXPECT_EQ(grid->item(0, 8)->text(), QString::fromUtf8("1小时5秒"));
}

TEST(RePlayWindowTest, TimeAxisSearchOfTheRecorderIsRefused) {
    Window w(1, 0);
    // A channel is selected first, so that the refusal can only come from the location and not
    // from the missing channel of the previous test.
    w.SelectChannel();
    w.Find<QComboBox>("RzComboBox_Location")->setCurrentIndex(2);
    w.Find<QToolButton>("Image_Search")->click();
    EXPECT_TRUE(w.calls.empty());
    ASSERT_EQ(w.popups.size(), 1u);
    EXPECT_EQ(w.popups[0].first, "时间轴方式不支持远程主机回放");
}

TEST(RePlayWindowTest, PlayButtonPlaysTheTickedRowsInIdlePanes) {
    Window w(1, 1);
    // No search is sent in this test, so the mode is set by hand before the answer comes in.
    w.module->SearchMode = 2;
    w.Answer({"a.mrs", "b.mrs", "c.mrs"});
    auto* grid = w.Find<TCheckGrid>("ctGrid_FileList");
    ASSERT_EQ(grid->rowCount(), 3);
    auto* play = w.Find<QToolButton>("Image_Play");
    play->click();
    EXPECT_EQ(w.popups.back().first, "请选择一个文件");

    w.calls.clear();
    // A click in the tick column ticks the row; it shows a check box.
    for (int row : {0, 2}) {
        // The click goes to the middle of the cell in the grid's viewport, the widget that
        // receives mouse input in a Qt item view.
        QRect cell = grid->visualItemRect(grid->item(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // The tick is kept as cell text, -1 for ticked and 0 for not, beside the check state that is
    // drawn. Both must change together.
    EXPECT_EQ(grid->Cell(0, 0), "-1");
    EXPECT_EQ(grid->item(0, 0)->checkState(), Qt::Checked);
    EXPECT_TRUE(grid->item(0, 0)->text().isEmpty());
    play->click();
    // The speed is set once for the whole batch, followed by one play command for each ticked row.
    EXPECT_EQ(w.Commands(), (std::vector<std::string>{"VOD_SetPlaySpeed", "VOD_Play", "VOD_Play"}));
    EXPECT_TRUE(w.module->Panes.Items(0)->Play.Playing);
    EXPECT_TRUE(w.module->Panes.Items(1)->Play.Playing);
    // Row 1 is not ticked, so c.mrs from row 2 goes to the second pane: panes fill without gaps
    // whatever the row numbers are.
    EXPECT_EQ(w.module->Panes.Items(1)->Play.FileName(), "c.mrs");
    // Starting a row also clears its tick, so another press of the button does not play the same
    // rows again.
    EXPECT_EQ(grid->Cell(2, 0), "0");
    EXPECT_EQ(grid->item(2, 0)->checkState(), Qt::Unchecked);

    // Too many for the free panes: 15 play, two more ticked.
    for (int i = 2; i < 15; ++i) {
        // Panes 0 and 1 still play from the first press, so filling 2 to 14 adds thirteen and
        // makes fifteen busy.
        TVODPlayFile file = w.File();
        w.module->Panes.Items(i)->PlayFile(file);
    }
    grid->SetChecked(0, true);
    grid->SetChecked(1, true);
    w.module->Panes.Select(20);
    w.calls.clear();
    play->click();
    EXPECT_EQ(w.popups.back().first, "选择文件数太多，超过播放窗口数");
    // The check is made for the batch as a whole: the speed command has already gone out, but
    // neither of the two rows is played, although a pane was free.
    EXPECT_EQ(w.Commands(), std::vector<std::string>{"VOD_SetPlaySpeed"});
}

TEST(RePlayWindowTest, PositionReportsReachTheirPaneAndTheEndStopsIt) {
    Window w;
    TVODContext* pane = w.module->Panes.Items(2);
    TVODPlayFile file = w.File();
    ASSERT_TRUE(pane->PlayFile(file));
    Client::Lib::TZorvikPack pack;
    pack.SetFunNo("VOD_GetPostion");
    // Reports name a pane by its window handle in text form, so one pack can carry positions for
    // several panes.
    pack.SetFieldValue(1, "PlayWnd", std::to_string(pane->WindowHandle()));
    pack.SetFieldValue(1, "Postion", "100");
    // No pane has this handle. The record must be passed over without disturbing the one before
    // it.
    pack.SetFieldValue(2, "PlayWnd", "-5");
    pack.SetFieldValue(2, "Postion", "50");
    w.info->CallBack->Dispatch(pack.GetText());
    EXPECT_EQ(pane->Play.Position, 100);
    EXPECT_EQ(w.module->Panes.FindByWindow(-5), nullptr);
    w.calls.clear();
    // Reaching 100 does not stop the pane by itself; the next upkeep tick sees the position and
    // sends the stop. The calls were cleared after the report, so the stop command comes from the
    // tick.
    w.form->Upkeep().Tick();
    EXPECT_FALSE(pane->Play.Playing);
    EXPECT_EQ(w.Commands(), std::vector<std::string>{"VOD_StopPlay"});
}

TEST(RePlayWindowTest, DownloadReportsReachTheQueue) {
    Window w;
    EXPECT_EQ(w.module->Downloads->AddDownload("a.mrs", 0), 1);
    Client::Lib::TZorvikPack pack;
    pack.SetFunNo("VOD_Download");
    pack.SetFieldValue(1, "FileName", "a.mrs");
    pack.SetFieldValue(1, "FileType", "0");
    // Result 0 ends this download although it only reached position 10, so nothing may be active
    // after the next Step.
    pack.SetFieldValue(1, "Result", "0");
    pack.SetFieldValue(1, "DownloadPos", "10");
    w.info->CallBack->Dispatch(pack.GetText());
    w.module->Downloads->Step();
    EXPECT_EQ(w.module->Downloads->ActiveCount(), 0);
}

TEST(RePlayWindowTest, PaneTagShowsSpeedAndGlyphs) {
    Window w;
    TVODContext* pane = w.module->Panes.Items(0);
    TVODPlayFile file = w.File();
    // With location 1 both buttons get their disabled glyphs, and the clicks further down confirm
    // that they send nothing.
    file.Location = 1;  // local disk: no recording, no download
    ASSERT_TRUE(pane->PlayFile(file));
    pane->UpdateTag();
    EXPECT_EQ(pane->Glyph(TVODContext::RecordButton), 3);
    EXPECT_EQ(pane->Glyph(TVODContext::DownloadButton), 6);
    // The caption is the channel name with a suffix: the speed at normal rate, nothing at level 3,
    // and the pause mark once paused. The pause takes precedence, since level 3 is still set in
    // the last case.
    EXPECT_EQ(pane->Caption()->text(), QString::fromUtf8("大门(1X)"));
    pane->Play.SpeedLevel = 3;
    pane->UpdateTag();
    EXPECT_EQ(pane->Caption()->text(), QString::fromUtf8("大门"));
    pane->Play.Paused = true;
    pane->UpdateTag();
    EXPECT_EQ(pane->Caption()->text(), QString::fromUtf8("大门(暂停)"));
    w.calls.clear();
    pane->ButtonAt(TVODContext::RecordButton)->click();
    pane->ButtonAt(TVODContext::DownloadButton)->click();
    EXPECT_TRUE(w.calls.empty());

    TVODContext* other = w.module->Panes.Items(1);
    TVODPlayFile byTime = w.File();
    byTime.PlayKind = 1;
    ASSERT_TRUE(other->PlayFile(byTime));
    other->UpdateTag();
    // A recording played by time from the recorder has record glyph 4 instead of 3, while its
    // download glyph is 6, the same as for the local disk.
    EXPECT_EQ(other->Glyph(TVODContext::RecordButton), 4);
    EXPECT_EQ(other->Glyph(TVODContext::DownloadButton), 6);
}

TEST(RePlayWindowTest, PlaybackRightIsChecked) {
    Window w;
    // Refuses the playback right alone and grants the others, so the failure below can only come
    // from that one check.
    w.module->Env.HasRight = [](TVODEnv::Right right, const std::string&) { return right != TVODEnv::RightPlayback; };
    TVODPlayFile file = w.File();
    EXPECT_FALSE(w.module->Panes.Items(0)->PlayFile(file));
    // The right is checked before the control is called, so a refused file leaves no command
    // behind.
    EXPECT_TRUE(w.calls.empty());
    EXPECT_EQ(w.popups.back(), std::make_pair(std::string("此通道无回放权限"), 2));
}

TEST(RePlayWindowTest, SelectEnlargeAndSwapPanes) {
    Window w;
    TVODContextList& panes = w.module->Panes;
    panes.Select(2);
    // Selecting -1 clears the mark on the pane, but the index stays at 2, so there is still a
    // current pane for the buttons to act on.
    panes.Select(-1);
    EXPECT_EQ(panes.SelectedIndex(), 2);
    EXPECT_FALSE(panes.Items(2)->Selected);
    panes.Select(2);
    // Saved before enlarging, because the second toggle must bring the pane back to exactly this
    // place.
    QRect before = panes.Items(2)->Outer()->geometry();
    panes.ToggleEnlarge();
    EXPECT_EQ(panes.Items(2)->Outer()->geometry(), w.Find<QWidget>("RzPanel_RTV")->rect());
    panes.ToggleEnlarge();
    EXPECT_EQ(panes.Items(2)->Outer()->geometry(), before);
    panes.ToggleEnlarge();
    // Choosing a layout while a pane is enlarged also ends the enlargement, so no later toggle can
    // restore geometry from the old layout.
    panes.Layout(9);
    EXPECT_EQ(panes.Enlarged(), 0);

    TVODContext* a = panes.Items(0);
    TVODContext* b = panes.Items(1);
    QRect ra = a->Outer()->geometry(), rb = b->Outer()->geometry();
    // A swap trades three things together: the places in the list, the pane numbers and the
    // geometry. If one were left out, a pane's number would no longer match where it is shown.
    panes.Swap(a, b);
    EXPECT_EQ(panes.Items(0), b);
    EXPECT_EQ(b->PaneNumber, 0);
    EXPECT_EQ(a->Outer()->geometry(), rb);
    EXPECT_EQ(b->Outer()->geometry(), ra);
    // Swapping a pane with itself must leave the list as it is.
    panes.Swap(a, a);
    EXPECT_EQ(panes.Items(1), a);
}

TEST(RePlayWindowTest, FullScreenLayoutHidesTheSides) {
    Window w;
    w.Find<QToolButton>("Image_FullScreen")->click();
    // The side panels are collapsed through their maximum size, not hidden, so leaving full screen
    // means setting the limits back to 240, 41 and 144.
    EXPECT_EQ(w.Find<QWidget>("RzPanel1")->maximumWidth(), 0);
    EXPECT_EQ(w.Find<QWidget>("RzPanel10")->maximumHeight(), 0);
    EXPECT_EQ(w.Find<QWidget>("RzPanel_Alarm")->maximumHeight(), 0);
    w.Find<QToolButton>("Image_FullScreen")->click();
    EXPECT_EQ(w.Find<QWidget>("RzPanel1")->maximumWidth(), 240);
    EXPECT_EQ(w.Find<QWidget>("RzPanel10")->maximumHeight(), 41);
    EXPECT_EQ(w.Find<QWidget>("RzPanel_Alarm")->maximumHeight(), 144);
}

TEST(RePlayWindowTest, SpeedMessageDrivesTheCurrentPane) {
    Window w;
    TVODContext* pane = w.module->Panes.Current();
    TVODPlayFile file = w.File();
    ASSERT_TRUE(pane->PlayFile(file));
    w.calls.clear();
    QCoreApplication::postEvent(w.form.get(), new TWindowMessage(0x4CF, 2, 0));
    QApplication::processEvents();
    EXPECT_EQ(pane->Play.SpeedLevel, 2);
    // From a newly started pane level 2 takes three control calls; from level 1 it takes a single
    // speed command, as the speed popup test shows.
    EXPECT_EQ(w.calls.size(), 3u);
}

TEST(RePlayWindowTest, QuickPictureListNeedsASelectionAndToggles) {
    Window w(1, 0);  // time axis, row 0 selected
    // Accepts at once with fixed values. The callback is reached only when the selected row has a
    // recording, so the first press ends in the pop-up.
    w.form->RunQuickDialog = [](TForm_Replay_QuickPicture& dialog) {
        dialog.PictureCount = 5;
        dialog.StartTimeText = "08:00:00";
        dialog.EndTimeText = "09:00:00";
        return true;
    };
    w.Find<QToolButton>("Image_QuickPicture")->click();
    EXPECT_EQ(w.popups.back().first, "当前时间轴没有录像文件");
    auto file = std::make_unique<TVODPlayFile>(w.File());
    // Row 0 is the selected row, and one recording in it is enough to give the request its day and
    // channel.
    w.module->Files.TimeAxisFiles[0].Append(std::move(file));
    w.Find<QToolButton>("Image_QuickPicture")->click();
    EXPECT_EQ(w.Commands(), std::vector<std::string>{"VOD_QuickPicture"});

    // The answer shows the strip; the list button hides it again.
    Client::Lib::TZorvikPack pack;
    pack.SetFunNo("VOD_QuickPicture");
    pack.SetFieldValue(1, "FileName", "");
    pack.SetFieldValue(1, "ChannelID", "C1");
    pack.SetFieldValue(1, "ImageFileName", "/nowhere/1.jpg");
    w.info->CallBack->Dispatch(pack.GetText());
    QApplication::processEvents();
    // The pack names no row. The picture is filed under row 0 of the time axis because the last
    // request was made from there.
    EXPECT_EQ(w.module->Files.TimeAxisQuickPictures[0].Count(), 1);
    EXPECT_TRUE(w.form->QuickPicturesShown());
    // The image does not exist on the disk, yet its place still carries the path and the strip
    // still opens.
    EXPECT_EQ(w.Find<QLabel>("Image_QuickPicture1")->toolTip(), "/nowhere/1.jpg");
    w.Find<QToolButton>("Image_QuickPictureList")->click();
    EXPECT_FALSE(w.form->QuickPicturesShown());

    // In the file list the button needs a selected file, and the grid is empty here, so the text
    // differs from the time-axis case.
    w.Find<QToolButton>("Image_32")->click();
    w.Find<QToolButton>("Image_QuickPictureList")->click();
    EXPECT_EQ(w.popups.back().first, "请选择一个文件");
}

TEST(RePlayWindowTest, DraggingTheProgressMarkerSeeks) {
    Window w(1, 1);
    QWidget* node = w.Find<QWidget>("Image_PlayProgressNode");
    QWidget* track = w.Find<QWidget>("Image_PlayProgressBK");
    QWidget* done = w.Find<QWidget>("Image_PlayProgress");
    auto drag = [&](int dx) {
        QTest::mousePress(node, Qt::LeftButton, {}, QPoint(4, 4));
        // The move is built by hand so that it carries the held left button and a global position
        // dx to the right of the press, which is what the drag is measured by.
        QMouseEvent move(QEvent::MouseMove, QPointF(4 + dx, 4), node->mapToGlobal(QPointF(4 + dx, 4)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(node, &move);
        QTest::mouseRelease(node, Qt::LeftButton, {}, QPoint(4 + dx, 4));
    };
    drag(60);
    EXPECT_TRUE(w.calls.empty());  // idle pane: no seek, the marker stays
    EXPECT_EQ(node->x(), track->x());

    TVODPlayFile file = w.File();
    ASSERT_TRUE(w.module->Panes.Current()->PlayFile(file));
    w.calls.clear();
    drag(500);  // past the end: stops at the end
    ASSERT_EQ(w.Commands(), std::vector<std::string>{"VOD_SetPostion"});
    // A drag of 500 pixels goes beyond the track and is cut to its end, so the command carries 100
    // and not a larger value.
    EXPECT_EQ(w.calls[0].pack.FieldByName(1, "Postion").AsString(), "100");
    EXPECT_EQ(node->x(), track->x() + track->width());
    // The pane takes the new position at once, without waiting for a report from the control.
    EXPECT_EQ(w.module->Panes.Current()->Play.Position, 100);

    // The upkeep shows the pane's position on the track.
    w.module->Panes.Current()->Play.Position = 50;
    w.form->Upkeep().Tick();
    // Position 50 fills half of the track in whole pixels, and the marker sits where the filled
    // part ends.
    EXPECT_EQ(done->width(), track->width() / 2);
    EXPECT_EQ(node->x(), done->x() + done->width());
}

TEST(RePlayWindowTest, FullScreenByButtonMenuAndEscape) {
    Window w;
    QWidget* host = w.Find<QWidget>("RzPanel_RTV");
    const int before = host->width();
    w.Find<QToolButton>("Image_FullScreen")->click();
    EXPECT_TRUE(w.info->FullScreen);
    EXPECT_TRUE(w.info->LayoutEnabled);
    EXPECT_EQ(w.Find<QWidget>("RzPanel1")->maximumWidth(), 0);
    // The collapsed side panel gives its width to the host; the earlier width is kept to check
    // that leaving full screen restores it.
    EXPECT_GT(host->width(), before);
    // The panes fill the larger host at once.
    EXPECT_EQ(w.module->Panes.Items(1)->Outer()->x(), host->width() / 2);

    auto* menu = w.Find<QMenu>("PopupMenu_IN");
    auto* item = menu->findChild<QAction*>("Menu_AllFullScreen");
    ASSERT_NE(item, nullptr);
    // The entry's text is brought up to date when the menu is about to open. Emitting the signal
    // does just that without putting a menu on the screen.
    emit menu->aboutToShow();
    EXPECT_EQ(item->text(), QString::fromUtf8("退出全屏"));
    EXPECT_TRUE(item->isEnabled());  // also on an idle pane

    // Escape leaves it wherever the focus is.
    w.form->activateWindow();
    // The key goes to a pane's frame and not to the form, so Escape has to be caught for the child
    // widgets as well.
    QTest::keyClick(w.module->Panes.Items(0)->Outer(), Qt::Key_Escape);
    EXPECT_FALSE(w.info->FullScreen);
    EXPECT_EQ(w.Find<QWidget>("RzPanel1")->maximumWidth(), 240);
    EXPECT_EQ(host->width(), before);

    emit menu->aboutToShow();
    EXPECT_EQ(item->text(), QString::fromUtf8("全屏"));
    // The same entry works in both directions: one trigger enters full screen and the next one
    // leaves it.
    item->trigger();
    EXPECT_TRUE(w.info->FullScreen);
    item->trigger();
    EXPECT_FALSE(w.info->FullScreen);
}

TEST(RePlayWindowTest, SpeedPopupTrackChoosesTheLevel) {
    Window w;
    TVODContext* pane = w.module->Panes.Current();
    w.Find<QToolButton>("Image_PlaySpeed")->click();
    EXPECT_EQ(w.form->SpeedPopup(), nullptr);  // idle pane: nothing opens
    TVODPlayFile file = w.File();
    ASSERT_TRUE(pane->PlayFile(file));
    // Set directly, so the popup has a known level to start from. Level 1 places the marker at 43.
    pane->Play.SpeedLevel = 1;
    w.Find<QToolButton>("Image_PlaySpeed")->click();
    TForm_RePlay_PlaySpeed* popup = w.form->SpeedPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->size(), QSize(61, 132));
    EXPECT_EQ(popup->MarkerTop(), 43);

    // Dragging up to the top stop posts four times: from twice, one fast step.
    w.calls.clear();
    QLabel* marker = popup->Marker();
    QTest::mousePress(marker, Qt::LeftButton, {}, QPoint(10, 3));
    // Pressed at 3 and moved to -27, the pointer travels 30 pixels up, which takes the marker from
    // 43 to 13.
    QMouseEvent up(QEvent::MouseMove, QPointF(10, -27), marker->mapToGlobal(QPointF(10, -27)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(marker, &up);
    EXPECT_EQ(popup->MarkerTop(), 13);
    QTest::mouseRelease(marker, Qt::LeftButton, {}, QPoint(10, -27));
    // The level is still unchanged when the button is released; the popup posts its choice to the
    // window, which handles it here.
    QApplication::processEvents();
    EXPECT_EQ(pane->Play.SpeedLevel, 2);
    EXPECT_EQ(w.Commands(), std::vector<std::string>{"VOD_SetPlaySpeed"});

    // Below the 123 stop a drag stays; a click on the track under it reaches the single frame.
    popup->ShowAt(QPoint(0, 0), -2);
    EXPECT_EQ(popup->MarkerTop(), 123);
    QTest::mousePress(marker, Qt::LeftButton, {}, QPoint(10, 3));
    // Moving from 3 to 40 would put the marker at 160, so this shows the drag being held at 123.
    QMouseEvent down(QEvent::MouseMove, QPointF(10, 40), marker->mapToGlobal(QPointF(10, 40)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(marker, &down);
    EXPECT_EQ(popup->MarkerTop(), 123);
    w.calls.clear();
    QTest::mouseClick(popup->Track(), Qt::LeftButton, {}, QPoint(30, 140));
    QApplication::processEvents();
    // A click at 140 does not leave the marker at that height: it goes to the stop at 149.
    EXPECT_EQ(popup->MarkerTop(), 149);
    ASSERT_EQ(w.Commands(), std::vector<std::string>{"VOD_SetPlaySpeed"});
    EXPECT_EQ(w.calls[0].pack.FieldByName(1, "Speed").AsString(), "4");
}

TEST(RePlayWindowTest, QuickPictureDialogAndViewer) {
    Window w(1, 1);  // file list
    w.module->SearchMode = 2;
    w.Answer({"a.mrs"});
    auto* grid = w.Find<TCheckGrid>("ctGrid_FileList");
    std::string shownStart, shownEnd;
    bool pickersEnabled = true;
    // Shows the real dialog without blocking, reads its pickers, sets the count and presses OK.
    // The result is taken from the dialog itself, so the OK button is tested too.
    w.form->RunQuickDialog = [&](TForm_Replay_QuickPicture& dialog) {
        dialog.show();
        shownStart = dialog.StartPicker()->time().toString("HH:mm:ss").toStdString();
        shownEnd = dialog.EndPicker()->time().toString("HH:mm:ss").toStdString();
        pickersEnabled = dialog.StartPicker()->isEnabled();
        dialog.CountBox()->setValue(3);
        dialog.findChild<QPushButton*>("RzBmpButton_OK")->click();
        return dialog.result() == QDialog::Accepted;
    };
    w.Find<QToolButton>("Image_QuickPicture")->click();
    // Rows are listed but none is current, so the request is refused before the dialog runs.
    EXPECT_EQ(w.popups.back().first, "请选择一个文件");
    grid->setCurrentCell(0, 1);
    w.Find<QToolButton>("Image_QuickPicture")->click();
    EXPECT_EQ(shownStart, "10:00:00");  // the recording's own times, locked
    EXPECT_EQ(shownEnd, "11:00:05");
    EXPECT_FALSE(pickersEnabled);
    ASSERT_EQ(w.Commands(), std::vector<std::string>{"VOD_QuickPicture"});
    auto& sent = w.calls[0].pack;
    EXPECT_EQ(sent.FieldByName(1, "StartTime").AsString(), "2011-04-28 10:00:00");
    // The count typed into the dialog travels with the recording's own range, and PlayKind 0 marks
    // a request for a file rather than for a time-axis row.
    EXPECT_EQ(sent.FieldByName(1, "PictureNum").AsString(), "3");
    EXPECT_EQ(sent.FieldByName(1, "PlayKind").AsString(), "0");

    // The answer's pictures show in the strip; a click opens the viewer, not a pane.
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    std::string picture = w.home.Path() + "q1.jpg";
    // The image has to exist on the disk, because a press on a picture that is not there opens no
    // viewer.
    ASSERT_TRUE(image.save(QString::fromStdString(picture)));
    Client::Lib::TZorvikPack pack;
    pack.SetFunNo("VOD_QuickPicture");
    pack.SetFieldValue(1, "FileName", "a.mrs");
    pack.SetFieldValue(1, "HostID", "H1");
    pack.SetFieldValue(1, "ChannelID", "C1");
    pack.SetFieldValue(1, "Location", "3");
    pack.SetFieldValue(1, "StartTime", "2011-04-28 10:00:00");
    pack.SetFieldValue(1, "EndTime", "2011-04-28 11:00:05");
    pack.SetFieldValue(1, "ImageFileName", picture);
    pack.SetFieldValue(1, "ImageTime", "2011-04-28 10:30:00");
    w.info->CallBack->Dispatch(pack.GetText());
    QApplication::processEvents();
    ASSERT_TRUE(w.form->QuickPicturesShown());
    w.calls.clear();
    QTest::mouseClick(w.Find<QLabel>("Image_QuickPicture1"), Qt::LeftButton);
    TForm_QuickPicture* viewer = w.form->QuickViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    // The calls were cleared before the click, so an empty list shows that opening the viewer
    // sends nothing to the control.
    EXPECT_TRUE(w.calls.empty());
    EXPECT_EQ(viewer->findChild<QLabel*>("RzLabel_Title")->text(), QString::fromUtf8("快照图片(双击此图片可即时播放)"));

    // A double click plays the recording from the picture's moment.
    QTest::mouseDClick(viewer->findChild<QLabel*>("Image1"), Qt::LeftButton);
    ASSERT_EQ(w.Commands(), std::vector<std::string>{"VOD_Play"});
    EXPECT_EQ(w.calls[0].pack.FieldByName(1, "FileName").AsString(), "a.mrs");
    // The recording starts at 10:00:00, but the command asks for 10:30:00, the time of the
    // picture.
    EXPECT_EQ(w.calls[0].pack.FieldByName(1, "PlayStartTime").AsString(), "2011-04-28 10:30:00");
    viewer->findChild<QToolButton*>("RzBmpButton_Close")->click();
    EXPECT_FALSE(viewer->isVisible());
}

TEST(RePlayWindowTest, PictureSearchFillsThePictureStrip) {
    Window w;
    w.Find<QToolButton>("Image_12")->click();
    w.SelectChannel();
    w.Find<QToolButton>("Image_Search")->click();
    ASSERT_EQ(w.Commands(), std::vector<std::string>{"VOD_FindFile"});
    // A picture search uses the same command as a recording search and differs in its file type;
    // the single location entry goes out as 1.
    EXPECT_EQ(w.calls[0].pack.FieldByName(1, "FileType").AsString(), "1");
    EXPECT_EQ(w.calls[0].pack.FieldByName(1, "FileLocation").AsString(), "1");

    QImage image(80, 60, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    std::string picture = w.home.Path() + "snap.jpg";
    ASSERT_TRUE(image.save(QString::fromStdString(picture)));
    // In a picture search the answer's file name is the path of the image itself, so a real file
    // is needed for the label to show something.
    w.Answer({picture});
    QLabel* first = w.Find<QLabel>("Image_Show_1");
    EXPECT_EQ(first->toolTip().toStdString(), picture);
    EXPECT_FALSE(first->pixmap().isNull());
    // There was one answer, so the second place stays empty.
    EXPECT_TRUE(w.Find<QLabel>("Image_Show_2")->pixmap().isNull());
}
