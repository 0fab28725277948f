#pragma once
// The map window's edit mode: entering and leaving it (the bottom bar
// trades its zoom and screen buttons for the map buttons), the map menu
// (adding and deleting maps, adding branch and channel icons) and the icon
// menu (deleting and relating an icon). Icons placed, moved or deleted in
// an edit session stay on the picture until the session ends or another
// map is chosen; then they are sent in one request. The panes are hidden
// while editing.
//
// GUI thread only.

#include "client/map/Unit_Form_Map_ObjectDialog.h"

#include <functional>
#include <vector>

class QAction;
class QToolButton;

namespace Client {

class TPublicInfo;
class TMapImageList;
class TMapInfo;
class TRTVContextList_Map;
struct TMapPrompts;

// The bottom bar's buttons that edit mode shows or hides.
struct TMapEditBar {
    QToolButton* Edit = nullptr;
    QWidget* AddMap = nullptr;
    QWidget* DeleteMap = nullptr;
    // Zoom and screen-mode buttons, hidden while editing.
    std::vector<QWidget*> ViewButtons;
};

class TMapEditor {
public:
    static constexpr const char* kEditCaption = "地图编辑";
    static constexpr const char* kLeaveCaption = "退出编辑";
    static constexpr const char* kSaveFailed = "保存地图节点失败";

    TMapEditor(TPublicInfo& info, TMapImageList& images, TRTVContextList_Map& panes, TMapPrompts& prompts);

    void SetBar(const TMapEditBar& bar) { bar_ = bar; }
    bool Editing() const;
    // Entering hides the panes and shows the map's stored icons; leaving
    // sends the icons of the map shown and brings the panes back.
    void Toggle();
    // The map area's size changed (or edit mode did).
    void AreaResized();
    // Shows map, first sending the icons of an edit session on another map.
    void ChooseMap(TMapInfo* map);
    void SaveIcons();

    // The map menu's items are looked up by name through item.
    void PrepareMapMenu(const std::function<QAction*(const char*)>& item);
    void AddMap();
    void DeleteMap();
    void AddBranchIcon();
    void AddChannelIcon();
    void DeleteIcon();
    void RelateIcon();
    // The bar's map buttons act only in edit mode.
    void AddMapButton();
    void DeleteMapButton();

private:
    void ShowBar(bool editing);
    void AddIcon(TForm_Map_ObjectDialog::Kind kind);

    TPublicInfo& info_;
    TMapImageList& images_;
    TRTVContextList_Map& panes_;
    TMapPrompts& prompts_;
    TMapEditBar bar_;
};

}  // namespace Client
