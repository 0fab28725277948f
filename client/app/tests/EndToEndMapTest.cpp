// The map module as an operator meets it: map pictures added through the
// dialog go up to the real service in segments, icons placed in edit mode
// are stored with it, and outside edit mode the icons play channels in the
// panes over the map (the simulated device's journal shows it) and open
// other branches' maps.

#include "client/app/tests/EndToEndSupport.h"
#include "client/map/Unit_Form_Map.h"
#include "client/map/Unit_Handler_Context_Map.h"
#include "client/model/Unit_Resource_AlarmTask.h"
#include "client/model/Unit_Resource_MapInfo.h"
#include "client/widgets/Unit_Handler_MyTree.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <random>

namespace {

using namespace Client;
using namespace ClientEndToEnd;

class MapEndToEnd : public EndToEnd {
protected:
    void SetUp() override {
        EndToEnd::SetUp();
        host_ = AddRecorder("仓库录像机", 2);
        channels_ = Channels(host_);
        ASSERT_EQ(channels_.size(), 2u);
        Zorvik::CPack branches = Request("TBranch.Retrieve", {{"BranchID", "-1"}});
        std::string root;
        for (int rec = 1; rec <= branches.GetRecordCount(); ++rec)
            if (branches.GetFieldValue("ParentID", rec) == "-1") root = branches.GetFieldValue("BranchID", rec);
        for (const char* name : {"东区", "西区"}) {
            Zorvik::CPack added = Request(
                "TBranch.Add", {{"BranchName", name}, {"ParentID", root}, {"Comment", ""}, {"IdentifyCode", ""}});
            ASSERT_EQ(added.GetErrNo(), "1") << added.GetErrMsg();
            branchIds_.push_back(added.GetFieldValue("BranchID", 1));
        }
    }

    TForm_Map* Map() { return static_cast<TForm_Map*>(Module(TMainLogic::Map)); }

    // The map module, answering the help it offers while no map exists.
    void OpenMap() {
        if (Info().MapInfoList.Count() == 0)
            OnModal("TForm_MapHelp", [](QWidget* help) { Click(help, "RzBmpButton_OK"); });
        Click(Main(), "Image_Map");
        ASSERT_TRUE(IsForm(Map(), "TForm_Map"));
        ASSERT_TRUE(WaitFor([&] { return Map()->Shown; }));
    }

    void SetEditMode(bool on) {
        if (Map()->EditMode() != on) Click(Map(), "RzBmpButton_Edit");
        ASSERT_EQ(Map()->EditMode(), on);
    }

    // A noisy picture (it does not compress) of more than 512 KiB.
    std::string Picture(const std::string& name, int seed) {
        QImage image(420, 420, QImage::Format_RGB32);
        std::mt19937 random(seed);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, random() | 0xFF000000u);
        std::string path = Home() + "/" + name;
        image.save(QString::fromStdString(path), "BMP");
        return path;
    }

    // 添加地图 in edit mode; false when the dialog refused (it is then cancelled).
    bool AddMapThroughDialog(const std::string& file, const char* branch) {
        bool accepted = true;
        OnModal("TForm_Map_AddMap", [&](QWidget* dialog) {
            Type(dialog, "RzEdit_FileName", file);
            auto* branches = Find<QComboBox>(dialog, "RzComboBox_Branch");
            branches->setCurrentIndex(branches->findText(QString::fromUtf8(branch)));
            Click(dialog, "RzBmpButton_OK");
            if (dialog->isVisible()) {
                accepted = false;
                qobject_cast<QDialog*>(dialog)->reject();
            }
        });
        Click(Map(), "RzBmpButton_AddMap");
        return accepted;
    }

