/*
 * Switches the map picture between viewing and editing and carries out the commands of the map and
 * icon menus. The edit state itself lives in the picture list, whose mouse handlers read the same
 * flag. Icon changes gather on the picture and go out through SaveIcons, which has to run before
 * another map is loaded or the current one is reloaded from the stored list. Dialogs get their
 * owner and message hook from the shared prompts.
 */
#include "client/map/Unit_Handler_MapEditor.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/map/Unit_Form_Map_AddMap.h"
#include "client/map/Unit_Handler_ContextList_Map.h"
#include "client/map/Unit_Handler_MapImageList.h"
#include "client/map/Unit_Handler_MapPrompts.h"

#include <QAction>
#include <QToolButton>

namespace Client {

TMapEditor::TMapEditor(TPublicInfo& info, TMapImageList& images, TRTVContextList_Map& panes, TMapPrompts& prompts)
    : info_(info), images_(images), panes_(panes), prompts_(prompts) {}

bool TMapEditor::Editing() const { return images_.EditMode; }

// The mode comes as an argument because Toggle calls this before it changes EditMode. Edit, AddMap
// and DeleteMap may be null, but the entries of ViewButtons are used unchecked.
void TMapEditor::ShowBar(bool editing) {
    if (bar_.Edit) {
        QString caption = QString::fromUtf8(editing ? kLeaveCaption : kEditCaption);
        bar_.Edit->setText(caption);
        bar_.Edit->setToolTip(caption);
    }
    for (QWidget* button : bar_.ViewButtons) button->setVisible(!editing);
    for (QWidget* button : {bar_.AddMap, bar_.DeleteMap})
        if (button) button->setVisible(editing);
}

void TMapEditor::Toggle() {
    if (!Editing()) {
        ShowBar(true);
        panes_.HideAll();
        images_.EditMode = true;
        // Loading again puts the picture back to zoom 1, which dragging icons relies on: IconMove
        // adds screen pixels to the stored point unscaled.
        if (images_.CurrentMap) images_.LoadMap(images_.CurrentMap);
    } else {
        ShowBar(false);
        // Must come before AreaResized below, which with edit mode off rebuilds the icons from the
        // stored list.
        SaveIcons();
        images_.EditMode = false;
    }
    AreaResized();
}

void TMapEditor::AreaResized() {
    if (!Editing()) {
        panes_.Reapply();
        if (images_.CurrentMap) images_.LoadMap(images_.CurrentMap);
        return;
    }
    // Icons placed in this edit session exist only on the picture until
    // edit mode ends: a resize must not reload them from the list.
    images_.Recentre();
}

void TMapEditor::ChooseMap(TMapInfo* map) {
    if (!map || map == images_.CurrentMap) return;
    // The icons placed on the map shown so far would be lost with it.
    if (Editing()) SaveIcons();
    images_.LoadMap(map);
}

void TMapEditor::SaveIcons() {
    // Any result but 1 is reported, and the caller carries on.
    if (images_.CurrentMap && images_.SaveItems() != 1) prompts_.Notify(kSaveFailed, 2);
}

void TMapEditor::PrepareMapMenu(const std::function<QAction*(const char*)>& item) {
    // The press that opened the menu also began a background drag, and the popup can take the
    // release, so the drag is ended here. DropPoint is kept for the icon to be added.
    images_.PictureRelease();
    bool hasMap = images_.CurrentMap != nullptr;
    for (const char* name : {"Menu_DelMap", "Menu_AddBranch", "Menu_AddChannel"}) item(name)->setEnabled(hasMap);
    item("Menu_AddMap")->setEnabled(true);
}

void TMapEditor::AddMap() {
    // The icons placed on the map shown so far would go with it.
    if (Editing()) SaveIcons();
    TForm_Map_AddMap dialog(info_, prompts_.Owner);
    dialog.Notify = prompts_.Notify;
    if (!prompts_.RunDialog(dialog) || !dialog.MapInfo) return;
    images_.LoadMap(dialog.MapInfo);
}

void TMapEditor::DeleteMap() {
    TMapInfo* map = images_.CurrentMap;
    if (!map || !prompts_.Ask(QString::fromUtf8("提示"), QString::fromUtf8("确认删除？"))) return;
    if (info_.MapInfoList.RemoveDitMap(map) == 1) images_.ClearMap();
}

void TMapEditor::AddIcon(TForm_Map_ObjectDialog::Kind kind) {
    if (!images_.CurrentMap) return;
    TForm_Map_ObjectDialog dialog(info_, images_, kind, prompts_.Owner);
    dialog.MapInfo = images_.CurrentMap;
    dialog.Notify = prompts_.Notify;
    if (!prompts_.RunDialog(dialog)) return;
    // The new icon lands on DropPoint, which a press on the picture sets.
    if (dialog.Branch) images_.AddBranchIcon(dialog.Branch);
    if (dialog.Channel) images_.AddChannelIcon(dialog.Channel);
}

void TMapEditor::AddBranchIcon() { AddIcon(TForm_Map_ObjectDialog::NewBranch); }

void TMapEditor::AddChannelIcon() { AddIcon(TForm_Map_ObjectDialog::NewChannel); }

void TMapEditor::DeleteIcon() { images_.RemoveSelectedIcon(); }

void TMapEditor::RelateIcon() {
    TMapImage* icon = images_.SelectedIcon;
    if (!icon) return;
    auto kind =
        icon->Item.ObjectKind == 0 ? TForm_Map_ObjectDialog::RelateBranch : TForm_Map_ObjectDialog::RelateChannel;
    TForm_Map_ObjectDialog dialog(info_, images_, kind, prompts_.Owner);
    // The dialog gets the icon's own record, so what it changes there goes out with the next
    // SaveItems.
    dialog.MapItem = &icon->Item;
    dialog.Notify = prompts_.Notify;
    prompts_.RunDialog(dialog);
}

void TMapEditor::AddMapButton() {
    if (Editing()) AddMap();
}

void TMapEditor::DeleteMapButton() {
    if (Editing() && images_.CurrentMap) DeleteMap();
}

}  // namespace Client
