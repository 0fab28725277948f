// The map module on a stand-in service and a stand-in control: the screen
// modes' geometry, placement next to an icon, the pane's title bar and head
// zones, the window's buttons, tree, menus and keys, and the map dialogs.

#include "client/map/tests/MapTestSupport.h"

#include "client/map/Unit_Form_Map.h"
#include "client/map/Unit_Form_Map_AddMap.h"
#include "client/map/Unit_Form_Map_ObjectDialog.h"
#include "client/map/Unit_Handler_Context_Map.h"
#include "client/map/Unit_Handler_MapPTZPanel.h"
#include "client/widgets/Unit_Handler_MyTree.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

using namespace Client;
using namespace ClientTest;

namespace {

// A docked pane takes a fifth of the area each way by integer division. For 680 x 600 that is 136
// x 120, so the right column starts at 680 - 136 = 544. For 603 x 603 it is 120 with 3 left over.
TEST(MapScreenModesTest, DockedPanesShareTheAreaAsWorkedOut) {
    // 680 x 600, five in the right column.
    std::vector<QRect> column = TRTVContextList_Map::ScreenRects(5, true, 680, 600);
    ASSERT_EQ(column.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(column[size_t(i)], QRect(544, 120 * i, 136, 120)) << i;
    // 603 x 603, nine: the row's last pane takes the remainder and the corner,
    // the column stands on it with its remainder in its lowest pane.
    std::vector<QRect> nine = TRTVContextList_Map::ScreenRects(9, false, 603, 603);
    ASSERT_EQ(nine.size(), 9u);
    // The bottom row starts at y = 603 - 120 = 483, and its fifth pane is 120 + 3 = 123 wide to
    // reach the right edge. The column also starts at x = 483. Its lowest pane runs from 360 to
    // 483 and is 123 high, so no gap is left above the row.
    const QRect expected[9] = {{0, 483, 120, 120},   {120, 483, 120, 120}, {240, 483, 120, 120},
                               {360, 483, 120, 120}, {480, 483, 123, 120}, {483, 360, 120, 123},
                               {483, 240, 120, 120}, {483, 120, 120, 120}, {483, 0, 120, 120}};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(nine[size_t(i)], expected[i]) << i;
    std::vector<QRect> row = TRTVContextList_Map::ScreenRects(5, false, 603, 603);
    EXPECT_EQ(row.back(), QRect(480, 483, 123, 120));
}

// The expected points follow from a 200 x 150 pane and a gap of 10 beside a 32 pixel icon. At x =
// 100 the pane starts at 100 + 32 + 10 = 142. At x = 500 it would end at 742, beyond 680, so it
// goes left to 500 - 10 - 200 = 290. At y = 500 it would end at 650, beyond 600, so it rises by
// its height to 350.
TEST(MapScreenModesTest, PlacementNextToAnIcon) {
    struct Case {
        int x, y, areaW, areaH;
        std::optional<QPoint> at;
    } cases[] = {
        {100, 100, 680, 600, QPoint(142, 100)},  // right of the icon
        {500, 100, 680, 600, QPoint(290, 100)},  // no room at the right: left
        {500, 500, 680, 600, QPoint(290, 350)},  // left and raised
        {300, 100, 500, 500, std::nullopt},      // the area leaves no room
        {100, 500, 680, 600, QPoint(142, 350)},  // right, raised
        {200, 200, 400, 300, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TRTVContextList_Map::PlaceNear(c.x, c.y, 32, c.areaW, c.areaH), c.at) << c.x << "," << c.y;
}

TEST(MapScreenModesTest, HeadZones) {
    // The right zone ends 20 pixels short of the edge; small panels have no zones.
    EXPECT_EQ(TRTVContext_Map::ZoneAt(390, 150, 400, 300), TRTVContext_Map::ZoneNone);
    // On a 400 wide panel the right zone stops at about 380, so 375 is inside it and 390 is not.
    // The upper right corner keeps its zoom zone out to the edge, as x = 395 shows.
    EXPECT_EQ(TRTVContext_Map::ZoneAt(375, 150, 400, 300), TRTVContext_Map::ZoneRight);
    EXPECT_EQ(TRTVContext_Map::ZoneAt(5, 150, 400, 300), TRTVContext_Map::ZoneLeft);
    EXPECT_EQ(TRTVContext_Map::ZoneAt(5, 5, 400, 300), TRTVContext_Map::ZoneZoomOut);
    EXPECT_EQ(TRTVContext_Map::ZoneAt(395, 5, 400, 300), TRTVContext_Map::ZoneZoomIn);
    EXPECT_EQ(TRTVContext_Map::ZoneAt(5, 5, 199, 150), TRTVContext_Map::ZoneNone);
}

// click() runs the connected slots before it returns, so callers can read the dialog's result and
// notes on the next line. The button is found by its object name, which has to stay the same in
// each dialog used here.
void ClickOK(QDialog& dialog) { dialog.findChild<QPushButton*>("RzBmpButton_OK")->click(); }

struct Sent {
    std::string cmd;
    std::string text;
};

// Each test gets a window of its own on the MapFixture data. The data lives in a base class, so it
// exists before the window is made and outlasts it.
class MapWindowTest : public ::testing::Test, public MapFixture {
protected:
    void SetUp() override {
        // The hook is in place before the window exists, so commands are recorded from the start.
        // It returns 1 for each command, which lets a start succeed without a real control.
        TRTVPlay::SetCallFunction([this](const std::string&, const std::string& cmd, const std::string& text) {
            sent.push_back({cmd, text});
            return 1;
        });
        TRTVPlay::SetNotifier([](const std::string&, int) {});
        form = std::make_unique<TForm_Map>(*info);
        form->Notify = [this](const std::string& text, int) { notes.push_back(text); };
        form->Ask = [this](const QString&, const QString&) { return answer; };
        form->resize(1100, 760);
        form->show();
        // The tests rely on the work of the first showing, such as the map being loaded, so none
        // of them starts before Shown is set.
        WaitFor([&] { return form->Shown; });
    }
    void TearDown() override {
        // The window is destroyed here and not with the members, because sent is declared after
        // form and would be gone first. The hooks are cleared only afterwards, so a command sent
        // while the window closes still finds its recorder.
        form.reset();
        TRTVPlay::SetCallFunction(nullptr);
        TRTVPlay::SetNotifier(nullptr);
    }

    int Count(const std::string& cmd) const {
        return int(std::count_if(sent.begin(), sent.end(), [&](const Sent& s) { return s.cmd == cmd; }));
    }
    // Walks the tree at all levels and compares both the kind and the ID. The result is nullptr
    // when no node matches, and the tests hand it on unchecked, so the ID must be one the fixture
    // has put in the tree.
    QTreeWidgetItem* Node(int kind, const std::string& id) {
        for (QTreeWidgetItemIterator it(form->TreeView()); *it; ++it)
            if (TMyTree::StateIndex(*it) == kind && TMyTree::NodeID(*it) == id) return *it;
        return nullptr;
    }
    TRTVContext_Map* PaneOf(const std::string& channelId) { return form->Panes().FindByChannelID(channelId); }

    std::unique_ptr<TForm_Map> form;
    std::vector<Sent> sent;
};

TEST_F(MapWindowTest, FirstShowingLoadsTheTopBranchMapInNinePanes) {
    // B1 is the branch whose parent is "-1", and its map is M1, the floor. The two icons are the
    // fixture's items for B2 and C1.
    EXPECT_EQ(form->Images().CurrentMap, floor);
    EXPECT_EQ(form->Images().IconCount(), 2);
    EXPECT_EQ(form->Panes().Count(), 9);
    EXPECT_EQ(form->Panes().ScreenCount, 9);
    EXPECT_TRUE(form->Image_Screen[3]->isChecked());
    EXPECT_EQ(form->RzPanel14->currentIndex(), TForm_Map::PTZPage);
    EXPECT_TRUE(form->Image_Tab[TForm_Map::PTZPage]->isChecked());
    EXPECT_EQ(form->RzComboBox_PreviewNode->count(), TMapPTZPanel::kPresetCount);
    // The page tabs' captions fit their narrow strip whole.
    for (QToolButton* tab : form->Image_Tab) {
        // With no flags set, the font metrics treat a newline in the caption as a line break, so
        // this measures the caption as it is drawn, over several lines if it has them.
        const QSize text = tab->fontMetrics().size(0, tab->text());
        EXPECT_LE(text.width(), tab->width()) << tab->accessibleName().toStdString();
        EXPECT_LE(text.height(), tab->height()) << tab->accessibleName().toStdString();
    }
}

TEST_F(MapWindowTest, ScreenModeButtonsAndTheFilledPane) {
    TRTVContextList_Map& panes = form->Panes();
    QRect before = panes.Items(0)->FramePanel->geometry();
    // The mode already on changes nothing.
    panes.Items(0)->FramePanel->move(7, 7);
    form->SetScreen(9);
    EXPECT_EQ(panes.Items(0)->FramePanel->pos(), QPoint(7, 7));
    form->SetScreen(9, true);
    EXPECT_EQ(panes.Items(0)->FramePanel->pos(), QPoint(7, 7));
    form->SetScreen(5, true);
    EXPECT_TRUE(panes.Is5H);
    EXPECT_TRUE(form->Image_Screen[1]->isChecked());
    EXPECT_FALSE(form->Image_Screen[3]->isChecked());
    // Mode 5 uses panes 0 to 4. The others are not hidden but collapsed to height 0, which is what
    // the tests look at to tell whether a pane is on show.
    EXPECT_EQ(panes.Items(5)->FramePanel->height(), 0);
    int w = form->RzPanel_RTV->width();
    // Written as w - w / 5 and not as w * 4 / 5, since the two differ when the width is no
    // multiple of 5: for 603 they give 483 and 482.
    EXPECT_EQ(panes.Items(0)->FramePanel->x(), w - w / 5);
    form->SetScreen(9);
    EXPECT_EQ(panes.Items(0)->FramePanel->geometry(), before);

    panes.Items(2)->Select();
    EXPECT_EQ(panes.SelectedIndex, 2);
    QRect docked = panes.Items(2)->FramePanel->geometry();
    panes.ToggleFullScreenPane();
    EXPECT_EQ(panes.Items(2)->FramePanel->geometry(), form->RzPanel_RTV->rect());
    panes.ToggleFullScreenPane();
    EXPECT_EQ(panes.Items(2)->FramePanel->geometry(), docked);
    // The pane is filled once more so that the change of mode has something to undo: SetScreen
    // must leave no pane maximized.
    panes.ToggleFullScreenPane();
    form->SetScreen(0);
    EXPECT_EQ(panes.MaximizeState, 0);
    EXPECT_TRUE(panes.Items(0)->Movable);
    // Out-of-range selections clear the highlight and keep the index.
    panes.Select(9);
    panes.Select(-1);
    EXPECT_EQ(panes.SelectedIndex, 2);
    EXPECT_FALSE(panes.Items(2)->Selected);
}

// For a 200 x 150 frame the video area under the title bar is 194 x 126 at (3, 21). Aspect mode 1
// keeps 4:3, so the width becomes 126 * 4 / 3 = 168, and the spare 26 pixels are split to give x =
// 3 + 13 = 16. Mode 0 fills the whole area.
TEST_F(MapWindowTest, PaneTitleBarAndAspect) {
    TRTVContext_Map& pane = *form->Panes().Items(0);
    pane.FramePanel->setGeometry(0, 0, 200, 150);
    pane.AspectMode = 1;
    pane.ApplyTag(true);
    EXPECT_EQ(pane.VideoPanel->geometry(), QRect(16, 21, 168, 126));
    pane.ApplyTag(false);
    EXPECT_EQ(pane.TagPanel->height(), 0);
    pane.AspectMode = 0;
    pane.ApplyTag(true);
    EXPECT_EQ(pane.VideoPanel->geometry(), QRect(3, 21, 194, 126));
}

TEST_F(MapWindowTest, ChannelIconPlaysNextToItselfInTheFloatingMode) {
    form->SetScreen(0);
    TMapImage* icon = form->Images().FindIcon(1, "C1");
    ASSERT_NE(icon, nullptr);
    form->Images().IconPress(icon, Qt::LeftButton, QPoint());
    TRTVContext_Map* pane = PaneOf("C1");
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(Count("RTV_Play"), 1);
    QRect r = icon->Image->geometry();
    // The place agrees with PlaceNear: 10 pixels to the right of the icon and level with its top,
    // at the floating size of 200 x 150.
    EXPECT_EQ(pane->FramePanel->geometry(), QRect(r.x() + r.width() + 10, r.y(), 200, 150));
    EXPECT_EQ(form->Panes().SelectedPane(), pane);
    // A second click on the playing channel is refused with a message.
    form->Images().IconPress(icon, Qt::LeftButton, QPoint());
    EXPECT_EQ(Count("RTV_Play"), 1);
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.back(), "此通道已在播放");
    // Idle panes stay collapsed in this mode; the title moves a pane inside the area only.
    form->SignalTick();
    // Any pane but the one playing will do, so index 1 is taken when the channel landed in pane 0.
    EXPECT_EQ(form->Panes().Items(pane->Index == 0 ? 1 : 0)->FramePanel->height(), 0);
    QPoint at = pane->FramePanel->pos();
    pane->TagPress(Qt::LeftButton, QPoint(0, 0));
    pane->TagMove(QPoint(5, 5));
    EXPECT_EQ(pane->FramePanel->pos(), at + QPoint(5, 5));
    // A move that would leave the area is refused as a whole. The y of 6 would have fitted, yet
    // the pane does not follow it.
    pane->TagMove(QPoint(5000, 6));
    EXPECT_EQ(pane->FramePanel->pos(), at + QPoint(5, 5));
    pane->TagRelease();
    // In the docked modes the click plays in the selected pane.
    form->Panes().StopAll();
    form->SetScreen(9);
    form->Panes().Select(4);
    form->Images().IconPress(icon, Qt::LeftButton, QPoint());
    EXPECT_EQ(PaneOf("C1"), form->Panes().Items(4));
}

TEST_F(MapWindowTest, AllPanesPlayingLeavesNoIdlePane) {
    form->SetScreen(0);
    // The panes are marked as playing by hand, with channel IDs that are not in the data. C1
    // itself is therefore not playing, and the click can only fail for want of an idle pane.
    for (int k = 0; k < 9; ++k) {
        TRTVContext_Map* pane = form->Panes().Items(k);
        pane->Play->Playing = true;
        pane->Play->ChannelID = "X" + std::to_string(k);
    }
    EXPECT_EQ(form->Panes().FindIdle(), nullptr);
    form->Images().IconPress(form->Images().FindIcon(1, "C1"), Qt::LeftButton, QPoint());
    EXPECT_EQ(Count("RTV_Play"), 0);
    // No stream was ever started for these panes, so the flags are taken back before TearDown
    // closes the window.
    for (int k = 0; k < 9; ++k) form->Panes().Items(k)->Play->Playing = false;
}

TEST_F(MapWindowTest, ATreeChannelPlayingInOnePaneIsRefusedByAnother) {
    form->Panes().Select(3);
    form->Navigator().ChannelDoubleClick(Node(TMyTree::ChannelNode, "C2"));
    EXPECT_EQ(PaneOf("C2"), form->Panes().Items(3));
    // Dropped on another pane, a playing channel is refused there too.
    form->Panes().Items(5)->DropChannel("C2");
    // The drop still selects pane 5 although its channel is refused. The count of 1 is the start
    // in pane 3.
    EXPECT_EQ(form->Panes().SelectedIndex, 5);
    EXPECT_EQ(Count("RTV_Play"), 1);
}

// The button of a double click on the tree, still held, drags nothing; the
// next press ends that.
TEST_F(MapWindowTest, AMoveHeldAfterADoubleClickOnTheTreeStartsNoDrag) {
    QWidget* viewport = form->findChild<QTreeWidget*>("RzTreeView_Remote")->viewport();
    // The two points are 35 pixels apart, well beyond Qt's usual drag distance, so the move is not
    // ignored merely for being short.
    const QPointF at(5, 5), away(40, 5);
    auto event = [&](QEvent::Type type, QPointF where, Qt::MouseButton button) {
        // The left button is down in each event's button state. The move passes NoButton as its
        // own button, since no button changes during a move.
        return QMouseEvent(type, where, viewport->mapToGlobal(where), button, Qt::LeftButton, Qt::NoModifier);
    };
    // The window's filter of the tree, as the viewport's events pass it.
    QObject* window = &*form;
    auto filter = [&](QEvent* e) { return window->eventFilter(viewport, e); };
    QMouseEvent held = event(QEvent::MouseMove, away, Qt::NoButton);
    QMouseEvent doubleClick = event(QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    QMouseEvent press = event(QEvent::MouseButtonPress, at, Qt::LeftButton);
    EXPECT_FALSE(filter(&held));
    filter(&doubleClick);
    EXPECT_TRUE(filter(&held));
    filter(&press);
    EXPECT_FALSE(filter(&held));
}

TEST_F(MapWindowTest, DraggingAPaneOntoAnotherSwapsThem) {
    TRTVContextList_Map& panes = form->Panes();
    TRTVContext_Map* a = panes.Items(1);
    TRTVContext_Map* b = panes.Items(6);
    QRect ra = a->FramePanel->geometry(), rb = b->FramePanel->geometry();
    // DropPane moves the selected pane onto the pane it is called on, so the selection decides
    // what is being dragged. After b->DropPane() pane a has index 6 and the place of b, and b has
    // index 1 and the place of a.
    a->Select();
    a->DropPane();  // onto itself
    EXPECT_EQ(a->FramePanel->geometry(), ra);
    b->DropPane();
    EXPECT_EQ(panes.Items(6), a);
    EXPECT_EQ(panes.Items(1), b);
    EXPECT_EQ(a->Index, 6);
    EXPECT_EQ(a->FramePanel->geometry(), rb);
    EXPECT_EQ(b->FramePanel->geometry(), ra);
}

// Leaving edit mode must send one request that holds the full set of icons, old and new. The
// handler counts the calls and keeps the objects of the last one; records in a pack are numbered
// from 1.
TEST_F(MapWindowTest, EditModeSendsTheIconsOnceOnLeaving) {
    int relates = 0;
    std::vector<std::string> objects;
    service.On("TMap.RelateDit", [&](Lib::TZorvikPack& request, Lib::TZorvikPack&) {
        ++relates;
        objects.clear();
        for (int rec = 1; rec <= request.RecordCount(); ++rec)
            objects.push_back(request.FieldByName(rec, "ObjectID").AsString());
        return 1;
    });
    form->RzBmpButton_Edit->click();
    EXPECT_TRUE(form->EditMode());
    EXPECT_TRUE(form->RzBmpButton_Big->isHidden());
    EXPECT_TRUE(form->Image_Screen[0]->isHidden());
    EXPECT_FALSE(form->RzBmpButton_AddMap->isHidden());
    EXPECT_EQ(form->RzBmpButton_Edit->text(), QString::fromUtf8("退出编辑"));
    for (int k = 0; k < 9; ++k) EXPECT_EQ(form->Panes().Items(k)->FramePanel->height(), 0);
    // Icons come from the tree (drop) and from the map menu's dialogs.
    form->Images().Drop(TMyTree::BranchNode, "B3", QPoint(30, 30));
    // The menu path has no mouse position of its own here, so the point for the new icon is set by
    // hand before AddChannelIcon uses it.
    form->Images().DropPoint = QPoint(70, 80);
    // Stands in for the user at a modal dialog: it shows the dialog, picks C2 by its ID, presses
    // OK and reports whether it was accepted. The cast is unchecked, so this callback fits only
    // commands that open a TForm_Map_ObjectDialog.
    form->RunDialog = [](QDialog& dialog) {
        auto& choose = static_cast<TForm_Map_ObjectDialog&>(dialog);
        choose.show();
        choose.RzComboBox_Branch->setCurrentIndex(choose.RzComboBox_Branch->findData("C2"));
        ClickOK(choose);
        return choose.result() == QDialog::Accepted;
    };
    form->Editor().AddChannelIcon();
    EXPECT_NE(form->Images().FindIcon(1, "C2"), nullptr);
    // A resize keeps the unsaved icons on their picture points.
    form->resize(900, 640);
    QApplication::processEvents();
    TMapImage* added = form->Images().FindIcon(0, "B3");
    ASSERT_NE(added, nullptr);
    // An icon's position is the picture's own position plus the icon's point on it. After the
    // resize the picture may lie elsewhere, so the expected value is worked out from where it is
    // now.
    EXPECT_EQ(added->Image->pos(), form->Image_Map->pos() + QPoint(30, 30));
    EXPECT_EQ(form->Images().FindIcon(1, "C2")->Image->pos(), form->Image_Map->pos() + QPoint(70, 80));
    form->RzBmpButton_Edit->click();
    EXPECT_EQ(relates, 1);
    // The order is the fixture's two icons first, then the new ones as they were added.
    EXPECT_EQ(objects, (std::vector<std::string>{"B2", "C1", "B3", "C2"}));
    EXPECT_FALSE(form->RzBmpButton_Big->isHidden());
    EXPECT_EQ(form->Panes().Items(0)->FramePanel->height(), form->RzPanel_RTV->height() / 5);
}

TEST_F(MapWindowTest, MapMenuFollowsTheMapShown) {
    // The menu brings its items up to date on aboutToShow. Emitting the signal does this without
    // opening the menu, which would wait for input.
    emit form->MapMenu()->aboutToShow();
    EXPECT_TRUE(form->MenuItem("Menu_DelMap")->isEnabled());
    form->Images().ClearMap();
    emit form->MapMenu()->aboutToShow();
    EXPECT_FALSE(form->MenuItem("Menu_DelMap")->isEnabled());
}

TEST_F(MapWindowTest, PaneMenuItemsReachTheSelectedPane) {
    form->Panes().Select(0);
    form->Navigator().ChannelDoubleClick(Node(TMyTree::ChannelNode, "C1"));
    emit form->PaneMenu()->aboutToShow();
    EXPECT_TRUE(form->MenuItem("Menu_Picture")->isEnabled());
    // The caption names the stream that a click would switch to. It offers the sub stream while
    // the main one is on, and triggering it sets CodeType to 1.
    EXPECT_EQ(form->MenuItem("Menu_ChangeCodeType")->text(), QString::fromUtf8("切换到子码流"));
    form->MenuItem("Menu_ChangeCodeType")->trigger();
    EXPECT_EQ(form->Panes().Items(0)->Play->CodeType, 1);
    // The recorder never reports a stream as open, so the test sets the flag itself before it asks
    // for a picture.
    form->Panes().Items(0)->Play->Connected = true;
    form->MenuItem("Menu_Picture")->trigger();
    EXPECT_EQ(Count("RTV_Picture"), 1);
    form->MenuItem("Menu_TagAll")->trigger();
    // Pane 3 is not the selected one, so this shows that the command reaches beyond the selection.
    EXPECT_FALSE(form->Panes().Items(3)->ShowTag);
    form->MenuItem("Menu_Close")->trigger();
    EXPECT_FALSE(form->Panes().Items(0)->Play->Playing);
}

TEST_F(MapWindowTest, ControlPanelCollapsesAndItsTabsChooseThePage) {
    // Twice collapsed, the control panel is back at its height.
    form->ToggleControlPanel();
    EXPECT_EQ(form->RzPanel8->height() <= TForm_Map::kStripHeight + 1, true);
    form->ToggleControlPanel();
    EXPECT_EQ(form->RzPanel8->maximumHeight(), TForm_Map::kControlHeight);
    form->Image_Tab[TForm_Map::PicturePage]->click();
    EXPECT_EQ(form->RzPanel14->currentIndex(), TForm_Map::PicturePage);
}

TEST_F(MapWindowTest, AlarmChannelGoesToItsMapInTheFirstIdlePane) {
    form->Navigator().BranchPress(Node(TMyTree::BranchNode, "B2"));
    ASSERT_EQ(form->Images().CurrentMap, room);
    // The alarm thread gets a copy of the channel, not the entry in the shared list.
    TRemoteChannel channel = *info->RemoteChannelList.FindByID("C1");
    bool played = false;
    // The call runs on a second thread, as an alarm would, while this thread keeps the window
    // going in WaitFor. Joining before the channel is seen in a pane would block the window's own
    // thread.
    std::thread alarm([&] { played = TForm_Map::PlayAlarmChannel(*info, channel); });
    WaitFor([&] { return PaneOf("C1") != nullptr; });
    alarm.join();
    EXPECT_TRUE(played);
    EXPECT_EQ(form->Images().CurrentMap, floor);
    EXPECT_EQ(PaneOf("C1"), form->Panes().Items(0));
    // Another module shown: nothing plays, and the actor goes on.
    info->CurrentModule = 1;
    channel = *info->RemoteChannelList.FindByID("C2");
    EXPECT_TRUE(TForm_Map::PlayAlarmChannel(*info, channel));
    EXPECT_EQ(PaneOf("C2"), nullptr);
}

TEST_F(MapWindowTest, ControlReportsMarkMapPanesConnectedOrStopThem) {
    form->Panes().Select(0);
    form->Navigator().ChannelDoubleClick(Node(TMyTree::ChannelNode, "C1"));
    form->Panes().Select(1);
    form->Navigator().ChannelDoubleClick(Node(TMyTree::ChannelNode, "C2"));
    // One report can cover several panes. Each record names its pane by window handle in PlayWnd,
    // and iRet is 1 for an open stream and 0 for a failed one.
    Lib::TZorvikPack report;
    report.SetFunNo("RTV_Play");
    report.SetFieldValue(1, "PlayWnd", std::to_string(form->Panes().Items(0)->VideoWindow()));
    report.SetFieldValue(1, "iRet", "1");
    report.SetFieldValue(2, "PlayWnd", std::to_string(form->Panes().Items(1)->VideoWindow()));
    report.SetFieldValue(2, "iRet", "0");
    form->Panes().HandlePlayReport(report);
    EXPECT_TRUE(form->Panes().Items(0)->Play->Connected);
    // The failed pane need not have stopped when HandlePlayReport returns, so the test waits. The
    // check after it decides the outcome if the wait runs out.
    WaitFor([&] { return !form->Panes().Items(1)->Play->Playing; });
    EXPECT_FALSE(form->Panes().Items(1)->Play->Playing);
    // A stream reported open before its start returned still connects its pane.
    TRTVPlay::SetCallFunction([this](const std::string&, const std::string& cmd, const std::string& text) {
        sent.push_back({cmd, text});
        // form is already null while reset() destroys the window in TearDown, and commands may
        // still arrive then. The check keeps them from reaching for the panes through it.
        if (!form || cmd != "RTV_Play") return 1;
        Lib::TZorvikPack command, early;
        command.LoadFromText(text);
        early.SetFunNo("RTV_Play");
        early.SetFieldValue(1, "PlayWnd", command.FieldByName(1, "PlayWnd").AsString());
        early.SetFieldValue(1, "iRet", "1");
        // The report is handled inside the start command, before PlayChannel has its return value.
        // The start must therefore not reset Connected once the command has returned.
        form->Panes().HandlePlayReport(early);
        return 1;
    });
    form->Panes().Select(2);
    form->Navigator().ChannelDoubleClick(Node(TMyTree::ChannelNode, "C2"));
    EXPECT_TRUE(form->Panes().Items(2)->Play->Connected);
}

// ---- dialogs ----------------------------------------------------------------

class MapDialogTest : public MapWindowTest {};

// Only the first missing field is reported. With both empty the message is about the picture, and
// once a file name is set it is about the branch. The three entries are the fixture's branches.
TEST_F(MapDialogTest, AddMapChecksItsFieldsInOrder) {
    TForm_Map_AddMap dialog(*info);
    dialog.Notify = [this](const std::string& text, int) { notes.push_back(text); };
    ClickOK(dialog);
    EXPECT_EQ(notes.back(), "地图内容不能为空");
    dialog.RzEdit_FileName->setText("/tmp/x.bmp");
    ClickOK(dialog);
    EXPECT_EQ(notes.back(), "请选择一个分支");
    EXPECT_EQ(dialog.RzComboBox_Branch->count(), 3);
}

TEST_F(MapDialogTest, AFailedUploadKeepsTheBranchsMap) {
    std::string picture = home.Path() + "new.bmp";
    QImage(50, 40, QImage::Format_RGB32).save(QString::fromStdString(picture));
    // A result of 0 is the service's refusal. The dialog must then stay open, send no removal and
    // leave M1 as the map of B1.
    service.On("TMap.UploadDitMap", [](Lib::TZorvikPack&, Lib::TZorvikPack&) { return 0; });
    TForm_Map_AddMap dialog(*info);
    dialog.Notify = [this](const std::string& text, int) { notes.push_back(text); };
    dialog.RzEdit_FileName->setText(QString::fromStdString(picture));
    dialog.RzComboBox_Branch->setCurrentIndex(dialog.RzComboBox_Branch->findData("B1"));
    ClickOK(dialog);
    EXPECT_EQ(notes.back(), "新增地图失败");
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(service.Requests("TMap.RemoveDitMap").empty());
    EXPECT_EQ(info->MapInfoList.FindByBranch("B1"), floor);

    // A successful one relates the new map first, then removes the old.
    service.On("TMap.UploadDitMap", [](Lib::TZorvikPack&, Lib::TZorvikPack& answer) {
        answer.SetFieldValue(1, "MapID", "M7");
        answer.SetFieldValue(1, "MapFilePath", "/srv/Map/M7.bmp");
        return 1;
    });
    // The same dialog is used again with its fields as they were, so only the service's answer
    // differs between the two attempts.
    ClickOK(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_NE(dialog.MapInfo, nullptr);
    EXPECT_EQ(dialog.MapInfo->MapID, "M7");
    EXPECT_EQ(service.Requests("TMap.RemoveDitMap").size(), 1u);
    EXPECT_EQ(info->MapInfoList.FindByBranch("B1"), dialog.MapInfo);
    EXPECT_TRUE(std::filesystem::exists(home.Path() + "Map/M7.bmp"));
}

TEST_F(MapDialogTest, ObjectDialogsLeaveOutTheMapsBranchLockedChannelsAndTakenObjects) {
    TForm_Map_ObjectDialog branches(*info, form->Images(), TForm_Map_ObjectDialog::NewBranch);
    branches.MapInfo = floor;
    branches.Notify = [this](const std::string& text, int) { notes.push_back(text); };
    branches.show();
    EXPECT_EQ(branches.RzEdit_Branch->text(), QString::fromUtf8("总部"));
    EXPECT_EQ(branches.RzComboBox_Branch->findData("B1"), -1);
    ClickOK(branches);
    EXPECT_EQ(notes.back(), "请关联一个分支");
    // B2 already has an icon on this map. It is still in the list, and the refusal comes only when
    // OK is pressed.
    branches.RzComboBox_Branch->setCurrentIndex(branches.RzComboBox_Branch->findData("B2"));
    ClickOK(branches);
    EXPECT_EQ(notes.back(), "此分支已被关联，请关联另一个分支");

    // The dialog writes through this reference into the icon's own item, so the icon must stay on
    // the map while the dialog is in use.
    TMapInfoItem& item = form->Images().FindIcon(1, "C1")->Item;
    TForm_Map_ObjectDialog relate(*info, form->Images(), TForm_Map_ObjectDialog::RelateChannel);
    relate.MapItem = &item;
    relate.Notify = branches.Notify;
    relate.show();
    EXPECT_EQ(relate.RzComboBox_Branch->count(), 2);  // the locked channel is not offered
    // The channel the icon stands for now is preselected, so pressing OK without a change asks for
    // C1 again and is refused like any taken object.
    EXPECT_EQ(relate.RzComboBox_Branch->currentData().toString(), "C1");
    EXPECT_EQ(relate.RzComboBox_Branch->itemText(1), QString::fromUtf8("通道2(录像机)"));
    ClickOK(relate);  // its own channel has the icon already
    EXPECT_EQ(notes.back(), "此通道已被关联，请关联另一个通道");
    relate.RzComboBox_Branch->setCurrentIndex(1);
    ClickOK(relate);
    EXPECT_EQ(relate.result(), QDialog::Accepted);
    EXPECT_EQ(item.ObjectID, "C2");
}

}  // namespace
