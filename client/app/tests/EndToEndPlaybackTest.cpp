// Playback as a user meets it, through the simulated device: searches of the
// local disk, the bound recording server and the recorder on the time axis
// and in the file list; play, pause, speed and seek; downloads landing byte
// for byte; full screen and back; quick pictures and their viewer; the
// picture page scrolling, zooming and deleting.

#include "client/app/tests/EndToEndSupport.h"
#include "client/lib/ZorvikFormUIWithMsnMsg.h"
#include "client/model/Unit_Resource_Branch.h"
#include "client/model/Unit_Resource_RemoteChannel.h"
#include "client/model/Unit_Resource_RemoteHost.h"
#include "client/model/Unit_Resource_SoftServer.h"
#include "client/playback/Unit_Form_QuickPicture.h"
#include "client/playback/Unit_Form_RePlay.h"
#include "client/playback/Unit_Form_RePlay_Picture.h"
#include "client/playback/Unit_Form_RePlay_PlaySpeed.h"
#include "client/playback/Unit_Form_RePlay_TimeAxis.h"
#include "client/playback/Unit_Form_Replay_QuickPicture.h"
#include "client/playback/Unit_VOD_RePlayModule.h"
#include "client/widgets/Unit_Form_CheckGrid.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <set>

namespace {

using namespace Client;
using namespace ClientEndToEnd;
namespace fs = std::filesystem;

constexpr const char* kRecorderIp = "192.168.1.64";
constexpr int kServerPort = 9100;
// A simulated recorder's day: 12 scheduled, 4 motion and 3 alarm recordings.
constexpr int kDayFiles = 19;

enum Location { LocalDisk = 0, RecordingServer = 1, Recorder = 2 };

class EndToEndPlayback : public EndToEnd {
protected:
    // Logs in with the pictures folder in the test's home, adds a recording
    // server and a simulated recorder bound to it, opens playback and picks
    // the recorder's first channel.
    void StartWithRecorder() {
        std::ofstream(Home() + "/config.ini", std::ios::app) << "[Path]\nPath_Picture=" << Home() << "/media/\n";
        StartClient();
        auto* server = new TSoftServer;
        server->SoftServerName = "点播一号";
        server->SoftServerKind = 1;
        server->IPAddress = "127.0.0.1";
        server->TCP_Port = kServerPort;
        server->PluginsKind = "SIM";
        server->WhetherUseVodService = 1;
        ASSERT_EQ(Info().SoftServerList.Add(server), 1);
        serverId_ = server->SoftServerID;
        auto* host = new TRemoteHost;
        host->RemoteHostName = "仓库录像机";
        host->BranchID = Info().BranchList.Items(0)->BranchID;
        host->ProductorID = "100";
        host->RemoteIP = kRecorderIp;
        host->RemotePort = 8000;
        host->LoginName = "admin";
        host->ChannelCount = 4;
        host->BindingVodSvrID = serverId_;
        host->BindingMediaSvrID = "NULL";
        ASSERT_EQ(Info().RemoteHostList.Add(host), 1);
        Info().RefreshForms();
        Click(Main(), "Image_RePlay");
        form_ = static_cast<TForm_RePlay*>(Module(TMainLogic::RePlay));
        module_ = TRePlayModule::Installed();
        SelectChannel();
    }