    // A right click at point on the picture, then 添加通道 or 添加热区 with
    // the entry entry of the dialog; the messages the dialog showed.
    bool AddIcon(const char* menuItem, const char* dialogName, const QString& entry, QPoint point) {
        Mouse(Map()->Images().Picture(), QEvent::MouseButtonPress, point, Qt::RightButton);
        Mouse(Map()->Images().Picture(), QEvent::MouseButtonRelease, point, Qt::RightButton);
        Map()->MapMenu()->hide();
        bool accepted = true;
        OnModal(dialogName, [&](QWidget* dialog) {
            auto* objects = Find<QComboBox>(dialog, "RzComboBox_Branch");
            objects->setCurrentIndex(objects->findText(entry));
            Click(dialog, "RzBmpButton_OK");
            if (dialog->isVisible()) {
                accepted = false;
                qobject_cast<QDialog*>(dialog)->reject();
            }
        });
        emit Map()->MapMenu()->aboutToShow();
        Map()->MapMenu()->findChild<QAction*>(menuItem)->trigger();
        return accepted;
    }

    // The points the service holds for a map: "kind:object@x,y".
    std::vector<std::string> Points(const std::string& mapId) {
        Zorvik::CPack points = Request("TMap.RetrieveDit", {{"MapID", mapId}});
        std::vector<std::string> found;
        for (int rec = 1; rec <= points.GetRecordCount(); ++rec)
            if (points.GetFieldValue("MapID", rec) == mapId)
                found.push_back(points.GetFieldValue("ObjectKind", rec) + ":" + points.GetFieldValue("ObjectID", rec) +
                                "@" + points.GetFieldValue("X", rec) + "," + points.GetFieldValue("Y", rec));
        std::sort(found.begin(), found.end());
        return found;
    }

    // The map the service relates to a branch.
    std::string MapOfBranch(const std::string& branchId) {
        Zorvik::CPack branches = Request("TMap.RetrieveBranch", {{"BranchID", "-1"}});
        for (int rec = 1; rec <= branches.GetRecordCount(); ++rec)
            if (branches.GetFieldValue("BranchID", rec) == branchId) return branches.GetFieldValue("MapID", rec);
        return "";
    }

    TMapImage* IconOf(int kind, const std::string& id) { return Map()->Images().FindIcon(kind, id); }

    // Waits until the device plays the channel into the pane's video window.
    bool Played(const TRTVContext_Map* pane, const std::string& channel) {
        return SimSent("RTV_Play", {Window(pane), "ChannelID=" + channel});
    }
    static std::string Window(const TRTVContext_Map* pane) { return "PlayWnd=" + std::to_string(pane->VideoWindow()); }

    std::string host_;
    std::vector<std::string> channels_;
    std::vector<std::string> branchIds_;
};

TEST_F(MapEndToEnd, AMapGoesUpInSegmentsThroughTheDialogAndAFailedReplacementKeepsIt) {
    StartClient();
    OpenMap();
    SetEditMode(true);
    const std::string first = Picture("first.bmp", 1);
    ASSERT_GT(std::filesystem::file_size(first), 512u * 1024);
    ASSERT_TRUE(AddMapThroughDialog(first, "东区"));
    TMapInfo* map = Info().MapInfoList.FindByBranch(branchIds_[0]);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(Map()->Images().CurrentMap, map);
    EXPECT_EQ(TMapInfoList::SegmentCount(int64_t(std::filesystem::file_size(first))), 3);
    EXPECT_EQ(MapOfBranch(branchIds_[0]), map->MapID);
    // Byte for byte in the service's map folder and in the client's.
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::path(map->MapFilePath).parent_path(),
                                            std::filesystem::path(service_.Home()) / "Map"));
    EXPECT_EQ(ReadFile(map->MapFilePath), ReadFile(first));
    EXPECT_EQ(ReadFile(Info().MapInfoList.LocalFile(map->MapFilePath)), ReadFile(first));

    // While the service cannot store pictures the branch keeps its map.
    const std::string folder = service_.Home() + "/Map";
    std::filesystem::rename(folder, folder + ".away");
    std::ofstream(folder).put('x');
    bool replaced = AddMapThroughDialog(Picture("second.bmp", 2), "东区");
    EXPECT_TRUE(PoppedUp(QString::fromUtf8("新增地图失败")));
    std::filesystem::remove(folder);
    std::filesystem::rename(folder + ".away", folder);
    EXPECT_FALSE(replaced);
    EXPECT_EQ(MapOfBranch(branchIds_[0]), map->MapID);
    EXPECT_EQ(Info().MapInfoList.FindByBranch(branchIds_[0]), map);
    EXPECT_TRUE(std::filesystem::exists(map->MapFilePath));
    Zorvik::CPack maps = Request("TMap.RetrieveDitMap", {});
    EXPECT_EQ(maps.GetRecordCount(), 1);
}

