// The map window and its dialogs against the real service: a picture of
// several segments uploaded and related to a branch, replaced, an upload
// that fails keeping the branch's map, and an edit session that stores two
// icons and then removes them.

#include "client/core/tests/ServiceSuiteTest.h"

#include "client/map/Unit_Form_Map.h"
#include "client/map/Unit_Form_Map_AddMap.h"
#include "client/widgets/Unit_Handler_MyTree.h"
#include "testsupport/Files.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

using namespace Client;
using namespace ClientTest;
using Marlune::Test::ReadFile;

namespace {

// Runs the add-map dialog and the map window against a running service and then checks three
// places: the local lists, the files in the service's folder and the service's own answer. SetUp
// creates three branches, and each test uses a different one as the owner of its map. AddMap works
// the dialog through its widgets, and MapOfBranch asks again with separate lists, so a change made
// only locally cannot pass for a stored one. Messages from the dialogs and the window gather in
// notes.
class MapServiceTest : public ServiceSuiteTest {
protected:
    void SetUp() override {
        ServiceSuiteTest::SetUp();
        ASSERT_EQ(info->BranchList.Retrieve(), 1);
        for (const char* name : {"东门", "西门", "仓库"}) {
            auto* branch = new TBranch{"", name, "", "", "", false};
            // An empty list gives the first branch the parent -1, which makes it the top one, and
            // the later ones go below it.
            branch->ParentID = info->BranchList.Count() ? info->BranchList.Items(0)->BranchID : "-1";
            ASSERT_EQ(info->BranchList.Add(branch), 1) << name;
            // The ID is empty until Add has stored the branch, so it is read only afterwards.
            branches.push_back(branch->BranchID);
        }
    }

    // A noisy picture (it does not compress) of more than 512 KiB.
    std::string Picture(const std::string& name, int seed) {
        QImage image(420, 420, QImage::Format_RGB32);
        // A fixed seed makes a picture repeatable, and different seeds give the tests different
        // contents. At three bytes a pixel, 420 * 420 already makes 529,200 bytes, above the
        // 524,288 of 512 KiB.
        std::mt19937 random(seed);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, random());
        std::string path = home.Path() + name;
        image.save(QString::fromStdString(path), "BMP");
        return path;
    }

    // Fills in the dialog and clicks OK without running it, so the click must finish the whole
    // upload before result() is read. The map handed back in added lives on in the list after the
    // dialog is gone.
    int AddMap(const std::string& file, const std::string& branchId, TMapInfo** added = nullptr) {
        TForm_Map_AddMap dialog(*info);
        dialog.Notify = [this](const std::string& text, int) { notes.push_back(text); };
        dialog.RzEdit_FileName->setText(QString::fromStdString(file));
        dialog.RzComboBox_Branch->setCurrentIndex(dialog.RzComboBox_Branch->findData(QString::fromStdString(branchId)));
        dialog.findChild<QPushButton*>("RzBmpButton_OK")->click();
        if (added) *added = dialog.MapInfo;
        return dialog.result();
    }

    // The service's own view of which map a branch has.
    std::string MapOfBranch(const std::string& branchId) {
        // Shares no lists with info and so needs its own client, server and user before it can
        // ask.
        TPublicInfo fresh(home.Path());
        fresh.Pool.AddClient(TPublicInfo::kRequestGroup);
        fresh.SetServer("127.0.0.1", service->Port(), 5);
        fresh.CurrentUser->Code = "admin";
        // A question mark means that the request failed, while an empty string means that the
        // branch has no map.
        if (fresh.MapInfoList.Retrieve() != 1) return "?";
        TMapInfo* map = fresh.MapInfoList.FindByBranch(branchId);
        return map ? map->MapID : std::string();
    }

    std::vector<std::string> branches;
    std::vector<std::string> notes;
};