    // The recorder's first channel in the tree (a model change rebuilds the tree).
    void SelectChannel() {
        auto* tree = Find<QTreeWidget>(form_, "RzTreeView_Remote");
        QTreeWidgetItem* recorder = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (recorder = FindNode(tree, QString::fromUtf8("仓库录像机"))) != nullptr; }));
        ASSERT_GT(recorder->childCount(), 0);
        tree->setCurrentItem(recorder->child(0));
    }

    std::string UserFolder() const { return Home() + "/media/admin"; }

    // The conditions as the operator sets them, then 搜索 (it waits for the answer).
    void SearchIn(Location location, int kind = 0) {
        SelectChannel();
        auto* box = Find<QComboBox>(form_, "RzComboBox_Location");
        box->setCurrentIndex(location);
        emit box->activated(location);
        auto* kinds = Find<QComboBox>(form_, "RzComboBox_FileKind");
        kinds->setCurrentIndex(kinds->findData(kind));
        Find<QTimeEdit>(form_, "RzDateTimePicker_EndTime")->setTime(QTime(23, 59, 59));
        Click(form_, "Image_Search");
    }

    // The recorder's day in the file list.
    void ListTheRecordersDay() {
        Click(form_, "Image_32");
        SearchIn(Recorder);
        ASSERT_TRUE(WaitFor([&] { return form_->Grid()->rowCount() == kDayFiles; }, 30000));
    }

    // A double click on the row plays it in the current pane.
    void PlayRow(int row) {
        form_->Grid()->setCurrentCell(row, 1);
        emit form_->Grid()->cellDoubleClicked(row, 1);
        ASSERT_TRUE(Pane()->Play.Playing);
    }

    std::set<int> Kinds(TVODPlayFileList& list) {
        std::lock_guard guard(list.Mutex());
        std::set<int> kinds;
        for (int i = 0; i < list.Count(); ++i) kinds.insert(list.Items(i)->FileKind);
        return kinds;
    }

    bool Journals(const std::string& text, int waitMs = 5000) {
        return WaitFor([&] { return SimLog().find(text) != std::string::npos; }, waitMs);
    }

    TVODContext* Pane() { return module_->Panes.Current(); }

    void SendMouse(QWidget* widget, QEvent::Type type, QPoint at) {
        QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    void PressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(Main(), &press);
    }

    std::string serverId_;
    TForm_RePlay* form_ = nullptr;
    TRePlayModule* module_ = nullptr;
};

