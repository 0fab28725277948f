#pragma once
// What the pane menus of the live-view and the map windows take from the
// selected pane's command set: the captions of the switch items, the
// resolutions of its device kind and whether it may record to a server.
//
// GUI thread only.

#include <functional>
#include <string>

class QAction;
class QMenu;

namespace Client {

class TPublicInfo;
class TRTVPlay;

class TRTVPaneMenu {
public:
    using ItemLookup = std::function<QAction*(const char* name)>;

    // Captions of the items that switch a state on and off, and of the
    // title-bar item (showTag: the pane shows its title bar).
    static void SetCaptions(const ItemLookup& item, const TRTVPlay& play, bool showTag);
    // Refills submenu with the resolutions of the pane's device kind, the
    // pane's own checked; choosing one calls choose with its code.
    static void FillResolutions(QMenu* submenu, TPublicInfo& info, const TRTVPlay& play,
                                const std::function<void(const std::string& code)>& choose);
    // Asks the device for the resolution of that code; the operator hears of a refusal.
    static void ChangeResolution(TRTVPlay& play, const std::string& code);
    // The pane's recorder is bound to a recording server the client knows.
    static bool HasVodServer(TPublicInfo& info, const TRTVPlay& play);
};

}  // namespace Client