TEST_F(MapServiceTest, APictureGoesUpInSegmentsAndReplacesTheBranchsMap) {
    std::string first = Picture("first.bmp", 1);
    ASSERT_GT(std::filesystem::file_size(first), 512u * 1024);
    TMapInfo* map = nullptr;
    ASSERT_EQ(AddMap(first, branches[0], &map), QDialog::Accepted) << (notes.empty() ? "" : notes.back());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(TMapInfoList::SegmentCount(int64_t(std::filesystem::file_size(first))), 3);
    // Compares the directories themselves, as the service may spell the same path differently.
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::path(map->MapFilePath).parent_path(),
                                            std::filesystem::path(service->Home()) / "Map"));
    EXPECT_EQ(ReadFile(map->MapFilePath), ReadFile(first));
    // The client keeps its own copy under the local name, and it must match the original too.
    EXPECT_EQ(ReadFile(info->MapInfoList.LocalFile(map->MapFilePath)), ReadFile(first));
    EXPECT_EQ(MapOfBranch(branches[0]), map->MapID);

    // A second picture for the same branch: the branch follows it and the
    // first map's file is gone from the service.
    std::string firstPath = map->MapFilePath, firstId = map->MapID;
    std::string second = Picture("second.bmp", 2);
    // Overwrites map, and the first entry leaves the list, so its path and ID were copied
    // beforehand.
    ASSERT_EQ(AddMap(second, branches[0], &map), QDialog::Accepted);
    EXPECT_EQ(MapOfBranch(branches[0]), map->MapID);
    EXPECT_NE(map->MapID, firstId);
    EXPECT_FALSE(std::filesystem::exists(firstPath));
    EXPECT_EQ(info->MapInfoList.FindByID(firstId), nullptr);
}

TEST_F(MapServiceTest, AFailedUploadKeepsTheBranchsMap) {
    TMapInfo* map = nullptr;
    ASSERT_EQ(AddMap(Picture("kept.bmp", 3), branches[1], &map), QDialog::Accepted);
    std::string kept = map->MapID;
    // The service cannot store pictures while its map folder is a file.
    std::string folder = (std::filesystem::path(service->Home()) / "Map").string();
    std::filesystem::rename(folder, folder + ".away");
    std::ofstream(folder).put('x');
    // Kept instead of checked at once, so that the folder is back in place before any check can
    // end the test.
    int result = AddMap(Picture("lost.bmp", 4), branches[1]);
    std::filesystem::remove(folder);
    std::filesystem::rename(folder + ".away", folder);
    EXPECT_NE(result, QDialog::Accepted);
    EXPECT_EQ(notes.back(), "新增地图失败");
    EXPECT_EQ(MapOfBranch(branches[1]), kept);
    // The same object as before: the failed upload must not have replaced the branch's entry in
    // the local list.
    EXPECT_EQ(info->MapInfoList.FindByBranch(branches[1]), map);
    EXPECT_TRUE(std::filesystem::exists(map->MapFilePath));
}

TEST_F(MapServiceTest, AnEditSessionStoresTwoIconsAndRemovesThem) {
    TMapInfo* map = nullptr;
    ASSERT_EQ(AddMap(Picture("edit.bmp", 5), branches[2], &map), QDialog::Accepted);
    TForm_Map form(*info);
    form.Notify = [this](const std::string& text, int) { notes.push_back(text); };
    form.resize(1000, 700);
    form.show();
    ASSERT_TRUE(WaitFor([&] { return form.Shown; }));
    form.Images().LoadMap(map);
    ASSERT_EQ(form.Images().CurrentMap, map);
    auto stored = [&] {
        // Fetches the items again, so the count shows what the service holds and not what the
        // window has drawn.
        info->MapInfoItemList.Retrieve();
        int count = 0;
        info->MapInfoItemList.ForEach([&](TMapInfoItem& item) { count += item.MapID == map->MapID; });
        return count;
    };

    // The first click starts the edit session, without which Drop accepts nothing. The second one
    // ends it and sends the icons.
    form.RzBmpButton_Edit->click();
    // The map belongs to the third branch, and a drop of a map's own branch is ignored, so the
    // other two are used.
    form.Images().Drop(TMyTree::BranchNode, branches[0], QPoint(20, 30));
    form.Images().Drop(TMyTree::BranchNode, branches[1], QPoint(120, 60));
    form.RzBmpButton_Edit->click();
    EXPECT_EQ(stored(), 2);
    TMapInfoItem* item = info->MapInfoItemList.Find(branches[1], 0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->X, 120);
    EXPECT_EQ(item->Y, 60);

    form.RzBmpButton_Edit->click();
    // DeleteIcon works on the selected icon and the list shrinks with each call, so the loop takes
    // the first one until none is left.
    while (form.Images().IconCount() > 0) {
        form.Images().SelectedIcon = form.Images().Icon(0);
        form.Editor().DeleteIcon();
    }
    form.RzBmpButton_Edit->click();
    EXPECT_EQ(stored(), 0);
    // Covers AddMap as well, which writes to the same list. The text after the check is evaluated
    // only on failure, when notes has a last entry.
    EXPECT_TRUE(notes.empty()) << notes.back();
}

}  // namespace