// One channel's day on the time axis from the recording server, and in the
// file list from the server and the recorder, each with its kinds and place.
TEST_F(EndToEndPlayback, EveryLocationFindsTheChannelsDayWithItsKinds) {
    StartWithRecorder();
    TCheckGrid* grid = form_->Grid();
    struct Case {
        bool timeAxis;
        Location location;
        std::set<int> kinds;
        const char* place;
        const char* sent;
    } cases[] = {
        {true, RecordingServer, {201, 205}, "点播", "FileLocation=2"},
        {false, RecordingServer, {201, 205}, "点播", "FileLocation=2"},
        {false, Recorder, {106, 107}, "主机", "FileLocation=3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent + std::string(c.timeAxis ? " time axis" : " file list"));
        std::ofstream(Home() + "/sim.log", std::ios::trunc).close();
        Click(form_, c.timeAxis ? "Image_31" : "Image_32");
        SearchIn(c.location);
        ASSERT_TRUE(Journals("CallFuction VOD_FindFile"));
        const std::string log = SimLog();
        EXPECT_NE(log.find(c.sent), std::string::npos) << log;
        // The bound server travels with every search, whatever the location.
        EXPECT_NE(log.find("VODSvrID=" + serverId_ + " VODSvrIP=127.0.0.1 VODSvrPort=" + std::to_string(kServerPort)),
                  std::string::npos)
            << log;
        if (c.timeAxis) {
            TVODPlayFileList& row = module_->Files.TimeAxisFiles[0];
            ASSERT_TRUE(WaitFor([&] { return row.Count() == kDayFiles; }, 30000)) << row.Count();
            EXPECT_EQ(Kinds(row), c.kinds);
            Shoot(form_, "playback-time-axis");
            // A double click on the bar plays the channel from the time under the mouse.
            TForm_RePlay_TimeAxis* axis = form_->TimeAxis();
            const QPoint noon((axis->LineX(0) + axis->LineX(12)) / 2, axis->RowRect(0).center().y());
            SendMouse(axis, QEvent::MouseMove, noon);
            ASSERT_TRUE(axis->Hint()->isVisible());
            const std::string moment = axis->Hint()->text().toStdString();
            SendMouse(axis, QEvent::MouseButtonDblClick, noon);
            ASSERT_TRUE(Pane()->Play.Playing);
            EXPECT_EQ(Pane()->File().PlayKind, 1);
            const QString padded = QTime::fromString(QString::fromStdString(moment), "H:m:s").toString("HH:mm:ss");
            EXPECT_EQ(Pane()->File().StartTime.substr(11), padded.toStdString()) << moment;
            ASSERT_TRUE(Journals("CallFuction VOD_Play"));
            EXPECT_NE(SimLog().find("PlayKind=1"), std::string::npos);
            Pane()->StopPlay();
            continue;
        }
        ASSERT_TRUE(WaitFor([&] { return grid->rowCount() == kDayFiles; }, 30000)) << grid->rowCount();
        EXPECT_EQ(Kinds(module_->Files.FileListFiles), c.kinds);
        std::set<std::string> texts;
        for (int row = 0; row < grid->rowCount(); ++row) {
            texts.insert(grid->Cell(row, 2));
            EXPECT_EQ(grid->Cell(row, 3), "仓库录像机");
            EXPECT_EQ(grid->Cell(row, 5), c.place);
        }
        EXPECT_EQ(texts, (std::set<std::string>{"计划录像", "报警录像"}));
    }
    // The found recordings' dates and times show whole in their cells.
    for (int column : {6, 7}) {
        ASSERT_EQ(grid->Cell(0, column).size(), 19u) << column;
        EXPECT_TRUE(ShowsWhole(grid, 0, column)) << column;
    }
    // The search's dates and times show whole in the column.
    for (const char* name : {"RzDateTimePicker_StartDate", "RzDateTimePicker_StartTime", "RzDateTimePicker_EndDate",
                             "RzDateTimePicker_EndTime"}) {
        auto* box = form_->findChild<QAbstractSpinBox*>(name);
        ASSERT_NE(box, nullptr) << name;
        EXPECT_GE(box->width(), box->sizeHint().width()) << name;
    }
    Shoot(form_, "playback-file-list");
}

// 搜索 with a recorder rather than a channel chosen warns and asks nothing.
TEST_F(EndToEndPlayback, ASearchWithoutAChannelWarnsAndAsksTheDeviceNothing) {
    StartWithRecorder();
    auto* tree = Find<QTreeWidget>(form_, "RzTreeView_Remote");
    tree->setCurrentItem(tree->currentItem()->parent());
    std::ofstream(Home() + "/sim.log", std::ios::trunc).close();
    Click(form_, "Image_Search");
    // The pop-up reaches the main window as a message.
    Client::Lib::TZorvikFormUIWithMsnMsg* warning = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        warning = static_cast<Client::Lib::TZorvikFormUIWithMsnMsg*>(PopUp(QString::fromUtf8("请选择通道")));
        return warning != nullptr;
    }));
    EXPECT_EQ(warning->Kind(), Client::Lib::TZorvikFormUIWithMsnMsg::kWarning);
    EXPECT_EQ(SimLog().find("VOD_FindFile"), std::string::npos);
    ShootScreen("playback-popup-warning");
}

