// The map picture's logic on widgets that are never shown: loading a map
// with its icons, zoom steps, icon and picture drag limits, drops from a
// tree and the clicks that play a channel or open another map.

#include "client/core/tests/CoreTestSupport.h"
#include "client/core/tests/MirrorRows.h"

#include "client/map/Unit_Handler_MapImageList.h"
#include "client/widgets/Unit_Handler_MyTree.h"

#include <QImage>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>

using namespace Client;
using namespace ClientTest;

namespace {

// Calls the methods of TMapImageList directly, as the mouse and the tree would, on a panel that is
// never shown. SetUp writes two blank pictures to disk, fills the lists in info with branches, a
// channel, two maps and their items, and passes the label to Init. The tests start from
// LoadMap(floor), which places the picture and builds the icons that FindIcon then returns. What
// follows is read back from widget positions, from each icon's Item and from the texts that
// ShowError collects. Player panes are stood in for by the Panes callbacks, which a test sets
// before it clicks.
class MapImageListTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApp();
        info = std::make_unique<TPublicInfo>(home.Path());
        std::filesystem::create_directories(home.Path() + "Map");
        // Only the sizes matter: 400 by 300 is smaller than the 800 by 600 panel, so the position
        // expected after a load can be worked out by hand.
        QImage(400, 300, QImage::Format_RGB32).save(QString::fromStdString(home.Path() + "Map/floor.bmp"));
        QImage(200, 100, QImage::Format_RGB32).save(QString::fromStdString(home.Path() + "Map/room.bmp"));
        panel.resize(800, 600);
        picture = new QLabel(&panel);
        pictures = std::make_unique<TMapImageList>(*info);
        pictures->Init(&panel, picture, nullptr, nullptr);
        pictures->ShowError = [this](const std::string& text) { errors.push_back(text); };

        info->BranchList.Append(std::make_unique<TBranch>(TBranch{"B1", "总部", "-1", "", "", true}));
        info->BranchList.Append(std::make_unique<TBranch>(TBranch{"B2", "分部", "B1", "", "", true}));
        MirrorChannel(*info, "C1", "大门", *MirrorRecorder(*info, "H1", "录像机", "", "", ""), 0);
        // The map stores a full path from another machine, while the picture lies in the Map
        // folder under home. Loading it therefore depends on the file name alone.
        floor = info->MapInfoList.Append(
            std::make_unique<TMapInfo>(TMapInfo{"M1", "D:\\maps\\floor.bmp", "B1", 0, ".bmp", true}));
        room = info->MapInfoList.Append(std::make_unique<TMapInfo>(TMapInfo{"M2", "room.bmp", "B2", 0, ".bmp", true}));
        // An item holds its map, the node's ID, the kind (0 for a branch, 1 for a channel) and X
        // and Y on the unzoomed picture.
        info->MapInfoItemList.Append(std::make_unique<TMapInfoItem>(TMapInfoItem{"M1", "B2", 0, 100, 50, true}));
        info->MapInfoItemList.Append(std::make_unique<TMapInfoItem>(TMapInfoItem{"M1", "C1", 1, 200, 150, true}));
        // No channel has this ID, so the floor must show two icons although three items belong to
        // it.
        info->MapInfoItemList.Append(std::make_unique<TMapInfoItem>(TMapInfoItem{"M1", "gone", 1, 1, 1, true}));
        info->MapInfoItemList.Append(std::make_unique<TMapInfoItem>(TMapInfoItem{"M2", "C1", 1, 5, 5, true}));
    }

    TempHome home;
    std::unique_ptr<TPublicInfo> info;
    // Widgets need the application first, also when a test runs alone.
    bool appReady = (EnsureApp(), true);
    QWidget panel;
    // The panel is its parent and deletes it, so the fixture keeps a plain pointer.
    QLabel* picture = nullptr;
    std::unique_ptr<TMapImageList> pictures;
    std::vector<std::string> errors;
    TMapInfo* floor = nullptr;
    TMapInfo* room = nullptr;
};

}  // namespace

