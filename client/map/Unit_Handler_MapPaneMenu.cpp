/*
 * Prepares the pane menu for the selected pane and carries out its items. Prepare runs before the
 * menu shows and sets captions and enabled states; the handlers then read the flags of the pane's
 * TRTVPlay again at the click, so no copy of that state is kept here. The exception is the caption
 * of Menu_TagAll, which Prepare writes and ToggleAllTags reads back as its state. Close and
 * ChangeCodeType need a playing pane, while the other single-pane handlers take the selected one.
 */
#include "client/map/Unit_Handler_MapPaneMenu.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/dialogs/Unit_Form_RecordToVOD.h"
#include "client/map/Unit_Handler_ContextList_Map.h"
#include "client/map/Unit_Handler_Context_Map.h"
#include "client/map/Unit_Handler_MapPrompts.h"
#include "client/widgets/Unit_Handler_RTVPaneMenu.h"

#include <QAction>
#include <QMenu>

namespace Client {

TMapPaneMenu::TMapPaneMenu(TPublicInfo& info, TMapPrompts& prompts, TRTVContextList_Map& panes, QMenu* menu,
                           QMenu* resolutions, ItemLookup item)
    : info_(info), prompts_(prompts), panes_(panes), menu_(menu), resolutions_(resolutions), item_(std::move(item)) {}

void TMapPaneMenu::Prepare() {
    TRTVContext_Map* pane = panes_.SelectedPane();
    if (!pane) return;
    TRTVPlay& play = *pane->Play;
    // The floating mode keeps the all-bars caption as it was.
    int shown = panes_.ScreenCount == 5 ? 5 : panes_.ScreenCount == 9 ? 9 : 0;
    if (shown > 0) {
        bool any = false;
        // One visible bar is enough for the hide caption: with five panes and only the third one
        // tagged, the item offers to hide all.
        for (int k = 0; k < shown && k < panes_.Count(); ++k) any = any || panes_.Items(k)->ShowTag;
        item_("Menu_TagAll")->setText(QString::fromUtf8(any ? kHideAllTags : kShowAllTags));
    }
    TRTVPaneMenu::SetCaptions(item_, play, pane->ShowTag);
    // The order matters: first every item follows Playing, then the three items that also make
    // sense on an idle pane are switched back on, and last the server and the rights narrow the
    // rest.
    for (QAction* action : menu_->actions()) action->setEnabled(play.Playing);
    for (const char* name : {"Menu_CloseAll", "Menu_Tag", "Menu_TagAll"}) item_(name)->setEnabled(true);
    if (!play.Playing) return;
    // The pane is looked up again when a resolution is picked, so the change goes to the pane
    // playing then and not to one remembered from here.
    TRTVPaneMenu::FillResolutions(resolutions_, info_, play, [this](const std::string& code) {
        if (TRTVContext_Map* selected = panes_.PlayingPane()) TRTVPaneMenu::ChangeResolution(*selected->Play, code);
    });
    item_("Menu_RecordToVOD")->setEnabled(TRTVPaneMenu::HasVodServer(info_, play));
    item_("Menu_Picture")->setEnabled(panes_.SelectedCan(TCompetenceList::Snapshot));
    item_("Menu_RecordToLocal")->setEnabled(panes_.SelectedCan(TCompetenceList::Record));
}

void TMapPaneMenu::Picture() {
    if (TRTVContext_Map* pane = panes_.SelectedPane()) pane->Play->Picture();
}

void TMapPaneMenu::RecordToLocal() {
    TRTVContext_Map* pane = panes_.SelectedPane();
    if (!pane) return;
    pane->Play->Recording ? pane->Play->StopRecord() : pane->Play->Record(std::string());
}

void TMapPaneMenu::RecordToVOD() {
    TRTVContext_Map* pane = panes_.SelectedPane();
    if (!pane) return;
    // Tested before the connection, so a running recording can still be stopped after the channel
    // has dropped.
    if (pane->Play->RecordingToVOD) {
        pane->StopRecordToVOD();
        return;
    }
    if (!pane->Play->Connected) {
        prompts_.Notify("通道未连接，不能录像到点播", 2);
        return;
    }
    TForm_RecordToVOD dialog(prompts_.Owner);
    if (prompts_.RunDialog(dialog)) pane->StartRecordToVOD(dialog.Minutes, dialog.KeyStr);
}

void TMapPaneMenu::ChangeCodeType() {
    TRTVContext_Map* pane = panes_.PlayingPane();
    if (!pane) return;
    if (pane->Play->Recording &&
        !prompts_.Ask(QString::fromUtf8("码流切换"), QString::fromUtf8("此操作会关闭录像，\r\n是否继续？")))
        return;
    // Copied by value before StopPlay, so the restart doesn't depend on what stopping leaves in
    // Play.
    std::string hostId = pane->Play->HostID, channelId = pane->Play->ChannelID;
    // Type 0 becomes 1; any other type goes back to 0.
    int next = pane->Play->CodeType == 0 ? 1 : 0;
    pane->StopPlay();
    pane->PlayChannel(hostId, channelId, next);
}

void TMapPaneMenu::SetAspect(int mode) {
    TRTVContext_Map* pane = panes_.SelectedPane();
    if (!pane || pane->AspectMode == mode) return;
    pane->AspectMode = mode;
    // ShowTag is passed unchanged: the call is made for the new AspectMode, not to switch the
    // title bar.
    pane->ApplyTag(pane->ShowTag);
}

void TMapPaneMenu::ToggleSound() {
    if (TRTVContext_Map* pane = panes_.SelectedPane())
        pane->Play->SoundOn ? pane->Play->CloseSound() : pane->Play->OpenSound();
}

void TMapPaneMenu::ToggleTalk() {
    if (TRTVContext_Map* pane = panes_.SelectedPane())
        pane->Play->Talking ? pane->Play->StopTalk() : pane->Play->Talk();
}

void TMapPaneMenu::ToggleRain() {
    if (TRTVContext_Map* pane = panes_.SelectedPane())
        pane->Play->WiperOn ? pane->Play->StopRain() : pane->Play->Rain();
}

void TMapPaneMenu::ToggleLight() {
    if (TRTVContext_Map* pane = panes_.SelectedPane())
        pane->Play->LightOn ? pane->Play->StopLight() : pane->Play->Light();
}

void TMapPaneMenu::Close() {
    TRTVContext_Map* pane = panes_.PlayingPane();
    if (!pane) return;
    // Only a recording pane asks; a refusal leaves both the picture and the recording running.
    if (pane->Play->Recording && !prompts_.Ask(QString(), QString::fromUtf8("通道正在录像，关闭播放将关闭录像")))
        return;
    pane->StopPlay();
}

void TMapPaneMenu::CloseAll() { panes_.StopAll(); }

void TMapPaneMenu::ToggleTag() {
    if (TRTVContext_Map* pane = panes_.SelectedPane()) pane->ApplyTag(!pane->ShowTag);
}

void TMapPaneMenu::ToggleAllTags() {
    // The caption decides for all panes alike, so a mixed set ends up uniform instead of each bar
    // flipping. The loop covers every pane in the list, not just those on screen.
    bool hide = item_("Menu_TagAll")->text() == QString::fromUtf8(kHideAllTags);
    for (int k = 0; k < panes_.Count(); ++k) panes_.Items(k)->ApplyTag(!hide);
}

}  // namespace Client