TEST_F(EndToEndPlayback, PlayPauseSpeedAndSeekDriveTheDevice) {
    StartWithRecorder();
    ASSERT_NO_FATAL_FAILURE(ListTheRecordersDay());
    ASSERT_NO_FATAL_FAILURE(PlayRow(0));
    const std::string window = "PlayWnd=" + std::to_string(Pane()->WindowHandle());
    ASSERT_TRUE(Journals("CallFuction VOD_Play"));
    EXPECT_NE(SimLog().find(window), std::string::npos);

    struct Step {
        const char* button;
        std::vector<std::string> speeds;  // the speed codes the device receives, in order
        bool paused;
    } steps[] = {{"Image_Pause", {"Speed=2"}, true}, {"Image_Play", {"Speed=3", "Speed=0"}, false}};
    for (const Step& s : steps) {
        std::ofstream(Home() + "/sim.log", std::ios::trunc).close();
        Click(form_, s.button);
        EXPECT_EQ(Pane()->Play.Paused, s.paused) << s.button;
        std::string log = SimLog();
        size_t at = 0;
        for (const std::string& speed : s.speeds) {
            at = log.find(speed, at);
            EXPECT_NE(at, std::string::npos) << s.button << " " << speed << "\n" << log;
        }
    }

    // The speed pop-up: a click on the track under the marker is one stop slower.
    Click(form_, "Image_PlaySpeed");
    TForm_RePlay_PlaySpeed* popup = form_->SpeedPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->isVisible());
    Shoot(form_, "playback-speed");
    QLabel* track = popup->Track();
    SendMouse(track, QEvent::MouseButtonPress, QPoint(30, popup->MarkerTop() + 20));
    ASSERT_TRUE(WaitFor([&] { return Pane()->Play.SpeedLevel == -1; })) << Pane()->Play.SpeedLevel;
    for (int i = 0; i < 2; ++i) PressKey(Qt::Key_G, Qt::AltModifier);  // Alt+G: faster
    EXPECT_EQ(Pane()->Play.SpeedLevel, 1);

    // Dragging the progress marker to the track's end seeks to the end.
    std::ofstream(Home() + "/sim.log", std::ios::trunc).close();
    auto* node = Find<QWidget>(form_, "Image_PlayProgressNode");
    auto* trackBar = Find<QWidget>(form_, "Image_PlayProgressBK");
    ASSERT_TRUE(node->isVisible());
    SendMouse(node, QEvent::MouseButtonPress, QPoint(2, 2));
    SendMouse(node, QEvent::MouseMove, QPoint(2 + trackBar->width() + 40, 2));
    SendMouse(node, QEvent::MouseButtonRelease, QPoint(2 + trackBar->width() + 40, 2));
    EXPECT_TRUE(Journals("CallFuction VOD_SetPostion"));
    EXPECT_NE(SimLog().find("Postion=100"), std::string::npos) << SimLog();

    Click(form_, "Image_Stop");
    EXPECT_FALSE(Pane()->Play.Playing);
    EXPECT_TRUE(Journals("CallFuction VOD_StopPlay"));
}

// Closing a pane that records asks first, in a box that reads well over
// the dark window; Cancel keeps the pane playing and recording.
TEST_F(EndToEndPlayback, ClosingARecordingPaneAsksInAReadableBox) {
    StartWithRecorder();
    ASSERT_NO_FATAL_FAILURE(ListTheRecordersDay());
    ASSERT_NO_FATAL_FAILURE(PlayRow(0));
    PressKey(Qt::Key_V, Qt::AltModifier);
    ASSERT_TRUE(Pane()->Play.Recording);
    auto* menu = Find<QMenu>(form_, "PopupMenu_IN");
    QAction* close = menu->findChild<QAction*>("Menu_Close");
    const QString question = QString::fromUtf8("通道正在录像，关闭播放将关闭录像");
    OnModal(
        "AskOkCancel",
        [&](QWidget* box) {
            ExpectReadable(box, question);
            ShootScreen("playback-close-recording-question");
            qobject_cast<QMessageBox*>(box)->button(QMessageBox::Cancel)->click();
        },
        10000, true);
    emit menu->aboutToShow();
    close->trigger();
    EXPECT_TRUE(Pane()->Play.Playing && Pane()->Play.Recording);
    OnModal(
        "AskOkCancel", [](QWidget* box) { qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click(); }, 10000,
        true);
    close->trigger();
    EXPECT_FALSE(Pane()->Play.Playing);
    EXPECT_TRUE(Journals("CallFuction VOD_StopRecord"));
}

// The idle panes' picture stays centred in them when the window shrinks
// while another module is in front.
TEST_F(EndToEndPlayback, IdlePanesCentreTheirPictureAfterTheWindowShrinksBehindAnotherModule) {
    StartWithRecorder();
    auto placed = [&](const char* when) {
        for (int i = 0; i < module_->Panes.LayoutCount(); ++i) {
            QWidget* video = Find<QWidget>(module_->Panes.Items(i)->Outer(), "VideoWindow");
            QWidget* picture = Find<QWidget>(video, "Background");
            ASSERT_TRUE(picture->isVisible()) << when << " pane " << i;
            EXPECT_EQ(picture->geometry(), video->rect()) << when << " pane " << i;
        }
    };
    Main()->resize(1280, 1000);
    ASSERT_NO_FATAL_FAILURE(placed("large"));
    Click(Main(), "Image_RealPlay");
    Main()->resize(1014, 704);
    Click(Main(), "Image_RePlay");
    ASSERT_NO_FATAL_FAILURE(placed("shrunk"));
    Shoot(form_, "playback-idle-panes");
}