TEST_F(MapImageListTest, LoadCentresThePictureAndPlacesKnownItems) {
    pictures->LoadMap(floor);
    EXPECT_TRUE(pictures->MapLoaded);
    EXPECT_EQ(pictures->CurrentMap, floor);
    // Centred at zoom 1: (800 - 400) / 2 = 200 and (600 - 300) / 2 = 150.
    EXPECT_EQ(picture->geometry(), QRect(200, 150, 400, 300));
    ASSERT_EQ(pictures->IconCount(), 2);
    TMapImage* channel = pictures->FindIcon(1, "C1");
    ASSERT_NE(channel, nullptr);
    // Icon positions are in panel coordinates: the picture's corner (200, 150) plus the item's
    // (200, 150).
    EXPECT_EQ(channel->Image->pos(), QPoint(400, 300));
    EXPECT_EQ(channel->Image->toolTip(), QString::fromUtf8("大门(录像机)"));
    EXPECT_EQ(pictures->FindIcon(0, "B2")->Image->toolTip(), QString::fromUtf8("分部"));

    // A map whose picture is neither on disk nor downloadable leaves the shown one.
    TMapInfo missing{"M9", "nowhere.bmp", "", 10, ".bmp", true};
    // Port 1 on this machine is not expected to answer, so the download fails. LoadMap must then
    // leave CurrentMap alone, or it would point at a local variable.
    info->SetServer("127.0.0.1", 1, 1);
    pictures->LoadMap(&missing);
    EXPECT_EQ(pictures->CurrentMap, floor);
}

TEST_F(MapImageListTest, ZoomStepsKeepIconsOnTheirPicturePoints) {
    pictures->LoadMap(floor);
    // Each step multiplies by 1.5, so three give 3.375, and the width grows from 400 to 1350.
    for (int i = 0; i < 3; ++i) pictures->ZoomIn();
    EXPECT_DOUBLE_EQ(pictures->Zoom, 3.375);
    EXPECT_EQ(picture->size(), QSize(1350, 1012));  // 1012.5 rounds to even
    // At this size the picture exceeds the panel both ways, so it starts at the panel's corner
    // instead of being centred.
    EXPECT_EQ(picture->pos(), QPoint(0, 0));
    // 200 * 3.375 = 675, and 150 * 3.375 = 506.25, which rounds to 506.
    EXPECT_EQ(pictures->FindIcon(1, "C1")->Image->pos(), QPoint(675, 506));
    pictures->ZoomOut();
    EXPECT_DOUBLE_EQ(pictures->Zoom, 2.25);
    // 150 * 2.25 = 337.5, which nearbyint takes to the even 338. The picture's own offset is added
    // because the step down moves it too.
    EXPECT_EQ(pictures->FindIcon(1, "C1")->Image->pos(),
              QPoint(450 + picture->x(), int(std::nearbyint(150 * 2.25)) + picture->y()));

    pictures->EditMode = true;
    // Edit mode refuses zoom steps: the factor stays at 2.25 and does not return to 3.375.
    pictures->ZoomIn();
    EXPECT_DOUBLE_EQ(pictures->Zoom, 2.25);
}

TEST_F(MapImageListTest, IconsCannotBeDraggedOffThePicture) {
    pictures->LoadMap(floor);
    pictures->EditMode = true;
    TMapImage* icon = pictures->FindIcon(1, "C1");
    QPoint start = icon->Image->pos();
    pictures->IconPress(icon, Qt::LeftButton, QPoint(1000, 1000));
    EXPECT_EQ(pictures->SelectedIcon, icon);
    // Only the distance from the press counts: (10, 5) is added to the widget and to the item, so
    // X goes from 200 to 210 and Y from 150 to 155.
    pictures->IconMove(icon, QPoint(1010, 1005));
    EXPECT_EQ(icon->Image->pos(), start + QPoint(10, 5));
    EXPECT_EQ(icon->Item.X, 210);
    EXPECT_EQ(icon->Item.Y, 155);
    // Past the right and bottom edges of the picture: nothing moves.
    pictures->IconMove(icon, QPoint(1500, 1500));
    EXPECT_EQ(icon->Image->pos(), start + QPoint(10, 5));
    EXPECT_EQ(icon->Item.X, 210);
    // Left of the picture's left edge neither.
    pictures->IconMove(icon, QPoint(1000, 1500));
    // From 1000 to 700 is 300 to the left, more than the 210 the icon has there, so the x of the
    // last accepted move stays.
    pictures->IconMove(icon, QPoint(700, 1500));
    EXPECT_EQ(icon->Image->x(), start.x() + 10);
    pictures->IconRelease(icon);
    EXPECT_FALSE(icon->Dragging);
}

