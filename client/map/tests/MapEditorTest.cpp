// The map's edit mode on widgets that are never shown: the bar's buttons,
// the icons sent once when a session ends or another map is chosen, the
// map menu's items and dialogs, and deleting a map.

#include "client/map/tests/MapTestSupport.h"

#include "client/map/Unit_Form_Map_ObjectDialog.h"
#include "client/map/Unit_Handler_ContextList_Map.h"
#include "client/map/Unit_Handler_Context_Map.h"
#include "client/map/Unit_Handler_MapEditor.h"
#include "client/map/Unit_Handler_MapImageList.h"
#include "client/widgets/Unit_Handler_MyTree.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Client;
using namespace ClientTest;

namespace {

// Sets up an editor on the map floor, with a fake service that notes what the editor sends. Tests
// drive the editor directly and then compare the widgets, the icon list, sentIcons and the notes.
// The members are built in the order they are declared, so images and prompts must stay above
// editor, which takes both.
class MapEditorTest : public ::testing::Test, public MapPanesFixture {
protected:
    MapEditorTest() {
        picture = new QLabel(&area);
        images.Init(&area, picture, nullptr, nullptr);
        images.LoadMap(floor);
        editor.SetBar({&edit, &addMap, &deleteMap, {&zoomIn, &screen}});
        for (const char* name : {"Menu_AddMap", "Menu_DelMap", "Menu_AddBranch", "Menu_AddChannel"})
            menu.addAction(name)->setObjectName(name);
        // Each request adds one entry to sentIcons, even an empty one, so its size counts the
        // sends and its entries show their content.
        service.On("TMap.RelateDit", [this](Lib::TZorvikPack& request, Lib::TZorvikPack&) {
            std::vector<std::string> objects;
            // An empty map is sent as one record of kind 0 without an object.
            for (int rec = 1; rec <= request.RecordCount(); ++rec)
                if (request.FieldByName(rec, "Kind").AsString() == "1")
                    objects.push_back(request.FieldByName(rec, "ObjectID").AsString());
            sentIcons.push_back(objects);
            return relateResult;
        });
    }
    // Found by object name, which is why the constructor names each action after adding it.
    QAction* Item(const char* name) { return menu.findChild<QAction*>(name); }
    void PrepareMenu() {
        editor.PrepareMapMenu([this](const char* name) { return Item(name); });
    }

    QLabel* picture = nullptr;
    TMapImageList images{*info};
    TMapPrompts prompts = Prompts();
    TMapEditor editor{*info, images, *panes, prompts};
    QToolButton edit, addMap, deleteMap, zoomIn, screen;
    QMenu menu;
    // The service's answer to the next sends: 1 accepts the icons, 0 makes the save fail.
    int relateResult = 1;
    std::vector<std::vector<std::string>> sentIcons;
};

TEST_F(MapEditorTest, TheBarTradesItsViewButtonsForTheMapButtonsAndThePanesHide) {
    struct Case {
        bool editing;
        const char* caption;
    } steps[] = {{true, TMapEditor::kLeaveCaption}, {false, TMapEditor::kEditCaption}};
    // The first toggle enters edit mode and the second leaves it, so the same checks cover both
    // directions.
    for (const Case& step : steps) {
        editor.Toggle();
        EXPECT_EQ(editor.Editing(), step.editing);
        EXPECT_EQ(images.EditMode, step.editing);
        EXPECT_EQ(edit.text(), QString::fromUtf8(step.caption));
        EXPECT_EQ(edit.toolTip(), QString::fromUtf8(step.caption));
        EXPECT_EQ(addMap.isHidden(), !step.editing);
        EXPECT_EQ(deleteMap.isHidden(), !step.editing);
        EXPECT_EQ(zoomIn.isHidden(), step.editing);
        EXPECT_EQ(screen.isHidden(), step.editing);
        for (int k = 0; k < panes->Count(); ++k)
            EXPECT_EQ(panes->Items(k)->FramePanel->height() == 0, step.editing) << k;
    }
}

TEST_F(MapEditorTest, AResizeInEditModeKeepsUnsavedIconsOnTheirPicturePoints) {
    editor.Toggle();
    // B3 exists only in the icon list at this point; a resize that loaded the stored icons again
    // would lose it.
    images.Drop(TMyTree::BranchNode, "B3", QPoint(30, 30));
    area.resize(700, 500);
    editor.AreaResized();
    TMapImage* added = images.FindIcon(0, "B3");
    ASSERT_NE(added, nullptr);
    // Measured from the picture's corner, because the resize may move the picture inside its area.
    EXPECT_EQ(added->Image->pos(), picture->pos() + QPoint(30, 30));
    // Out of edit mode the stored icons are shown again.
    editor.Toggle();
    editor.AreaResized();
    EXPECT_NE(images.FindIcon(0, "B3"), nullptr);
}

TEST_F(MapEditorTest, IconsAreSentOnceWhenTheSessionEnds) {
    editor.Toggle();
    images.Drop(TMyTree::BranchNode, "B3", QPoint(30, 30));
    images.DropPoint = QPoint(70, 80);
    // Plays the operator: picks C2 by the item's data rather than its position in the list, then
    // presses OK. The cast holds because the only dialog opened in this test is the one for an
    // icon.
    runDialog = [](QDialog& dialog) {
        auto& choose = static_cast<TForm_Map_ObjectDialog&>(dialog);
        choose.show();
        choose.RzComboBox_Branch->setCurrentIndex(choose.RzComboBox_Branch->findData("C2"));
        choose.findChild<QPushButton*>("RzBmpButton_OK")->click();
        return choose.result() == QDialog::Accepted;
    };
    editor.AddChannelIcon();
    EXPECT_NE(images.FindIcon(1, "C2"), nullptr);
    // Dropping and adding icons sends nothing by itself; the request waits for the end of the
    // session.
    EXPECT_TRUE(sentIcons.empty());
    editor.Toggle();
    ASSERT_EQ(sentIcons.size(), 1u);
    // The whole map is sent, not just the changes: the two icons it was loaded with come first,
    // then the new ones in the order they were added.
    EXPECT_EQ(sentIcons[0], (std::vector<std::string>{"B2", "C1", "B3", "C2"}));
    // Nothing changed: the icons are sent once more all the same.
    editor.Toggle();
    editor.Toggle();
    EXPECT_EQ(sentIcons.size(), 2u);
    // A successful save is silent.
    EXPECT_TRUE(notes.empty());
}

TEST_F(MapEditorTest, ChoosingAnotherMapSendsOnlyInEditMode) {
    // Outside edit mode the map changes without a send.
    editor.ChooseMap(room);
    EXPECT_EQ(images.CurrentMap, room);
    EXPECT_TRUE(sentIcons.empty());
    editor.Toggle();
    editor.ChooseMap(room);  // the map shown already
    EXPECT_TRUE(sentIcons.empty());
    // A refused save must not hold the operator on the old map: the request goes out once, floor
    // is shown all the same and the failure appears as a note.
    relateResult = 0;
    editor.ChooseMap(floor);
    EXPECT_EQ(sentIcons.size(), 1u);
    EXPECT_EQ(images.CurrentMap, floor);
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.back(), TMapEditor::kSaveFailed);
}

