#pragma once
// The live view's pane menu on the selected pane: snapshots, recording
// (locally and to the recording server), resolution and stream, the
// picture's aspect, sound, wiper, light, manual alarms, electronic zoom,
// preview groups and their tours, scenes, closing, the title bars, the
// pane's properties, full screen and the chat message. Its items carry
// object names; their captions and states follow the pane before the menu
// opens.
//
// GUI thread only.

#include "client/core/Unit_Handler_ChatServer.h"
#include "client/liveview/Unit_Handler_RealPlayTrees.h"

#include <QObject>

#include <functional>
#include <string>

class QAction;
class QMenu;
class QWidget;

namespace Client {

class TPublicInfo;
class TRTVContext;
class TRTVContextList;

class TRealPlayPaneMenu : public QObject {
    Q_OBJECT
public:
    // trees, dialogs and ask outlive the handler.
    TRealPlayPaneMenu(TPublicInfo& info, TRTVContextList& panes, TRealPlayTrees& trees, TRealPlayDialogs& dialogs,
                      const TRealPlayTrees::Question& ask);

    // Full screen on and off (the "全屏" item). GUI thread.
    std::function<void()> FullScreen;
    // The chat port of the service host. GUI thread.
    int ChatPort = TChatServer::kDefaultPort;

    // Builds the menu, owned by owner; it prepares itself before it opens. GUI thread.
    void Build(QWidget* owner);
    // GUI thread.
    QMenu* Menu() { return menu_; }
    // Captions, enabled and shown items from the selected pane. GUI thread.
    void Prepare();

private:
    QAction* Item(const char* name);
    TRTVContext* Pane();
    QAction* Add(QMenu* menu, const char* name, const char* caption, std::function<void()> action);
    QMenu* Sub(const char* name, const char* caption);
    void AddPlayItems();
    void AddExtraItems(QMenu* extra);
    void AddPaneItems();
    void FillGroups(bool playing);
    void RecordToVOD();
    void CloseSelected();
    void ChangeCodeType();
    void SetAspect(int mode);
    void ToggleAllTags();
    void ManualAlarm();
    void SendChatMessage();
    void StopScroll();

    TPublicInfo& info_;
    TRTVContextList& panes_;
    TRealPlayTrees& trees_;
    TRealPlayDialogs& dialogs_;
    const TRealPlayTrees::Question& ask_;
    QMenu* menu_ = nullptr;
};

}  // namespace Client