TEST_F(MapImageListTest, DropsAddIconsOnceAndIgnoreTheMapsOwnBranch) {
    pictures->LoadMap(floor);
    pictures->Drop(TMyTree::BranchNode, "B2", QPoint(10, 10));
    EXPECT_EQ(pictures->IconCount(), 2);  // outside edit mode nothing is accepted
    pictures->EditMode = true;
    // B1 is the branch the floor map belongs to. Such a drop is ignored without a message, unlike
    // the duplicate below.
    pictures->Drop(TMyTree::BranchNode, "B1", QPoint(10, 10));
    EXPECT_EQ(pictures->IconCount(), 2);
    EXPECT_TRUE(errors.empty());
    pictures->Drop(TMyTree::ChannelNode, "C1", QPoint(10, 10));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "地图上已有此节点");
    pictures->SelectedIcon = pictures->FindIcon(1, "C1");
    // Removing must also clear SelectedIcon, which would otherwise point at a deleted icon. It
    // frees C1 for the second drop as well.
    pictures->RemoveSelectedIcon();
    EXPECT_EQ(pictures->SelectedIcon, nullptr);
    // Set directly, because ZoomIn does nothing in edit mode.
    pictures->Zoom = 1.5;
    pictures->Drop(TMyTree::ChannelNode, "C1", QPoint(30, 45));
    TMapImage* added = pictures->FindIcon(1, "C1");
    ASSERT_NE(added, nullptr);
    // The drop point goes into the item as given, 30 and 45, not divided by the zoom.
    EXPECT_EQ(added->Item.X, 30);
    EXPECT_EQ(added->Item.Y, 45);
    EXPECT_EQ(added->Item.MapID, "M1");
    EXPECT_EQ(added->Image->pos(), picture->pos() + QPoint(30, 45));
}

TEST_F(MapImageListTest, PictureDragStaysWithinItsAreaAndDoubleClickSkipsAPress) {
    pictures->LoadMap(floor);
    pictures->PictureDoubleClick();
    // The double click uses up exactly one press: this one starts no drag, the next one does.
    pictures->PicturePress(Qt::LeftButton, QPoint(10, 10), QPoint());
    EXPECT_FALSE(pictures->BackgroundDrag);
    pictures->PicturePress(Qt::LeftButton, QPoint(10, 10), QPoint());
    EXPECT_TRUE(pictures->BackgroundDrag);
    QPoint before = picture->pos();
    QPoint icon = pictures->FindIcon(1, "C1")->Image->pos();
    // The drag began at (10, 10), so this is a shift of (50, 20), and the icons must make it too
    // or they would leave their places on the picture.
    pictures->PictureMove(QPoint(60, 30));
    EXPECT_EQ(picture->pos(), before + QPoint(50, 20));
    EXPECT_EQ(pictures->FindIcon(1, "C1")->Image->pos(), icon + QPoint(50, 20));
    pictures->PictureMove(QPoint(1000, 10));  // would leave the panel
    EXPECT_EQ(picture->pos(), before + QPoint(50, 20));
    // A fixed layout of another kind leaves no area at all.
    pictures->Panes.Layout = [] { return 4; };
    pictures->PictureMove(QPoint(11, 10));
    EXPECT_EQ(picture->pos(), before + QPoint(50, 20));
    pictures->PictureRelease();
    EXPECT_FALSE(pictures->BackgroundDrag);
}

TEST_F(MapImageListTest, ClicksOpenBranchMapsAndPlayChannels) {
    pictures->LoadMap(floor);
    std::vector<std::string> played;
    pictures->Panes.HasIdlePane = [] { return true; };
    // The result only has to be a point, as the play callback below ignores it.
    pictures->Panes.PlaceNearIcon = [](int l, int t, int w, int) { return QPoint(l + w, t); };
    pictures->Panes.PlayInIdlePane = [&](const std::string&, const std::string& channel, QPoint) {
        played.push_back(channel);
    };
    TMapImage* channel = pictures->FindIcon(1, "C1");
    pictures->IconPress(channel, Qt::LeftButton, QPoint());
    EXPECT_EQ(played, std::vector<std::string>{"C1"});
    // From here C1 counts as playing, so a press gives a message instead of a second start.
    pictures->Panes.IsPlaying = [](const std::string& id) { return id == "C1"; };
    pictures->IconPress(channel, Qt::LeftButton, QPoint());
    EXPECT_EQ(played.size(), 1u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "此通道已在播放");
    played.clear();

    // In this layout a press goes to the selected pane, and it does so although IsPlaying still
    // answers true for C1.
    pictures->Panes.Layout = [] { return 9; };
    pictures->Panes.PlayInSelectedPane = [&](const std::string&, const std::string& id) { played.push_back(id); };
    pictures->IconPress(channel, Qt::LeftButton, QPoint());
    EXPECT_EQ(played, std::vector<std::string>{"C1"});

    pictures->IconPress(pictures->FindIcon(0, "B2"), Qt::LeftButton, QPoint());
    EXPECT_EQ(pictures->CurrentMap, room);
    EXPECT_EQ(pictures->IconCount(), 1);
    // A loaded map does not pick up a new list entry by itself, hence the LoadMap that follows.
    info->MapInfoItemList.Append(std::make_unique<TMapInfoItem>(TMapInfoItem{"M2", "B2", 0, 9, 9, true}));
    pictures->LoadMap(room);
    TMapImage* self = pictures->FindIcon(0, "B2");
    pictures->IconPress(self, Qt::LeftButton, QPoint());
    EXPECT_EQ(pictures->FindIcon(0, "B2"), self);  // its own map: nothing reloads
}