TEST_F(MapEndToEnd, EditModePlacesChannelAndBranchIconsThatLeavingItStores) {
    StartClient();
    OpenMap();
    SetEditMode(true);
    ASSERT_TRUE(AddMapThroughDialog(Picture("plan.bmp", 3), "东区"));
    TMapInfo* map = Map()->Images().CurrentMap;
    ASSERT_NE(map, nullptr);
    const QString channel = QString::fromUtf8("通道1(仓库录像机)");
    ASSERT_TRUE(AddIcon("Menu_AddChannel", "TForm_Map_AddChannelEx", channel, QPoint(100, 120)));
    ASSERT_TRUE(AddIcon("Menu_AddBranch", "TForm_Map_AddBranchEx", QString::fromUtf8("西区"), QPoint(300, 200)));
    EXPECT_NE(IconOf(1, channels_[0]), nullptr);
    EXPECT_NE(IconOf(0, branchIds_[1]), nullptr);
    // A second icon of one object is refused, by the dialog and by a drop.
    EXPECT_FALSE(AddIcon("Menu_AddChannel", "TForm_Map_AddChannelEx", channel, QPoint(50, 50)));
    EXPECT_TRUE(PoppedUp(QString::fromUtf8("此通道已被关联，请关联另一个通道")));
    Map()->Images().Drop(TMyTree::BranchNode, branchIds_[1], QPoint(20, 20));
    EXPECT_TRUE(PoppedUp(QString::fromUtf8("地图上已有此节点")));
    EXPECT_EQ(Map()->Images().IconCount(), 2);
    Shoot(Main(), "map-edit-mode");
    EXPECT_TRUE(Points(map->MapID).empty());

    SetEditMode(false);
    std::vector<std::string> stored = Points(map->MapID);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0], "0:" + branchIds_[1] + "@300,200");
    EXPECT_EQ(stored[1], "1:" + channels_[0] + "@100,120");

    // Deleted through the icon menu; leaving edit mode empties the map.
    SetEditMode(true);
    while (Map()->Images().IconCount() > 0) {
        QLabel* icon = Map()->Images().Icon(0)->Image;
        Mouse(icon, QEvent::MouseButtonPress, QPoint(2, 2), Qt::RightButton);
        Mouse(icon, QEvent::MouseButtonRelease, QPoint(2, 2), Qt::RightButton);
        Map()->findChild<QMenu*>("PopupMenu_MapImage")->hide();
        Map()->MenuItem("Menu_DelMapImage")->trigger();
    }
    SetEditMode(false);
    EXPECT_TRUE(Points(map->MapID).empty());
}

