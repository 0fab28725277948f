/*
 * Fits the pane context menus to the selected pane's player. Captions are chosen from the player's
 * state flags, while the resolution list and the server check start from the player's host record,
 * looked up by HostID in the shared client data. A host that is not found gives an empty submenu
 * and no server, not an error.
 */
#include "client/widgets/Unit_Handler_RTVPaneMenu.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/core/Unit_Handler_RTVPlay.h"
#include "client/lib/ZorvikFormUIWithMsnMsg.h"

#include <QAction>
#include <QMenu>

namespace Client {

// Each caption names what the next click does, not the present state: while Recording is true,
// Menu_RecordToLocal reads "停止录像到本地". CodeType 1 offers the main stream, and other values offer
// the sub stream.
void TRTVPaneMenu::SetCaptions(const ItemLookup& item, const TRTVPlay& play, bool showTag) {
    struct Caption {
        const char* name;
        bool on;
        const char* whenOn;
        const char* whenOff;
    } const captions[] = {
        {"Menu_RecordToLocal", play.Recording, "停止录像到本地", "录像到本地"},
        {"Menu_RecordToVOD", play.RecordingToVOD, "停止录像到点播", "录像到点播"},
        {"Menu_Sound", play.SoundOn, "声音关", "声音开"},
        {"Menu_Talk", play.Talking, "对讲关", "对讲开"},
        {"Menu_Rain", play.WiperOn, "雨刷关", "雨刷开"},
        {"Menu_Light", play.LightOn, "灯光关", "灯光开"},
        {"Menu_Tag", showTag, "隐藏标题框", "显示标题框"},
        {"Menu_ChangeCodeType", play.CodeType == 1, "切换到主码流", "切换到子码流"},
    };
    // A menu may lack some of these items; the lookup then gives null and the caption is skipped.
    for (const Caption& c : captions)
        if (QAction* action = item(c.name)) action->setText(QString::fromUtf8(c.on ? c.whenOn : c.whenOff));
}

void TRTVPaneMenu::FillResolutions(QMenu* submenu, TPublicInfo& info, const TRTVPlay& play,
                                   const std::function<void(const std::string& code)>& choose) {
    // Cleared before the host lookup, so an unknown host does not leave the previous pane's
    // resolutions on offer.
    submenu->clear();
    TRemoteHost* host = info.RemoteHostList.FindByID(play.HostID);
    if (!host) return;
    const std::string kind = host->ProductorID;
    info.ResolutionList.ForEach([&](TResolution& resolution) {
        if (resolution.DeviceID != kind) return;
        QAction* action = submenu->addAction(QString::fromStdString(resolution.ResolutionName));
        action->setCheckable(true);
        action->setChecked(resolution.ResolutionID == play.Resolution);
        std::string code = resolution.ResolutionID;
        // The slot runs long after this loop, so it holds its own copies of choose and code.
        QObject::connect(action, &QAction::triggered, submenu, [choose, code] { choose(code); });
    });
}

void TRTVPaneMenu::ChangeResolution(TRTVPlay& play, const std::string& code) {
    if (play.SetResolution(code) != 1) Lib::ShowMsnMessage("设置分辨率失败", 2);
}

bool TRTVPaneMenu::HasVodServer(TPublicInfo& info, const TRTVPlay& play) {
    TRemoteHost* host = info.RemoteHostList.FindByID(play.HostID);
    return host && !host->BindingVodSvrID.empty() && info.SoftServerList.FindByID(host->BindingVodSvrID) != nullptr;
}

}  // namespace Client
