/*
 * Builds one popup menu and keeps it in step with the selected pane. Build creates the items once
 * under fixed object names, and aboutToShow then runs Prepare, which looks them up by name and
 * resets captions, enabling and visibility from the pane's play state. The handlers find the pane
 * again at the moment of the click, so they act on the selection of that time. Work on tours,
 * scenes and preview groups is passed to TRealPlayTrees, and questions to the user go through the
 * optional callbacks in dialogs_. Build has to run before Prepare, because menu_ is null until
 * then.
 */
#include "client/liveview/Unit_Handler_RealPlayPaneMenu.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/lib/ZorvikFormUIWithMsnMsg.h"
#include "client/lib/ZorvikTCPClientSocket.h"
#include "client/liveview/Unit_Handler_RTVContext.h"
#include "client/liveview/Unit_Handler_RTVContextList.h"
#include "client/widgets/Unit_Handler_RTVPaneMenu.h"
#include "platform/TextCodec.h"

#include <QDateTime>
#include <QMenu>

#include <algorithm>

namespace Client {

namespace {

// The top-level items in menu order; those a pane that does not play keeps enabled.
struct TTopItem {
    // Must equal an object name given through Add or Sub, since Prepare uses the action it finds
    // under this name directly.
    const char* name;
    bool idle;
};
// Prepare walks this table twice, once to enable the items and once to hide them during a tour.
// Menu_StopScroll is left out because its visibility is the reverse of the others.
constexpr TTopItem kTopItems[] = {{"Menu_Picture", false},
                                  {"Menu_RecordToLocal", false},
                                  {"Menu_RecordToVOD", false},
                                  {"Menu_Resolution", false},
                                  {"Menu_ChangeCodeType", false},
                                  {"N8", false},
                                  {"N6", false},
                                  {"Menu_PreviewGroup", false},
                                  {"Menu_Scroll", false},
                                  {"Menu_SaveTo", false},
                                  {"Menu_Close", false},
                                  {"Menu_CloseAll", true},
                                  {"Menu_Tag", true},
                                  {"Menu_TagAll", true},
                                  {"Menu_Attribute", false},
                                  {"Menu_AllFullScreen", true},
                                  {"N11", true}};

}  // namespace

TRealPlayPaneMenu::TRealPlayPaneMenu(TPublicInfo& info, TRTVContextList& panes, TRealPlayTrees& trees,
                                     TRealPlayDialogs& dialogs, const TRealPlayTrees::Question& ask)
    : info_(info), panes_(panes), trees_(trees), dialogs_(dialogs), ask_(ask) {}

// findChild searches the whole tree of children, so one lookup serves both the top level and the
// sub-menus.
QAction* TRealPlayPaneMenu::Item(const char* name) { return menu_->findChild<QAction*>(name); }

// The selected pane whether it plays or not, and possibly null. Actions that need a running
// picture ask for PlayingPane instead.
TRTVContext* TRealPlayPaneMenu::Pane() { return panes_.SelectedPane(); }

QAction* TRealPlayPaneMenu::Add(QMenu* menu, const char* name, const char* caption, std::function<void()> action) {
    QAction* item = menu->addAction(QString::fromUtf8(caption));
    item->setObjectName(name);
    // Items of the sub-menus are found by name from the menu as well.
    item->setParent(menu_);
    // With this as the connection's context, the handler is disconnected when this object is
    // destroyed, even if owner keeps the menu alive longer.
    if (action) connect(item, &QAction::triggered, this, [action] { action(); });
    return item;
}

// The name goes on the sub-menu's own action, not on the QMenu, so Item finds it like any other
// item and Item(name)->menu() leads back to the sub-menu.
QMenu* TRealPlayPaneMenu::Sub(const char* name, const char* caption) {
    QMenu* menu = menu_->addMenu(QString::fromUtf8(caption));
    menu->menuAction()->setObjectName(name);
    menu->menuAction()->setParent(menu_);
    return menu;
}

// The order of the calls is the order on screen. menu_ has to be set first, as Add and Sub both
// attach their items to it.
void TRealPlayPaneMenu::Build(QWidget* owner) {
    menu_ = new QMenu(owner);
    menu_->setObjectName("PopupMenu_IN");
    connect(menu_, &QMenu::aboutToShow, this, &TRealPlayPaneMenu::Prepare);
    AddPlayItems();
    AddExtraItems(Sub("N6", "高级功能"));
    menu_->addSeparator();
    // This sub-menu and the next are created empty; FillGroups fills them at each opening.
    Sub("Menu_PreviewGroup", "加入轮循组");
    Sub("Menu_Scroll", "轮循");
    Add(menu_, "Menu_SaveTo", "保存场景", [this] { trees_.SaveScene(); });
    menu_->addSeparator();
    AddPaneItems();
}

void TRealPlayPaneMenu::AddPlayItems() {
    Add(menu_, "Menu_Picture", "抓图", [this] {
        if (TRTVContext* pane = panes_.PlayingPane()) pane->Play->Picture();
    });
    Add(menu_, "Menu_RecordToLocal", "录像到本地", [this] {
        if (TRTVContext* pane = panes_.PlayingPane())
            pane->Play->Recording ? pane->Play->StopRecord() : pane->Play->Record(std::string());
    });
    Add(menu_, "Menu_RecordToVOD", "录像到点播", [this] { RecordToVOD(); });
    // Stays empty here; Prepare has it filled for the channel that is playing.
    Sub("Menu_Resolution", "分辨率");
    Add(menu_, "Menu_ChangeCodeType", "切换到子码流", [this] { ChangeCodeType(); });
    QMenu* window = Sub("N8", "切换窗口模式");
    Add(window, "Menu_FullXY", "全画面", [this] { SetAspect(0); });
    Add(window, "Menu_4X3Y", " 4：3", [this] { SetAspect(1); });
    Add(window, "Menu_16X9Y", "16：9", [this] { SetAspect(2); });
}

// Each switch reads the pane's state at the click and not the item's caption, so it still turns
// the right way if the state changed while the menu was open.
void TRealPlayPaneMenu::AddExtraItems(QMenu* extra) {
    Add(extra, "Menu_Sound", "监听开", [this] {
        if (TRTVContext* pane = panes_.PlayingPane())
            pane->Play->SoundOn ? pane->Play->CloseSound() : pane->Play->OpenSound();
    });
    Add(extra, "Menu_Talk", "对讲开", [this] {
        if (TRTVContext* pane = panes_.PlayingPane()) pane->Play->Talking ? pane->Play->StopTalk() : pane->Play->Talk();
    })->setVisible(false);
    Add(extra, "Menu_Rain", "雨刷开", [this] {
        if (TRTVContext* pane = panes_.PlayingPane()) pane->Play->WiperOn ? pane->Play->StopRain() : pane->Play->Rain();
    });
    Add(extra, "Menu_Light", "灯光开", [this] {
        if (TRTVContext* pane = panes_.PlayingPane())
            pane->Play->LightOn ? pane->Play->StopLight() : pane->Play->Light();
    });
    Add(extra, "Menu_Alarm", "手动报警", [this] { ManualAlarm(); });
    Add(extra, "Menu_Zoom", "电子放大", [this] {
        if (TRTVContext* pane = panes_.PlayingPane()) pane->ZoomMode ? pane->ZoomOff() : pane->ZoomOn();
    });
}

void TRealPlayPaneMenu::AddPaneItems() {
    Add(menu_, "Menu_Close", "关闭", [this] { CloseSelected(); });
    Add(menu_, "Menu_CloseAll", "关闭全部", [this] { panes_.StopAll(); });
    Add(menu_, "Menu_Tag", "隐藏标题框", [this] {
        // Arrange takes the wanted title bar state, so passing the negated flag flips it.
        if (TRTVContext* pane = Pane()) pane->Arrange(!pane->ShowTag);
    });
    Add(menu_, "Menu_TagAll", "显示所有标题框", [this] { ToggleAllTags(); });
    menu_->addSeparator();
    Add(menu_, "Menu_Attribute", "属性", [this] {
        if (TRTVContext* pane = panes_.PlayingPane(); pane && dialogs_.Attribute) dialogs_.Attribute(*pane);
    });
    Add(menu_, "Menu_AllFullScreen", "全屏", [this] {
        // Read at the click, so the callback may be assigned after Build.
        if (FullScreen) FullScreen();
    });
    Add(menu_, "N11", "发送消息", [this] { SendChatMessage(); })->setVisible(false);
    Add(menu_, "Menu_StopScroll", "停止轮巡", [this] { StopScroll(); });
}

// Without a selected pane the items keep the state of the last opening. The order matters: the
// table sets the general enabling first, then FillGroups and the checks of server and rights
// adjust single items.
void TRealPlayPaneMenu::Prepare() {
    TRTVContext* pane = Pane();
    if (!pane) return;
    TRTVPlay& play = *pane->Play;
    bool anyTag = false;
    // Only panes inside the current layout count: with LayoutMode 4 and 16 panes, indexes 0 to 3
    // are looked at.
    for (int i = 0; i < panes_.LayoutMode && i < panes_.Count(); ++i) anyTag = anyTag || panes_.Items(i)->ShowTag;
    auto caption = [this](const char* name, bool on, const char* whenOn, const char* whenOff) {
        Item(name)->setText(QString::fromUtf8(on ? whenOn : whenOff));
    };
    caption("Menu_TagAll", anyTag, "隐藏所有标题框", "显示所有标题框");
    TRTVPaneMenu::SetCaptions([this](const char* name) { return Item(name); }, play, pane->ShowTag);
    for (const TTopItem& top : kTopItems) Item(top.name)->setEnabled(play.Playing || top.idle);
    // Runs after the table pass because it may enable Menu_Scroll again: an idle pane has it
    // disabled by the table, yet a tour can be started there when groups exist.
    FillGroups(play.Playing);
    if (play.Playing) {
        // The handler asks for the playing pane again instead of capturing play, since it runs
        // later than this method.
        TRTVPaneMenu::FillResolutions(Item("Menu_Resolution")->menu(), info_, play, [this](const std::string& code) {
            if (TRTVContext* shown = panes_.PlayingPane()) TRTVPaneMenu::ChangeResolution(*shown->Play, code);
        });
        Item("Menu_RecordToVOD")->setEnabled(TRTVPaneMenu::HasVodServer(info_, play));
        Item("Menu_Picture")->setEnabled(pane->Can(TCompetenceList::Snapshot));
        Item("Menu_RecordToLocal")->setEnabled(pane->Can(TCompetenceList::Record));
    }
    Item("Menu_AllFullScreen")->setEnabled(true);
    caption("Menu_AllFullScreen", info_.FullScreen, "退出全屏", "全屏");
    // A pane in a tour loses all the table's items and is left with the one that stops the tour.
    for (const TTopItem& top : kTopItems) Item(top.name)->setVisible(!play.InTour);
    Item("Menu_StopScroll")->setVisible(play.InTour);
    Item("Menu_StopScroll")->setEnabled(play.InTour);
}

// The tour items list every preview group; a playing pane's channel may join one.
void TRealPlayPaneMenu::FillGroups(bool playing) {
    QMenu* groups = Item("Menu_PreviewGroup")->menu();
    QMenu* scroll = Item("Menu_Scroll")->menu();
    // Clearing removes the entries of the previous opening; without it each opening would list the
    // groups once more.
    groups->clear();
    scroll->clear();
    info_.PreviewGroupList.ForEach([&](TPreviewGroup& group) {
        // Copied because the handlers run long after ForEach has returned, when the group
        // reference may no longer hold.
        std::string id = group.PreviewGroupID;
        QString name = QString::fromStdString(group.PreviewGroupName);
        connect(scroll->addAction(name), &QAction::triggered, this, [this, id] { trees_.StartTourMenu(id); });
        if (playing)
            connect(groups->addAction(name), &QAction::triggered, this,
                    [this, id] { trees_.AddPaneToPreviewGroup(id); });
    });
    if (playing && groups->isEmpty()) Item("Menu_PreviewGroup")->setEnabled(false);
    Item("Menu_Scroll")->setEnabled(!scroll->isEmpty());
}

// One item both starts and stops. A start needs the dialog to return true, having filled in
// minutes and keyStr; a missing or cancelled dialog starts nothing.
void TRealPlayPaneMenu::RecordToVOD() {
    TRTVContext* pane = panes_.PlayingPane();
    if (!pane) return;
    if (pane->Play->RecordingToVOD) {
        pane->StopRecordToVOD();
        return;
    }
    int minutes = 0;
    std::string keyStr;
    if (dialogs_.RecordToVOD && dialogs_.RecordToVOD(*pane, minutes, keyStr)) pane->StartRecordToVOD(minutes, keyStr);
}

void TRealPlayPaneMenu::CloseSelected() {
    TRTVContext* pane = panes_.PlayingPane();
    if (!pane) return;
    if (pane->Play->Recording && !ask_("", "通道正在录像，关闭播放将关闭录像")) return;
    pane->StopPlay();
}

void TRealPlayPaneMenu::ChangeCodeType() {
    TRTVContext* pane = panes_.PlayingPane();
    if (!pane) return;
    if (pane->Play->Recording && !ask_("码流切换", "此操作会关闭录像，\r\n是否继续？")) return;
    // Switches between two streams: code type 1 becomes 0, and any other value becomes 1.
    pane->Play->Replay(pane->Play->CodeType == 1 ? 0 : 1);
}

// Works on an idle pane too. Arrange gets the present ShowTag, so the picture is laid out anew
// while the title bar stays as it was.
void TRealPlayPaneMenu::SetAspect(int mode) {
    TRTVContext* pane = Pane();
    if (!pane || pane->AspectMode == mode) return;
    pane->AspectMode = mode;
    pane->Arrange(pane->ShowTag);
}

void TRealPlayPaneMenu::ToggleAllTags() {
    // The caption set by Prepare decides the direction, so the click does what the user read. This
    // text must stay identical to the one in Prepare, or the comparison fails and the bars are
    // only ever shown. The loop covers panes outside the layout as well.
    bool hide = Item("Menu_TagAll")->text() == QString::fromUtf8("隐藏所有标题框");
    for (int i = 0; i < panes_.Count(); ++i) panes_.Items(i)->Arrange(!hide);
}

void TRealPlayPaneMenu::ManualAlarm() {
    TRTVContext* pane = Pane();
    if (!pane) return;
    // The host is needed for its ProductorID, which the dialog receives to offer alarm kinds.
    TRemoteHost* host = info_.RemoteHostList.FindByID(pane->Play->HostID);
    if (!host) {
        Lib::ShowMsnMessage("找不到主机信息", 2);
        return;
    }
    std::string kindId, text;
    if (!dialogs_.AlarmKind || !dialogs_.AlarmKind(host->ProductorID, kindId, text)) return;
    auto alarm = std::make_unique<TAlarmObject>();
    alarm->AlarmInfoID = std::to_string(TRTVPlay::TickCount());
    alarm->AlarmDateTime = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss").toStdString();
    alarm->AlarmKind = kindId;
    alarm->AlarmContext = text;
    alarm->RemoteHostID = pane->Play->HostID;
    alarm->ChannelIndex = pane->Play->ChannelIndex;
    // The queue takes ownership; alarm is empty after this call.
    info_.AlarmQueue.Push(std::move(alarm));
}

// Line breaks are removed while the text is still UTF-8, where those bytes cannot be part of a
// longer character, and only then is it converted.
void TRealPlayPaneMenu::SendChatMessage() {
    std::string text;
    if (!dialogs_.ChatMessage || !dialogs_.ChatMessage(text)) return;
    // No answer is awaited and no outcome shown. The listeners read one line
    // of GB2312 text, so a line break inside it would cut the message.
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
    Lib::TZorvikTCPClientSocket socket;
    if (socket.Connect(info_.Host(), ChatPort, 10)) socket.SendLine(Platform::Utf8ToGb(text), 10000);
    socket.Close();
}

void TRealPlayPaneMenu::StopScroll() {
    TRTVContext* pane = Pane();
    if (!pane || !pane->Play->InTour || !info_.PreviewGroupList.FindByID(pane->Play->TourGroupID)) return;
    // Stops the group in all panes that show it, not just in the selected one.
    trees_.StopTour(pane->Play->TourGroupID);
}

}  // namespace Client