TEST_F(MapEndToEnd, AChannelIconPlaysNextToItselfAndABranchIconOpensThatBranchsMap) {
    StartClient();
    OpenMap();
    SetEditMode(true);
    ASSERT_TRUE(AddMapThroughDialog(Picture("west.bmp", 4), "西区"));
    TMapInfo* west = Map()->Images().CurrentMap;
    ASSERT_TRUE(AddMapThroughDialog(Picture("east.bmp", 5), "东区"));
    TMapInfo* east = Map()->Images().CurrentMap;
    ASSERT_TRUE(
        AddIcon("Menu_AddChannel", "TForm_Map_AddChannelEx", QString::fromUtf8("通道1(仓库录像机)"), QPoint(60, 60)));
    ASSERT_TRUE(AddIcon("Menu_AddBranch", "TForm_Map_AddBranchEx", QString::fromUtf8("西区"), QPoint(300, 300)));
    SetEditMode(false);

    // Floating panes: the first idle one plays beside the icon.
    Click(Map(), "Image_Screen0");
    TMapImage* icon = IconOf(1, channels_[0]);
    ASSERT_NE(icon, nullptr);
    Mouse(icon->Image, QEvent::MouseButtonPress, QPoint(2, 2));
    Mouse(icon->Image, QEvent::MouseButtonRelease, QPoint(2, 2));
    TRTVContext_Map* pane = Map()->Panes().FindByChannelID(channels_[0]);
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(Played(pane, channels_[0])) << SimLog();
    QRect place = icon->Image->geometry();
    QPoint at = Map()->Panes().PlaceNearIcon(place.x(), place.y(), place.width(), place.height()).value();
    EXPECT_EQ(at, QPoint(place.x() + place.width() + 10, place.y()));
    EXPECT_TRUE(WaitFor([&] { return pane->FramePanel->geometry() == QRect(at, QSize(200, 150)); }))
        << pane->FramePanel->geometry().x() << "," << pane->FramePanel->geometry().y();
    Shoot(Main(), "map-view");
    Mouse(icon->Image, QEvent::MouseButtonPress, QPoint(2, 2));
    EXPECT_TRUE(PoppedUp(QString::fromUtf8("此通道已在播放")));

    // Nine docked panes: a tree double click plays in the selected pane.
    Click(Map(), "Image_Screen9");
    QTreeWidgetItem* second = FindNode(Map()->TreeView(), QString::fromUtf8("通道2"));
    ASSERT_NE(second, nullptr);
    Map()->TreeView()->scrollToItem(second);
    Mouse(Map()->TreeView()->viewport(), QEvent::MouseButtonDblClick,
          Map()->TreeView()->visualItemRect(second).center());
    TRTVContext_Map* docked = Map()->Panes().FindByChannelID(channels_[1]);
    ASSERT_NE(docked, nullptr);
    EXPECT_TRUE(Played(docked, channels_[1]));
    Shoot(Main(), "map-panes");

    // The branch icon opens the other branch's map.
    EXPECT_EQ(Map()->Images().CurrentMap, east);
    TMapImage* branch = IconOf(0, branchIds_[1]);
    ASSERT_NE(branch, nullptr);
    // The new map's icons replace the pressed one.
    QPointer<QLabel> pressed = branch->Image;
    Mouse(pressed, QEvent::MouseButtonPress, QPoint(2, 2));
    if (pressed) Mouse(pressed, QEvent::MouseButtonRelease, QPoint(2, 2));
    EXPECT_EQ(Map()->Images().CurrentMap, west);
}