// Full screen is entered and left by the button, the pane menu and Escape.
TEST_F(EndToEndPlayback, FullScreenAndBackByButtonMenuAndEscape) {
    StartWithRecorder();
    ASSERT_NO_FATAL_FAILURE(ListTheRecordersDay());
    for (int row = 0; row < 4; ++row) emit form_->Grid()->cellClicked(row, 0);
    Click(form_, "Image_Play");
    ASSERT_EQ(module_->Panes.PlayingCount(), 4);
    auto* menu = Find<QMenu>(form_, "PopupMenu_IN");
    QAction* item = menu->findChild<QAction*>("Menu_AllFullScreen");
    auto byButton = [&] { Click(form_, "Image_FullScreen"); };
    auto byMenu = [&] {
        emit menu->aboutToShow();
        item->trigger();
    };
    auto byEscape = [&] { PressKey(Qt::Key_Escape); };
    struct Case {
        const char* name;
        std::function<void()> enter, leave;
        bool shoot;
    } cases[] = {{"button, Escape", byButton, byEscape, true},
                 {"menu, menu", byMenu, byMenu, false},
                 {"button, button", byButton, byButton, false}};
    auto* column = Find<QWidget>(form_, "RzPanel1");
    auto* bar = Find<QWidget>(form_, "RzPanel10");
    auto* bottom = Find<QWidget>(form_, "RzPanel_Alarm");
    auto* topBar = Find<QWidget>(Main(), "RzPanel_TopBar");
    // The sizes of the top bar, the right column, the control bar and the bottom panel, and the menu's text.
    auto expect = [&](bool full) {
        ASSERT_EQ(Info().FullScreen.load(), full);
        const std::vector<int> sizes = {topBar->height(), column->width(), bar->height(), bottom->height()};
        const std::vector<int> shown = {50, 240, 41, 144}, hidden = {0, 0, 0, 0};
        EXPECT_EQ(sizes, full ? hidden : shown);
        emit menu->aboutToShow();
        EXPECT_EQ(item->text(), QString::fromUtf8(full ? "退出全屏" : "全屏"));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.enter();
        expect(true);
        if (c.shoot) Shoot(form_, "playback-full-screen");
        c.leave();
        expect(false);
    }
}

// Two ticked recordings play in two panes; their download buttons queue them,
// they land equal to the recorder's files and the local disk then finds them.
TEST_F(EndToEndPlayback, TickedRecordingsDownloadByteEqualAndShowOnTheLocalDisk) {
    StartWithRecorder();
    TCheckGrid* grid = form_->Grid();
    ASSERT_NO_FATAL_FAILURE(ListTheRecordersDay());
    for (int row : {2, 3}) emit grid->cellClicked(row, 0);
    ASSERT_TRUE(grid->Checked(2) && grid->Checked(3));
    Click(form_, "Image_Play");
    std::vector<std::string> names;
    for (int i = 0; i < 2; ++i) {
        TVODContext* pane = module_->Panes.Items(i);
        ASSERT_TRUE(pane->Play.Playing) << i;
        names.push_back(pane->Play.FileName());
        QWidget* frame = Find<QWidget>(form_, QString("VODPane_%1").arg(i).toUtf8().constData());
        Click(frame, "Button_Download");
        EXPECT_EQ(module_->Downloads->AddDownload(names.back(), 0), TDownloadContextPool::Downloading);
    }
    EXPECT_EQ(names, (std::vector<std::string>{grid->Cell(2, 1), grid->Cell(3, 1)}));
    // Alt+V records the current pane to the local disk until pressed again (or the pane stops).
    PressKey(Qt::Key_V, Qt::AltModifier);
    ASSERT_TRUE(Pane()->Play.Recording);
    for (const std::string& name : names) {
        const std::string local = UserFolder() + "/" + name;
        const std::string source = Home() + "/SimRecorders/" + kRecorderIp + "/" + name;
        ASSERT_TRUE(WaitFor([&] { return fs::exists(local); }, 30000)) << local;
        EXPECT_EQ(ReadFile(local), ReadFile(source)) << name;
        // Done downloads leave the queue: the same file may be fetched again.
        EXPECT_TRUE(
            WaitFor([&] { return module_->Downloads->AddDownload(name, 0) != TDownloadContextPool::Downloading; }));
    }

    if (Pane()->Play.Recording) PressKey(Qt::Key_V, Qt::AltModifier);
    EXPECT_FALSE(Pane()->Play.Recording);
    ASSERT_TRUE(Journals("CallFuction VOD_StopRecord"));

    SearchIn(LocalDisk, 102);
    ASSERT_TRUE(WaitFor([&] { return grid->rowCount() == 2; }, 10000)) << grid->rowCount();
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(grid->Cell(row, 1), UserFolder() + "/" + names[row]);
        EXPECT_EQ(grid->Cell(row, 2), "下载录像");
        EXPECT_EQ(grid->Cell(row, 5), "本地");
    }
    // Every recording of the local disk: the two downloads and the pane's own recording.
    Click(form_, "Image_31");
    SearchIn(LocalDisk);
    ASSERT_TRUE(WaitFor([&] { return module_->Files.TimeAxisFiles[0].Count() == 3; }, 10000));
    EXPECT_EQ(Kinds(module_->Files.TimeAxisFiles[0]), (std::set<int>{101, 102}));
}

