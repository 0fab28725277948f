/*
 * Builds one entry of callbacks for each module button and hands the five entries to the main
 * window. An entry makes its page in Create and takes that page back as a plain QWidget in its
 * other callbacks. The live view is also kept in a guarded pointer, through which alarm playback,
 * the channel states and the state page's rates reach it. The playback module is a separate
 * installed object that has to exist while its entry is in use.
 */
#include "client/app/Unit_Handler_Modules.h"

#include "client/admin/Unit_Form_Config.h"
#include "client/admin/Unit_Form_Manage.h"
#include "client/admin/Unit_Form_Manage_State.h"
#include "client/alarm/Unit_Handler_AlarmWindows.h"
#include "client/app/Unit_Form_Main.h"
#include "client/app/Unit_Handler_LiveViewDialogs.h"
#include "client/app/Unit_Handler_MainLogic.h"
#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/liveview/Unit_Form_RealPlay.h"
#include "client/core/Unit_Handler_AlarmActorPool.h"
#include "client/liveview/Unit_Handler_RTVContext.h"
#include "client/map/Unit_Form_Map.h"
#include "client/liveview/Unit_Handler_RTVContextList.h"
#include "client/playback/Unit_Form_RePlay.h"
#include "client/playback/Unit_VOD_RePlayModule.h"

#include <QKeyEvent>
#include <QPointer>