// Zoomed in, the map's icons pass under the docked panes: a pane's title
// strip stays whole over an icon that reaches it.
TEST_F(MapEndToEnd, ZoomedIconsStayUnderThePanesTitleStrips) {
    StartClient();
    OpenMap();
    QWidget* area = Find(Map(), "RzPanel_RTV");
    ASSERT_NE(area, nullptr);
    // The top right docked pane of the nine, and where its title strip lies.
    TRTVContext_Map* pane = nullptr;
    for (int i = 0; i < 9; ++i) {
        TRTVContext_Map* p = Map()->Panes().Items(i);
        if (!pane || p->FramePanel->y() < pane->FramePanel->y() ||
            (p->FramePanel->y() == pane->FramePanel->y() && p->FramePanel->x() > pane->FramePanel->x()))
            pane = p;
    }
    auto stripNow = [&] { return QRect(pane->TagPanel->mapTo(area, QPoint(0, 0)), pane->TagPanel->size()); };
    QRect strip = stripNow();
    ASSERT_FALSE(strip.isEmpty());
    // Two steps of zoom make the picture 2.25 times as large, from the area's corner.
    constexpr double kZoom = 1.5 * 1.5;
    // The icon's left half before the pane, its right half under the strip.
    const QPoint onStrip(int((strip.left() - 12) / kZoom), int(strip.top() / kZoom));
    SetEditMode(true);
    ASSERT_TRUE(AddMapThroughDialog(Picture("zoom.bmp", 8), "东区"));
    ASSERT_TRUE(AddIcon("Menu_AddChannel", "TForm_Map_AddChannelEx", QString::fromUtf8("通道1(仓库录像机)"), onStrip));
    SetEditMode(false);
    for (int i = 0; i < 2; ++i) Click(Map(), "RzBmpButton_Big");
    ASSERT_DOUBLE_EQ(Map()->Images().Zoom, kZoom);
    TMapImage* icon = IconOf(1, channels_[0]);
    ASSERT_NE(icon, nullptr);
    // Where the strip lies now, should the panes have been laid out again
    // meanwhile on a busy machine.
    QCoreApplication::processEvents();
    strip = stripNow();
    ASSERT_TRUE(icon->Image->geometry().intersects(strip)) << "the icon never reached the strip";
    Shoot(Main(), "map-zoomed");
    const QRect over = icon->Image->geometry().intersected(strip);
    for (QPoint at : {over.topLeft(), over.center(), over.bottomRight()}) {
        QWidget* top = area->childAt(at);
        EXPECT_TRUE(top && (top == pane->FramePanel || pane->FramePanel->isAncestorOf(top)))
            << "at " << at.x() << "," << at.y() << ": " << (top ? top->objectName().toStdString() : "nothing");
    }
}

TEST_F(MapEndToEnd, ADeviceAlarmOnAMappedChannelSwitchesToItsMapAndPlaysInTheFirstIdlePane) {
    UseSimSettings("[Alarm]\nInterval=1\n");
    StartClient();
    OpenMap();
    SetEditMode(true);
    ASSERT_TRUE(AddMapThroughDialog(Picture("east.bmp", 6), "东区"));
    TMapInfo* east = Map()->Images().CurrentMap;
    ASSERT_TRUE(
        AddIcon("Menu_AddChannel", "TForm_Map_AddChannelEx", QString::fromUtf8("通道1(仓库录像机)"), QPoint(80, 90)));
    // The other branch's map is the one shown when the alarm comes.
    ASSERT_TRUE(AddMapThroughDialog(Picture("west.bmp", 7), "西区"));
    TMapInfo* west = Map()->Images().CurrentMap;
    // The icon of the map left for another is kept.
    EXPECT_EQ(Points(east->MapID), std::vector<std::string>{"1:" + channels_[0] + "@80,90"});
    SetEditMode(false);
    ASSERT_EQ(Map()->Panes().ScreenCount, 9);
    ASSERT_EQ(Map()->Panes().FindIdle(), Map()->Panes().Items(0));
    // The selected pane is not the one the alarm takes.
    Map()->Panes().Select(3);
    Click(Main(), "Image_RealPlay");
    ASSERT_EQ(Main()->CurrentModule(), TMainLogic::RealPlay);

    // The device raises motion alarms on channel 1 every other second; the
    // channel's task (all day) asks for its video on the map.
    TAlarmTask task;
    task.ObjectKind = 1;
    task.ObjectID = channels_[0];
    task.AlarmKind = "1";
    task.Time_Monday = task.Time_Tuesday = task.Time_Wednesday = task.Time_Thursday = task.Time_Friday =
        task.Time_Saturday = task.Time_Sunday = "2";
    task.IsRealplay = true;
    task.RealplayModel = 1;
    ASSERT_EQ(Info().AlarmTaskList.UpdateItems(task), 1);

    TRTVContext_Map* pane = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (pane = Map()->Panes().FindByChannelID(channels_[0])) != nullptr; }, 20000))
        << SimLog();
    EXPECT_EQ(Main()->CurrentModule(), TMainLogic::Map);
    EXPECT_EQ(Map()->Images().CurrentMap, east);
    EXPECT_NE(Map()->Images().CurrentMap, west);
    EXPECT_EQ(pane, Map()->Panes().Items(0));
    EXPECT_EQ(Map()->Panes().SelectedIndex, 3);
    EXPECT_TRUE(Played(pane, channels_[0])) << SimLog();
    EXPECT_NE(SimLog().find("Alarm " + host_ + " 1 1 delivered"), std::string::npos);
    // The pane keeps its place in the layout; the icon keeps its picture.
    const QWidget* area = Map()->Panes().MapArea;
    EXPECT_EQ(pane->FramePanel->geometry(),
              TRTVContextList_Map::ScreenRects(9, false, area->width(), area->height())[0]);
    TMapImage* icon = IconOf(1, channels_[0]);
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->Image->pixmap().isNull());
    EXPECT_TRUE(WaitFor([&] { return bool(pane->Play->Connected); }));
    Shoot(Main(), "map-alarm");

    // Later alarms of the channel open no second pane.
    const size_t plays = SimCalls("RTV_Play").size();
    ASSERT_TRUE(WaitFor(
        [&] {
            std::string log = SimLog();
            size_t delivered = 0;
            for (size_t at = 0; (at = log.find("Alarm " + host_ + " 1 1 delivered", at)) != std::string::npos; ++at)
                ++delivered;
            return delivered >= 3;
        },
        20000));
    EXPECT_EQ(SimCalls("RTV_Play").size(), plays);
    EXPECT_EQ(Map()->Panes().FindIdle(), Map()->Panes().Items(1));
}

