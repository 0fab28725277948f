#pragma once
// The map window's pane menu on the selected pane: which items it offers
// (by the pane's stream and the operator's rights), snapshots, recording
// locally and to a recording server, the stream type, the aspect, sound,
// talk, wiper and light, closing one or every pane and the title bars.
//
// GUI thread only.

#include <functional>

class QAction;
class QMenu;

namespace Client {

class TPublicInfo;
class TRTVContextList_Map;
struct TMapPrompts;

class TMapPaneMenu {
public:
    using ItemLookup = std::function<QAction*(const char* name)>;
    static constexpr const char* kShowAllTags = "显示所有标题框";
    static constexpr const char* kHideAllTags = "隐藏所有标题框";

    // menu: the pane menu; its items are found by name through item.
    TMapPaneMenu(TPublicInfo& info, TMapPrompts& prompts, TRTVContextList_Map& panes, QMenu* menu, QMenu* resolutions,
                 ItemLookup item);

    // Before the menu shows: captions and enabled items.
    void Prepare();
    void Picture();
    void RecordToLocal();
    void RecordToVOD();
    // Main and sub stream change places; a recording pane asks first.
    void ChangeCodeType();
    void SetAspect(int mode);
    void ToggleSound();
    void ToggleTalk();
    void ToggleRain();
    void ToggleLight();
    // A recording pane asks before it closes.
    void Close();
    void CloseAll();
    void ToggleTag();
    // Shows or hides every pane's title bar, as the item's caption says.
    void ToggleAllTags();

private:
    TPublicInfo& info_;
    TMapPrompts& prompts_;
    TRTVContextList_Map& panes_;
    QMenu* menu_;
    QMenu* resolutions_;
    ItemLookup item_;
};

}  // namespace Client