// Quick pictures of a time-axis row open in the viewer, which plays the
// channel from the picture's moment.
TEST_F(EndToEndPlayback, QuickPicturesOpenTheViewerAndPlayFromAPicture) {
    StartWithRecorder();
    Click(form_, "Image_31");
    SearchIn(RecordingServer);
    ASSERT_TRUE(WaitFor([&] { return module_->Files.TimeAxisFiles[0].Count() == kDayFiles; }, 30000));
    OnModal("TForm_Replay_QuickPicture", [](QWidget* dialog) {
        Find<QTimeEdit>(dialog, "RzDateTimePicker_StartTime")->setTime(QTime(8, 0, 0));
        Find<QTimeEdit>(dialog, "RzDateTimePicker_EndTime")->setTime(QTime(9, 0, 0));
        Find<QSpinBox>(dialog, "RzSpinEdit_Count")->setValue(5);
        Click(dialog, "RzBmpButton_OK");
    });
    Click(form_, "Image_QuickPicture");
    ASSERT_TRUE(Journals("CallFuction VOD_QuickPicture"));
    EXPECT_NE(SimLog().find("PictureNum=5"), std::string::npos) << SimLog();
    ASSERT_TRUE(WaitFor([&] { return form_->QuickPicturesShown(); }, 30000));
    for (int i = 1; i <= 6; ++i) {
        auto* thumb = Find<QLabel>(form_, QString("Image_QuickPicture%1").arg(i).toUtf8().constData());
        EXPECT_EQ(thumb->pixmap().isNull(), i > 5) << i;
    }
    Shoot(form_, "playback-quick-pictures");

    auto* third = Find<QLabel>(form_, "Image_QuickPicture3");
    SendMouse(third, QEvent::MouseButtonPress, QPoint(5, 5));
    TForm_QuickPicture* viewer = form_->QuickViewer();
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(viewer->isVisible());
    EXPECT_EQ(Find<QLabel>(viewer, "RzLabel_Title")->text(), QString::fromUtf8(TForm_QuickPicture::kTitle));
    Shoot(viewer, "playback-quick-picture-viewer");
    const std::string moment = viewer->File().ImageTime;
    ASSERT_FALSE(moment.empty());
    viewer->findChild<QAction*>("N2")->trigger();  // 打开视频
    ASSERT_TRUE(Pane()->Play.Playing);
    EXPECT_EQ(Pane()->File().PlayKind, 1);
    ASSERT_TRUE(Journals("CallFuction VOD_Play"));
    EXPECT_NE(SimLog().find("StartTime=" + moment), std::string::npos) << SimLog();
    Click(viewer, "RzBmpButton_Close");
    EXPECT_FALSE(viewer->isVisible());
}

