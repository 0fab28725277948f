// The pane menu of the live-view window and its hot keys, on the selected pane.

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/lib/ZorvikFormUIWithMsnMsg.h"
#include "client/lib/ZorvikTCPClientSocket.h"
#include "client/liveview/Unit_Form_RealPlay.h"
#include "client/liveview/Unit_Handler_RTVContext.h"
#include "client/widgets/Unit_Handler_RTVPaneMenu.h"
#include "platform/TextCodec.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>
#include <chrono>

namespace Client {

// Finds an action of the pane menu by its object name. Callers use the result at once without a
// null test, so a name passed here must be one that BuildPaneMenu gave out.
QAction* TForm_RealPlay::Item(const char* name) { return paneMenu_->findChild<QAction*>(name); }

TRTVContext* TForm_RealPlay::Pane() { return panes_->SelectedPane(); }

bool TForm_RealPlay::CanOnPane(int right) {
    TRTVContext* pane = Pane();
    return pane && CanChannel(right, pane->Play->ChannelID);
}

// Builds the fixed items with their actions. What depends on the pane (captions, enabled and
// visible items, the group and resolution submenus) is filled in by PreparePaneMenu, which
// aboutToShow runs before each opening.
void TForm_RealPlay::BuildPaneMenu() {
    paneMenu_ = new QMenu(this);
    paneMenu_->setObjectName("PopupMenu_IN");
    connect(paneMenu_, &QMenu::aboutToShow, this, &TForm_RealPlay::PreparePaneMenu);
    auto add = [this](QMenu* menu, const char* name, const char* caption, std::function<void()> action) {
        QAction* item = menu->addAction(QString::fromUtf8(caption));
        item->setObjectName(name);
        item->setParent(paneMenu_);
        if (action) connect(item, &QAction::triggered, this, [action] { action(); });
        return item;
    };
    // The name goes on the submenu's own action, not on the QMenu, because Item searches for
    // actions; the submenu is then reached through menu() of that action.
    auto sub = [this](const char* name, const char* caption) {
        QMenu* menu = paneMenu_->addMenu(QString::fromUtf8(caption));
        menu->menuAction()->setObjectName(name);
        menu->menuAction()->setParent(paneMenu_);
        return menu;
    };
    // Tested again at the click, since playing can end while the menu is open. The pane is checked
    // first, so a missing selection is not dereferenced.
    auto playing = [this] { return Pane() && Pane()->Play->Playing; };
    add(paneMenu_, "Menu_Picture", "抓图", [this, playing] {
        if (playing()) Pane()->Play->Picture();
    });
    add(paneMenu_, "Menu_RecordToLocal", "录像到本地", [this, playing] {
        if (playing()) Pane()->Play->Recording ? Pane()->Play->StopRecord() : Pane()->Play->Record(std::string());
    });
    add(paneMenu_, "Menu_RecordToVOD", "录像到点播", [this] { RecordToVODClick(); });
    sub("Menu_Resolution", "分辨率");
    add(paneMenu_, "Menu_ChangeCodeType", "切换到子码流", [this] { ChangeCodeType(); });
    QMenu* window = sub("N8", "切换窗口模式");
    add(window, "Menu_FullXY", "全画面", [this] { SetAspect(0); });
    add(window, "Menu_4X3Y", " 4：3", [this] { SetAspect(1); });
    add(window, "Menu_16X9Y", "16：9", [this] { SetAspect(2); });
    QMenu* extra = sub("N6", "高级功能");
    add(extra, "Menu_Sound", "监听开", [this, playing] {
        if (playing()) Pane()->Play->SoundOn ? Pane()->Play->CloseSound() : Pane()->Play->OpenSound();
    });
    add(extra, "Menu_Talk", "对讲开", [this, playing] {
        if (playing()) Pane()->Play->Talking ? Pane()->Play->StopTalk() : Pane()->Play->Talk();
    })->setVisible(false);
    add(extra, "Menu_Rain", "雨刷开", [this, playing] {
        if (playing()) Pane()->Play->WiperOn ? Pane()->Play->StopRain() : Pane()->Play->Rain();
    });
    add(extra, "Menu_Light", "灯光开", [this, playing] {
        if (playing()) Pane()->Play->LightOn ? Pane()->Play->StopLight() : Pane()->Play->Light();
    });
    add(extra, "Menu_Alarm", "手动报警", [this] { ManualAlarm(); });
    add(extra, "Menu_Zoom", "电子放大", [this, playing] {
        if (playing()) Pane()->ZoomMode ? Pane()->ZoomOff() : Pane()->ZoomOn();
    });
    paneMenu_->addSeparator();
    sub("Menu_PreviewGroup", "加入轮循组");
    sub("Menu_Scroll", "轮循");
    add(paneMenu_, "Menu_SaveTo", "保存场景", [this] { SaveScene(); });
    paneMenu_->addSeparator();
    add(paneMenu_, "Menu_Close", "关闭", [this] { CloseSelected(); });
    add(paneMenu_, "Menu_CloseAll", "关闭全部", [this] { panes_->StopAll(); });
    add(paneMenu_, "Menu_Tag", "隐藏标题框", [this] {
        if (TRTVContext* pane = Pane()) pane->Arrange(!pane->ShowTag);
    });
    add(paneMenu_, "Menu_TagAll", "显示所有标题框", [this] { ToggleAllTags(); });
    paneMenu_->addSeparator();
    add(paneMenu_, "Menu_Attribute", "属性", [this, playing] {
        if (playing() && Dialogs.Attribute) Dialogs.Attribute(*Pane());
    });
    add(paneMenu_, "Menu_AllFullScreen", "全屏", [this] { FullScreenClick(); });
    add(paneMenu_, "N11", "发送消息", [this] { SendChatMessage(); })->setVisible(false);
    add(paneMenu_, "Menu_StopScroll", "停止轮巡", [this] {
        TRTVContext* pane = Pane();
        if (!pane || !pane->Play->InTour || !info_.PreviewGroupList.FindByID(pane->Play->TourGroupID)) return;
        StopTour(pane->Play->TourGroupID);
    });
}

namespace {

// The top-level items in menu order; those a pane that does not play keeps enabled.
struct TTopItem {
    const char* name;
    bool idle;
};
// PreparePaneMenu dereferences Item for every name here, so each must match one set in
// BuildPaneMenu. Menu_StopScroll is not in the table because its visibility is the reverse of the
// others': it shows only during a tour.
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

// Works from the general to the particular: the table sets a first enabled state, later lines
// override it for single items, and the last ones choose between the normal menu and the tour
// menu. Moving the table loop further down would undo the overrides. With no pane selected the
// menu stays as it was last time.
void TForm_RealPlay::PreparePaneMenu() {
    TRTVContext* pane = Pane();
    if (!pane) return;
    TRTVPlay& play = *pane->Play;
    bool anyTag = false;
    // Only panes inside the current layout count: with LayoutMode 4 these are panes 0 to 3, and a
    // tag left on in pane 7 does not matter. The test against Count keeps the index inside the
    // list.
    for (int i = 0; i < panes_->LayoutMode && i < panes_->Count(); ++i) anyTag = anyTag || panes_->Items(i)->ShowTag;
    auto caption = [this](const char* name, bool on, const char* whenOn, const char* whenOff) {
        Item(name)->setText(QString::fromUtf8(on ? whenOn : whenOff));
    };
    // ToggleAllTags reads this caption back to decide its direction, so the text is state as well
    // as label; a change to the wording has to be made in both places.
    caption("Menu_TagAll", anyTag, "隐藏所有标题框", "显示所有标题框");
    TRTVPaneMenu::SetCaptions([this](const char* name) { return Item(name); }, play, pane->ShowTag);
    for (const TTopItem& top : kTopItems) Item(top.name)->setEnabled(play.Playing || top.idle);
    QMenu* groups = Item("Menu_PreviewGroup")->menu();
    QMenu* resolutions = Item("Menu_Resolution")->menu();
    QMenu* scroll = Item("Menu_Scroll")->menu();
    groups->clear();
    scroll->clear();
    info_.PreviewGroupList.ForEach([&](TPreviewGroup& group) {
        // Copied, because the lambdas run after ForEach has ended, when the group may have been
        // changed or removed.
        std::string id = group.PreviewGroupID;
        QString name = QString::fromStdString(group.PreviewGroupName);
        connect(scroll->addAction(name), &QAction::triggered, this, [this, id] { StartTourMenu(id); });
        if (play.Playing)
            connect(groups->addAction(name), &QAction::triggered, this, [this, id] { AddToPreviewGroup(id); });
    });
    if (play.Playing) {
        if (groups->isEmpty()) Item("Menu_PreviewGroup")->setEnabled(false);
        TRTVPaneMenu::FillResolutions(resolutions, info_, play, [this](const std::string& code) {
            if (Pane() && Pane()->Play->Playing) TRTVPaneMenu::ChangeResolution(*Pane()->Play, code);
        });
        Item("Menu_RecordToVOD")->setEnabled(TRTVPaneMenu::HasVodServer(info_, play));
        Item("Menu_Picture")->setEnabled(CanOnPane(TCompetenceList::Snapshot));
        Item("Menu_RecordToLocal")->setEnabled(CanOnPane(TCompetenceList::Record));
    }
    // Overrides the table, which disables this entry for an idle pane: a tour can be started there
    // too, provided at least one group exists.
    Item("Menu_Scroll")->setEnabled(!scroll->isEmpty());
    Item("Menu_AllFullScreen")->setEnabled(true);
    caption("Menu_AllFullScreen", info_.FullScreen, "退出全屏", "全屏");
    for (const TTopItem& top : kTopItems) Item(top.name)->setVisible(!play.InTour);
    Item("Menu_StopScroll")->setVisible(play.InTour);
    Item("Menu_StopScroll")->setEnabled(play.InTour);
}

void TForm_RealPlay::RecordToVODClick() {
    TRTVContext* pane = Pane();
    if (!pane || !pane->Play->Playing) return;
    if (pane->Play->RecordingToVOD) {
        pane->StopRecordToVOD();
        return;
    }
    int minutes = 0;
    std::string keyStr;
    if (Dialogs.RecordToVOD && Dialogs.RecordToVOD(*pane, minutes, keyStr)) pane->StartRecordToVOD(minutes, keyStr);
}

void TForm_RealPlay::CloseSelected() {
    TRTVContext* pane = Pane();
    if (!pane || !pane->Play->Playing) return;
    // Ask runs only while the pane records, since closing would end the recording too; any other
    // playing pane closes at once.
    if (pane->Play->Recording && !Ask("", "通道正在录像，关闭播放将关闭录像")) return;
    pane->StopPlay();
}

void TForm_RealPlay::ChangeCodeType() {
    TRTVContext* pane = Pane();
    if (!pane || !pane->Play->Playing) return;
    if (pane->Play->Recording && !Ask("码流切换", "此操作会关闭录像，\r\n是否继续？")) return;
    // Type 1 goes back to 0 and any other value goes to 1, so repeated clicks alternate between
    // the two. The stream is replayed, which is why a running recording needs consent first.
    pane->Play->Replay(pane->Play->CodeType == 1 ? 0 : 1);
}

void TForm_RealPlay::SetAspect(int mode) {
    TRTVContext* pane = Pane();
    if (!pane || pane->AspectMode == mode) return;
    pane->AspectMode = mode;
    pane->Arrange(pane->ShowTag);
}

void TForm_RealPlay::ToggleAllTags() {
    // The direction comes from the caption PreparePaneMenu wrote at the last opening, not from the
    // panes. It is applied to the whole list, including panes beyond the current layout, so they
    // agree when a larger layout shows them.
    bool hide = Item("Menu_TagAll")->text() == QString::fromUtf8("隐藏所有标题框");
    for (int i = 0; i < panes_->Count(); ++i) panes_->Items(i)->Arrange(!hide);
}

// Makes an alarm for the selected pane's channel and puts it in the shared queue, from which the
// alarm strip's Tick picks it up like other alarms. The host is needed first because the kinds
// offered depend on its ProductorID.
void TForm_RealPlay::ManualAlarm() {
    TRTVContext* pane = Pane();
    if (!pane) return;
    TRemoteHost* host = info_.RemoteHostList.FindByID(pane->Play->HostID);
    if (!host) {
        Zorvik::ShowMsnMessage("找不到主机信息", 2);
        return;
    }
    std::string kindId, text;
    if (!Dialogs.AlarmKind || !Dialogs.AlarmKind(host->ProductorID, kindId, text)) return;
    auto alarm = std::make_unique<TAlarmObject>();
    alarm->AlarmInfoID = std::to_string(TRTVPlay::TickCount());
    // The strip's ParseTime must be able to read this text: a time it cannot parse counts as
    // expired there, whatever the alarm's real age.
    alarm->AlarmDateTime = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss").toStdString();
    alarm->AlarmKind = kindId;
    alarm->AlarmContext = text;
    alarm->RemoteHostID = pane->Play->HostID;
    alarm->ChannelIndex = pane->Play->ChannelIndex;
    info_.AlarmQueue.Push(std::move(alarm));
}

void TForm_RealPlay::StartTourMenu(const std::string& groupId) {
    SyncTours();
    TTourGroup* tour = tours_.Find(groupId);
    TPreviewGroup* group = info_.PreviewGroupList.FindByID(groupId);
    if (!tour || !group) return;
    if (tour->Touring) {
        Zorvik::ShowMsnMessage("此预览组已在别的窗口轮巡", 0);
        return;
    }
    std::vector<int> chosen;
    if (Dialogs.PreviewGroupPlay && Dialogs.PreviewGroupPlay(*group, chosen)) StartTour(groupId, chosen, true);
}

// UpdateItems is handed the group's whole member list, not just the addition: the present members
// are copied and the new one appended, so a group of three is sent as four. Sending the new item
// alone would leave the others out of the list.
void TForm_RealPlay::AddToPreviewGroup(const std::string& groupId) {
    TRTVContext* pane = Pane();
    if (!pane || !pane->Play->Playing) return;
    std::string channelId = pane->Play->ChannelID;
    if (info_.PreviewGroupItemList.Find(groupId, channelId)) {
        Zorvik::ShowMsnMessage("预览组已有这个通道", 2);
        return;
    }
    TPreviewGroupItemList members;
    info_.PreviewGroupItemList.ForEach([&](TPreviewGroupItem& item) {
        if (item.PreviewGroupID == groupId) members.Append(std::make_unique<TPreviewGroupItem>(item));
    });
    auto item = std::make_unique<TPreviewGroupItem>();
    item->PreviewGroupID = groupId;
    item->ChannelID = channelId;
    members.Append(std::move(item));
    // Any result but 1 counts as failure; then neither the tree nor the tours are reloaded.
    if (info_.PreviewGroupItemList.UpdateItems(members, groupId) != 1) {
        Zorvik::ShowMsnMessage("在预览组中增加通道失败", 2);
        return;
    }
    trees_[TreePreview]->LoadPreviewGroups();
    SyncTours();
    Zorvik::ShowMsnMessage("已将当前通道加到预览组中", 0);
}

void TForm_RealPlay::SaveScene() {
    // A scene needs at least one pane of the current layout that plays or belongs to a tour; a
    // touring pane counts even if nothing plays in it at that moment.
    bool any = false;
    for (int i = 0; i < panes_->LayoutMode && i < panes_->Count(); ++i)
        any = any || panes_->Items(i)->Play->Playing || panes_->Items(i)->Play->InTour;
    if (!any) {
        Zorvik::ShowMsnMessage("没有通道在播放,不能保存场景", 2);
        return;
    }
    if (!Dialogs.SceneAdd || !Dialogs.SceneAdd(*panes_)) return;
    Zorvik::ShowMsnMessage("保存成功", 0);
    trees_[TreeScene]->LoadScenes();
}

void TForm_RealPlay::SendChatMessage() {
    std::string text;
    if (!Dialogs.ChatMessage || !Dialogs.ChatMessage(text)) return;
    // No answer is awaited and no outcome shown. The listeners read one line
    // of GB2312 text, so a line break inside it would cut the message.
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
    Zorvik::TZorvikTCPClientSocket socket;
    if (socket.Connect(info_.Host(), ChatPort, 10)) socket.SendLine(Platform::Utf8ToGb(text), 10000);
    socket.Close();
}

// True means the key is used up and is not passed on to QWidget. That also holds when the action
// could not run, for instance for an arrow key on an idle pane or without the PTZ right. The
// arrows are tested first and work with any modifier; the letters need Alt.
bool TForm_RealPlay::HotKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    TRTVContext* pane = Pane();
    bool ctrl = modifiers & Qt::ControlModifier, alt = modifiers & Qt::AltModifier;
    bool playing = pane && pane->Play->Playing;
    // Pairs of key and turn direction: 0 up, 1 down, 2 left, 3 right. HotKeyUp has the same table
    // and the two must agree, or a release would stop a direction other than the one started.
    static const std::pair<int, int> kArrows[] = {
        {Qt::Key_Left, 2}, {Qt::Key_Up, 0}, {Qt::Key_Right, 3}, {Qt::Key_Down, 1}};
    for (auto [arrow, kind] : kArrows)
        if (key == arrow) {
            if (playing && CanOnPane(TCompetenceList::PTZ)) pane->Play->PTZTurn(kind, 0, ptz_->Speed);
            return true;
        }
    if (key == Qt::Key_Escape && info_.FullScreen) {
        FullScreenClick();
        return true;
    }
    if (ctrl && key == Qt::Key_0) {
        FullScreenClick();
        return true;
    }
    static const int kDigitLayouts[] = {1, 4, 6, 8, 9, 13, 16};
    if (ctrl && key >= Qt::Key_1 && key <= Qt::Key_7) {
        // Digit keys have consecutive codes, so the difference is the index: Ctrl+6 gives 5 and
        // thus 13 panes. The range test above keeps it within the seven entries.
        SetLayout(kDigitLayouts[key - Qt::Key_1]);
        return true;
    }
    if (!alt) return false;
    switch (key) {
        case Qt::Key_C:
            if (playing) pane->Play->Stop();
            return true;
        case Qt::Key_P:
            if (playing && CanOnPane(TCompetenceList::Snapshot)) pane->Play->Picture();
            return true;
        case Qt::Key_Q:
            if (playing) pane->Play->SoundOn ? pane->Play->CloseSound() : pane->Play->OpenSound();
            return true;
        case Qt::Key_S:
            SaveScene();
            return true;
        case Qt::Key_V:
            if (playing && CanOnPane(TCompetenceList::Record))
                pane->Play->Recording ? pane->Play->StopRecord() : pane->Play->Record(std::string());
            return true;
        default:
            return false;
    }
}

bool TForm_RealPlay::HotKeyUp(int key) {
    static const std::pair<int, int> kArrows[] = {
        {Qt::Key_Left, 2}, {Qt::Key_Up, 0}, {Qt::Key_Right, 3}, {Qt::Key_Down, 1}};
    TRTVContext* pane = Pane();
    for (auto [arrow, kind] : kArrows)
        if (key == arrow) {
            if (pane && pane->Play->Playing) pane->Play->PTZTurn(kind, 1, ptz_->Speed);
            return true;
        }
    return false;
}

void TForm_RealPlay::keyPressEvent(QKeyEvent* event) {
    // Auto-repeat is skipped so that a held key acts once: otherwise a held Alt+Q would switch the
    // sound on and off, and Ctrl+0 would flip full screen, again and again.
    if (info_.IniFile.HotKey_IsEnable && !event->isAutoRepeat() && HotKeyDown(event->key(), event->modifiers())) return;
    QWidget::keyPressEvent(event);
}

void TForm_RealPlay::keyReleaseEvent(QKeyEvent* event) {
    // A held key can also produce repeated releases in Qt; counting them would stop the camera
    // while the arrow is still down.
    if (info_.IniFile.HotKey_IsEnable && !event->isAutoRepeat() && HotKeyUp(event->key())) return;
    QWidget::keyReleaseEvent(event);
}

}  // namespace Client