TEST_F(MapEditorTest, MapMenuWithoutAMapOffersOnlyAdding) {
    PrepareMenu();
    // With a map loaded all four items are on, which makes the disabled ones below meaningful.
    for (const char* name : {"Menu_AddMap", "Menu_DelMap", "Menu_AddBranch", "Menu_AddChannel"})
        EXPECT_TRUE(Item(name)->isEnabled()) << name;
    images.ClearMap();
    PrepareMenu();
    EXPECT_TRUE(Item("Menu_AddMap")->isEnabled());
    for (const char* name : {"Menu_DelMap", "Menu_AddBranch", "Menu_AddChannel"})
        EXPECT_FALSE(Item(name)->isEnabled()) << name;
    // No map, no icon dialog.
    int opened = 0;
    // Counts the dialog and then returns false, as a cancel would.
    runDialog = [&](QDialog&) { return ++opened, false; };
    editor.AddBranchIcon();
    editor.AddChannelIcon();
    EXPECT_EQ(opened, 0);
}

TEST_F(MapEditorTest, DeletingTheMapAsksAndKeepsItOnFailure) {
    // Three rounds follow: a cancelled question sends no request, a refusal by the service (0)
    // keeps the map, and an accepted request (1) clears the picture and drops M1 from the list.
    service.On("TMap.RemoveDitMap", [](Lib::TZorvikPack&, Lib::TZorvikPack&) { return 0; });
    answer = false;
    editor.DeleteMap();
    EXPECT_TRUE(service.Requests("TMap.RemoveDitMap").empty());
    answer = true;
    editor.DeleteMap();
    EXPECT_EQ(service.Requests("TMap.RemoveDitMap").size(), 1u);
    EXPECT_EQ(images.CurrentMap, floor);
    service.On("TMap.RemoveDitMap", [](Lib::TZorvikPack&, Lib::TZorvikPack&) { return 1; });
    editor.DeleteMap();
    EXPECT_EQ(images.CurrentMap, nullptr);
    EXPECT_EQ(info->MapInfoList.FindByID("M1"), nullptr);
}

TEST_F(MapEditorTest, TheBarsMapButtonsActOnlyInEditMode) {
    int opened = 0, asked = 0;
    runDialog = [&](QDialog&) { return ++opened, false; };
    // Replaced after the editor was built, so the count relies on the editor asking through this
    // same prompts object.
    prompts.Ask = [&](const QString&, const QString&) { return ++asked, false; };
    // Outside edit mode neither button may get as far as a dialog or a question.
    editor.AddMapButton();
    editor.DeleteMapButton();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(service.Requests("TMap.RemoveDitMap").empty());
    editor.Toggle();
    editor.AddMapButton();
    EXPECT_EQ(opened, 1);
    editor.DeleteMapButton();
    EXPECT_EQ(asked, 1);
    // The question was answered with no, so the map is still there.
    EXPECT_EQ(images.CurrentMap, floor);
}

TEST_F(MapEditorTest, DeletedIconsAreSentAsGone) {
    editor.Toggle();
    while (images.IconCount() > 0) {
        // Always the first icon, since the list shrinks with each deletion; the loop ends only if
        // DeleteIcon really removes the selected one.
        images.SelectedIcon = images.Icon(0);
        editor.DeleteIcon();
    }
    editor.Toggle();
    // An emptied map still has to be sent once, or the service would never learn that its icons
    // are gone.
    ASSERT_EQ(sentIcons.size(), 1u);
    EXPECT_TRUE(sentIcons[0].empty());
}

}  // namespace