namespace Client {

namespace {

// The cast is unchecked. It holds because the callbacks of an entry name the same form type that
// the entry's Create returns; change both together.
template <class TForm>
TForm& As(QWidget* form) {
    return *static_cast<TForm*>(form);
}

// The live view the state page reads its panes' rates from.
QPointer<TForm_RealPlay>& LiveForm() {
    // A QPointer turns null when the window is destroyed, so users can test it instead of keeping
    // a dangling pointer.
    static QPointer<TForm_RealPlay> form;
    return form;
}

// Empty before the live view exists and after it is gone. Panes without a player are left out, so
// a position in this list is not a pane index.
std::vector<std::pair<bool, std::string>> PaneRates() {
    std::vector<std::pair<bool, std::string>> rates;
    if (!LiveForm()) return rates;
    TRTVContextList& panes = LiveForm()->Panes();
    for (int i = 0; i < panes.Count(); ++i)
        if (TRTVContext* pane = panes.Items(i); pane && pane->Play)
            rates.emplace_back(pane->Play->Playing, pane->Play->RateBit);
    return rates;
}

// The dialogs the live-view window opens from its trees, pane menu and panel.
void PlugLiveViewDialogs(TPublicInfo& info, TForm_RealPlay* live) {
    TRealPlayDialogs& dialogs = live->Dialogs;
    dialogs.Broadcast = BroadcastOpener(info, live);
    dialogs.Talk = TalkOpener(live);
    dialogs.ChatMessage = ChatMessageOpener(live);
    dialogs.PreviewGroupAdd = PreviewGroupAddOpener(info, live);
    dialogs.PreviewGroupUpdate = PreviewGroupUpdateOpener(info, live);
    dialogs.FavoriteAdd = FavoriteAddOpener(info, live);
    dialogs.FavoriteUpdate = FavoriteUpdateOpener(info, live);
    dialogs.PreviewGroupPlay = PreviewGroupPlayOpener(info, live);
    dialogs.SceneAdd = SceneAddOpener(info, live);
    dialogs.SceneUpdate = SceneUpdateOpener(info, live);
    dialogs.PresetAdd = PresetAddOpener(info, live);
    dialogs.CruiseConfig = CruiseConfigOpener(info, live);
    dialogs.RecordToVOD = RecordToVODOpener(live);
    dialogs.Attribute = AttributeOpener(info, live);
    dialogs.HostAttribute = HostAttributeOpener(info, live);
    dialogs.AlarmKind = AlarmKindOpener(info, live);
}

TModuleEntry LiveView(TPublicInfo& info) {
    TModuleEntry entry;
    // info is captured by reference and must outlive the entry.
    entry.Create = [&info] {
        LiveForm() = new TForm_RealPlay(info);
        ConnectAlarmDialogs(info, LiveForm()->Dialogs, LiveForm());
        PlugLiveViewDialogs(info, LiveForm());
        return LiveForm().data();
    };
    entry.StopTimers = [](QWidget* form) { As<TForm_RealPlay>(form).StopTimers(); };
    entry.StopPanes = [](QWidget* form) { As<TForm_RealPlay>(form).Panes().StopAll(); };
    entry.SaveCurrentPlay = [](QWidget* form) { As<TForm_RealPlay>(form).Panes().SaveCurrentPlay(); };
    entry.LeaveFullScreen = [](QWidget* form) { As<TForm_RealPlay>(form).FullScreen().Set(false); };
    // The press flag is not looked at here; the event itself is passed on. The playback entry, in
    // contrast, acts on presses only.
    entry.Key = [](QWidget* form, QKeyEvent* key, bool) { return As<TForm_RealPlay>(form).Keys().Take(*key); };
    // The pool must exist when the entry is built, otherwise the alarm action stays unconnected.
    // The window pointer is read when an alarm arrives, so it may still be null if the live view
    // was not created yet.
    if (info.AlarmActorPool)
        info.AlarmActorPool->Actions.PlayInLivePane = [&info](const TRemoteChannel& channel) {
            return PlayAlarmInLivePane(info, LiveForm().data(), channel);
        };
    return entry;
}

TModuleEntry Playback() {
    TModuleEntry entry;
    entry.Create = [] { return new TForm_RePlay(*TRePlayModule::Installed()); };
    entry.StopTimers = [](QWidget* form) { As<TForm_RePlay>(form).StopTimers(); };
    // The panes belong to the installed playback module and not to the form, which is why the form
    // goes unused.
    entry.StopPanes = [](QWidget*) { TRePlayModule::Installed()->Panes.StopAll(); };
    entry.LeaveFullScreen = [](QWidget* form) { As<TForm_RePlay>(form).LeaveFullScreen(); };
    entry.Key = [](QWidget* form, QKeyEvent* key, bool down) {
        return down && As<TForm_RePlay>(form).FormKeyDown(key->key(), key->modifiers());
    };
    return entry;
}

TModuleEntry Map(TPublicInfo& info) {
    TModuleEntry entry;
    entry.Create = [&info] { return new TForm_Map(info); };
    entry.StopTimers = [](QWidget* form) { As<TForm_Map>(form).StopTimers(); };
    entry.StopPanes = [](QWidget* form) { As<TForm_Map>(form).Panes().StopAll(); };
    entry.Key = [](QWidget* form, QKeyEvent* key, bool) { return As<TForm_Map>(form).PTZ().HotKey(key); };
    // Counted at each call, so maps loaded after the registration are seen.
    entry.HasContent = [&info] { return info.MapInfoList.Count() > 0; };
    if (info.AlarmActorPool)
        info.AlarmActorPool->Actions.PlayInMapPane = [&info](const TRemoteChannel& channel) {
            return TForm_Map::PlayAlarmChannel(info, channel);
        };
    return entry;
}

TModuleEntry Management(TPublicInfo& info) {
    TModuleEntry entry;
    entry.Create = [&info] { return new TForm_Manage(info); };
    entry.StopTimers = [](QWidget* form) { As<TForm_Manage>(form).StopRefresh(); };
    return entry;
}

TModuleEntry Configuration(TPublicInfo& info) {
    TModuleEntry entry;
    entry.Create = [&info] { return new TForm_Config(info); };
    return entry;
}

}  // namespace

void RegisterModules(TPublicInfo& info) {
    // Has to come first: the next statement dereferences Installed(), as does the Create of the
    // playback entry.
    TRePlayModule::Install(info);
    TRePlayModule::Installed()->LiveChannelState = [](const std::string& channelId) {
        return LiveForm() ? LiveForm()->Panes().ChannelState(channelId) : TMyTree::TChannelState{};
    };
    TForm_Main::SetModule(TMainLogic::RealPlay, LiveView(info));
    TForm_Main::SetModule(TMainLogic::RePlay, Playback());
    TForm_Main::SetModule(TMainLogic::Map, Map(info));
    TForm_Main::SetModule(TMainLogic::Manage, Management(info));
    TForm_Main::SetModule(TMainLogic::Config, Configuration(info));
    TForm_Manage_State::SetPaneSource(&PaneRates);
    TForm_Manage::PlugPage(TForm_Manage::kAlarm, &CreateAlarmHistoryPage);
    // The module is looked up when the step runs, not when it is added, and the step does nothing
    // if none is installed.
    TForm_Main::AddLoaderStep([](TPublicInfo&) {
        if (TRePlayModule* replay = TRePlayModule::Installed()) replay->Downloads->Resume();
    });
}

// The entries go first, because those of playback dereference the module that is uninstalled next.
void UnregisterModules() {
    TForm_Main::ClearModules();
    TRePlayModule::Uninstall();
}

}  // namespace Client