// Snapshots taken while playing are found on the picture page, which
// scrolls through all of them, zooms and deletes one from the disk.
TEST_F(EndToEndPlayback, PictureBrowserScrollsZoomsAndDeletesAPicture) {
    StartWithRecorder();
    ASSERT_NO_FATAL_FAILURE(ListTheRecordersDay());
    ASSERT_NO_FATAL_FAILURE(PlayRow(0));
    constexpr int kShots = 9;
    QWidget* frame = Find<QWidget>(form_, "VODPane_0");
    for (int i = 0; i < kShots; ++i) Click(frame, "Button_Snapshot");
    ASSERT_TRUE(WaitFor([&] {
        int n = 0;
        for (auto& e : fs::directory_iterator(UserFolder())) n += e.path().extension() == ".jpg";
        return n == kShots;
    }));

    Click(form_, "Image_12");
    Find<QDateEdit>(form_, "RzDateTimePicker_StartDate")->setDate(QDate::currentDate());
    Find<QTimeEdit>(form_, "RzDateTimePicker_StartTime")->setTime(QTime(0, 0, 0));
    SearchIn(LocalDisk, 1);
    TForm_RePlay_Picture* page = form_->PicturePage();
    ASSERT_TRUE(WaitFor([&] { return module_->Files.PictureFiles.Count() == kShots; }, 10000))
        << module_->Files.PictureFiles.Count();
    for (int i = 1; i <= 7; ++i)
        EXPECT_FALSE(Find<QLabel>(page, QString("Image_Show_%1").arg(i).toUtf8().constData())->toolTip().isEmpty())
            << i;

    // Turn right held: the strip moves on and pictures beyond the first seven come in.
    auto* right = Find<QToolButton>(page, "Image_Image_TurnRight");
    std::set<QString> seen;
    right->pressed();
    ASSERT_TRUE(page->Forward());
    EXPECT_TRUE(WaitFor(
        [&] {
            seen.insert(page->BigPath());
            return seen.size() >= 4;
        },
        20000))
        << seen.size();
    right->released();
    EXPECT_FALSE(page->Forward());

    page->ClickStripImage(1);
    const QString path = page->BigPath();
    ASSERT_FALSE(path.isEmpty());
    QLabel* big = page->BigPicture();
    const QSize actual = big->size();
    Click(page, "Image_Image_Big");
    EXPECT_EQ(big->size(), actual * 2);
    Click(page, "Image_Image_Small");
    Click(page, "Image_Image_Small");
    EXPECT_EQ(big->size(), QSize(actual.width() / 2, actual.height() / 2));  // halved, truncated
    Click(page, "Image_Image_Original");
    EXPECT_EQ(big->size(), actual);
    Shoot(form_, "playback-pictures");

    OnModal("TForm_CommonDialog", [](QWidget* dialog) { Click(dialog, "RzBmpButton_OK"); });
    Click(page, "Image_Image_Del");
    EXPECT_TRUE(Journals("CallFuction Image_DeleteFile"));
    EXPECT_FALSE(fs::exists(path.toStdString()));
    EXPECT_EQ(module_->Files.PictureFiles.Count(), kShots - 1);
    EXPECT_TRUE(page->BigPath().isEmpty());
    // Searched again, the disk no longer holds it.
    SearchIn(LocalDisk, 1);
    EXPECT_TRUE(WaitFor([&] { return module_->Files.PictureFiles.Count() == kShots - 1; }, 10000));
}

// The window with sixteen panes playing the day's recordings, for the pictures.
TEST_F(EndToEndPlayback, SixteenPanesPlayTheTickedRecordings) {
    StartWithRecorder();
    TCheckGrid* grid = form_->Grid();
    ASSERT_NO_FATAL_FAILURE(ListTheRecordersDay());
    PressKey(Qt::Key_7, Qt::ControlModifier);  // Ctrl+7: 16 panes
    EXPECT_EQ(module_->Panes.LayoutCount(), 16);
    for (int row = 0; row < 16; ++row) emit grid->cellClicked(row, 0);
    Click(form_, "Image_Play");
    EXPECT_EQ(module_->Panes.PlayingCount(), 16);
    Shoot(form_, "playback-16-panes");
    // One more ticked row than free panes is refused.
    emit grid->cellClicked(16, 0);
    emit grid->cellClicked(17, 0);
    module_->Panes.Select(16);
    Click(form_, "Image_Play");
    EXPECT_EQ(module_->Panes.PlayingCount(), 16);
}

}  // namespace