TEST_F(MapEndToEnd, ThePaneMenuTheControlPanelAndTheKeysSteerTheSelectedPane) {
    StartClient();
    OpenMap();
    QTreeWidgetItem* node = FindNode(Map()->TreeView(), QString::fromUtf8("通道1"));
    ASSERT_NE(node, nullptr);
    Map()->TreeView()->scrollToItem(node);
    Mouse(Map()->TreeView()->viewport(), QEvent::MouseButtonDblClick, Map()->TreeView()->visualItemRect(node).center());
    TRTVContext_Map* pane = Map()->Panes().Items(0);
    ASSERT_TRUE(Played(pane, channels_[0])) << SimLog();
    // Commands go to a stream the device reported open.
    auto connected = [&] { return WaitFor([&] { return bool(pane->Play->Connected); }); };
    ASSERT_TRUE(connected());
    const std::string window = Window(pane);
    auto item = [&](const char* name) { return Map()->MenuItem(name); };
    auto select = [](TRTVContext_Map* target) {
        Mouse(target->VideoPanel, QEvent::MouseButtonPress, QPoint(5, 5));
        Mouse(target->VideoPanel, QEvent::MouseButtonRelease, QPoint(5, 5));
    };

    // Over an idle pane the menu offers only what needs no video.
    select(Map()->Panes().Items(1));
    emit Map()->PaneMenu()->aboutToShow();
    for (const char* name : {"Menu_CloseAll", "Menu_Tag", "Menu_TagAll"}) EXPECT_TRUE(item(name)->isEnabled()) << name;
    for (const char* name : {"Menu_Picture", "Menu_RecordToLocal", "Menu_ChangeCodeType", "Menu_Close"})
        EXPECT_FALSE(item(name)->isEnabled()) << name;

    select(pane);
    emit Map()->PaneMenu()->aboutToShow();
    EXPECT_TRUE(item("Menu_Picture")->isEnabled());
    EXPECT_FALSE(item("Menu_RecordToVOD")->isEnabled());  // no recording server
    item("Menu_Picture")->trigger();
    EXPECT_TRUE(SimSent("RTV_Picture", {window}));
    item("Menu_ChangeCodeType")->trigger();
    EXPECT_TRUE(SimSent("RTV_Play", {window, "CodeType=1"}));
    emit Map()->PaneMenu()->aboutToShow();
    EXPECT_EQ(item("Menu_ChangeCodeType")->text(), QString::fromUtf8("切换到主码流"));
    ASSERT_TRUE(connected());

    // The pad, the lens buttons and the keys reach the selected pane's camera.
    auto* pad = Find(Map(), "Image_Direction");
    Mouse(pad, QEvent::MouseButtonPress, QPoint(100, 60));
    Mouse(pad, QEvent::MouseButtonRelease, QPoint(100, 60));
    EXPECT_TRUE(SimSent("RTV_PTZTurn", {"PTZKind=3", "PTZState=0", "PTZSpeed=5"}));
    EXPECT_TRUE(SimSent("RTV_PTZTurn", {"PTZKind=3", "PTZState=1"}));
    EXPECT_FALSE(Find<QLabel>(Map(), "Image_Direction")->pixmap().isNull());
    // Each lens button reads what it sends: "+" zooms in, focuses near, opens the iris.
    const struct {
        const char* name;
        const char* label;
        int kind;
    } lenses[] = {{"Image_Zoom_Down", "+", 0}, {"Image_Zoom_Up", "-", 1},   {"Image_Fouce_Down", "+", 2},
                  {"Image_Fouce_Up", "-", 3},  {"Image_Iris_Down", "+", 4}, {"Image_Iris_Up", "-", 5}};
    for (const auto& lens : lenses) {
        SCOPED_TRACE(lens.name);
        auto* button = Find<QAbstractButton>(Map(), lens.name);
        EXPECT_EQ(button->text(), QString(lens.label));
        const std::string kind = "PTZKind=" + std::to_string(lens.kind);
        Mouse(button, QEvent::MouseButtonPress, QPoint(5, 5));
        Mouse(button, QEvent::MouseButtonRelease, QPoint(5, 5));
        EXPECT_TRUE(SimSent("RTV_PTZControl", {window, kind, "PTZState=0"}));
        EXPECT_TRUE(SimSent("RTV_PTZControl", {window, kind, "PTZState=1"}));
    }
    // The window sees its arrow keys before a focused button or tree node.
    const struct {
        QWidget* focused;
        int key;
        const char* kind;
    } arrows[] = {{Find(Map(), "Image_Zoom_Down"), Qt::Key_Left, "PTZKind=2"},
                  {Map()->TreeView(), Qt::Key_Up, "PTZKind=0"}};
    for (const auto& arrow : arrows) {
        SCOPED_TRACE(arrow.kind);
        Key(arrow.focused, QEvent::KeyPress, arrow.key);
        Key(arrow.focused, QEvent::KeyRelease, arrow.key);
        EXPECT_TRUE(SimSent("RTV_PTZTurn", {arrow.kind, "PTZState=0"}));
        EXPECT_TRUE(SimSent("RTV_PTZTurn", {arrow.kind, "PTZState=1"}));
    }
    Key(Main(), QEvent::KeyPress, Qt::Key_Down);
    Key(Main(), QEvent::KeyRelease, Qt::Key_Down);
    EXPECT_TRUE(SimSent("RTV_PTZTurn", {"PTZKind=1", "PTZState=0"}));
    EXPECT_TRUE(SimSent("RTV_PTZTurn", {"PTZKind=1", "PTZState=1"}));
    Key(Main(), QEvent::KeyPress, Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(SimSent("RTV_Picture", {window}, 2));
    Key(Main(), QEvent::KeyPress, Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(SimSent("RTV_StopPlay", {window}, 2));
    EXPECT_FALSE(pane->Play->Playing);
}

}  // namespace
