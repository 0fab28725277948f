/*
 * Each opener returns a function that the live-view window can store and call later to run one
 * modal dialog. The functions hold the owner through a QPointer, so an owner deleted in the
 * meantime reads as null instead of dangling, while the global object is held by plain reference
 * and must outlive them. Some dialogs are built for one call on the stack; the group and broadcast
 * ones are kept between calls by TKeptDialog. Where a dialog yields values, they are copied into
 * the caller's reference arguments only after it was accepted, so a cancelled dialog returns false
 * and leaves them untouched.
 */
#include "client/app/Unit_Handler_LiveViewDialogs.h"

#include "client/core/Unit_Handler_Broadcast.h"
#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/dialogs/Unit_Form_AlarmKind.h"
#include "client/dialogs/Unit_Form_Broadcast.h"
#include "client/dialogs/Unit_Form_ChatMessage.h"
#include "client/dialogs/Unit_Form_CruiseConfig.h"
#include "client/dialogs/Unit_Form_Favorite_Add.h"
#include "client/dialogs/Unit_Form_Favorite_Update.h"
#include "client/dialogs/Unit_Form_Preset_Add.h"
#include "client/dialogs/Unit_Form_PreviewGroup_Add.h"
#include "client/dialogs/Unit_Form_PreviewGroup_Play.h"
#include "client/dialogs/Unit_Form_PreviewGroup_Update.h"
#include "client/dialogs/Unit_Form_RealPlay_Attribute.h"
#include "client/dialogs/Unit_Form_RealPlay_RemoteHostAttribute.h"
#include "client/dialogs/Unit_Form_RecordToVOD.h"
#include "client/dialogs/Unit_Form_Scene_Add.h"
#include "client/dialogs/Unit_Form_Scene_Update.h"
#include "client/dialogs/Unit_Form_Talk.h"
#include "client/dialogs/Unit_Handler_DialogKit.h"
#include "client/liveview/Unit_Form_RealPlay.h"
#include "client/liveview/Unit_Handler_RTVContext.h"
#include "client/liveview/Unit_Handler_RTVContextList.h"

#include <QPointer>

#include <memory>

namespace Client {

namespace {

// A dialog made on first use and kept (as a child of owner) for the next.
template <class TForm>
class TKeptDialog {
public:
    // args and owner matter only on the call that builds the form; later calls return the same
    // form and ignore them.
    template <class... Args>
    TForm& Get(QWidget* owner, Args&... args) {
        if (!form_) form_ = new TForm(args..., owner);
        return *form_;
    }

private:
    // Turns null when the owner deletes its child form, so the next Get builds a new one instead
    // of using a dead pointer.
    QPointer<TForm> form_;
};

// Suits dialogs that need no input besides the global object; being kept, the form has the same
// state at the next opening as it had at the last, unless it resets itself.
template <class TForm>
std::function<void()> KeptGroupAdd(TPublicInfo& info, QWidget* owner) {
    // Shared, because a std::function may be copied: all copies then reach the same kept dialog,
    // where a holder captured by value would let each copy build its own.
    auto kept = std::make_shared<TKeptDialog<TForm>>();
    QPointer<QWidget> parent(owner);
    return [&info, kept, parent] { kept->Get(parent, info).exec(); };
}

// Like KeptGroupAdd, but the function takes the group to edit. TGroup must have a PreviewGroupID,
// which both TPreviewGroup and TFavorite are used for here.
template <class TForm, class TGroup>
std::function<void(TGroup&)> KeptGroupUpdate(TPublicInfo& info, QWidget* owner) {
    auto kept = std::make_shared<TKeptDialog<TForm>>();
    QPointer<QWidget> parent(owner);
    return [&info, kept, parent](TGroup& group) {
        TForm& form = kept->Get(parent, info);
        // Needed before each exec, since the kept form may still show the group of the previous
        // call.
        form.SetGroup(group.PreviewGroupID);
        form.exec();
    };
}

// Copies the panes' geometry and play state into plain values, so the dialog works on a snapshot
// and not on the live panes. Entry i describes pane i. Every pane visited must have its Play set;
// a missing Frame or ParentPanel just leaves the default bounds or area.
TPaneLayoutView PaneView(TRTVContextList& panes) {
    TPaneLayoutView view;
    if (panes.ParentPanel) view.Area = panes.ParentPanel->size();
    // Both limits are needed: a layout of 9 with 4 panes in the list gives 4 entries, and a layout
    // of 4 with 16 panes also gives 4, leaving out those beyond the layout.
    for (int i = 0; i < panes.LayoutMode && i < panes.Count(); ++i) {
        TRTVContext* pane = panes.Items(i);
        TPaneView one;
        if (pane->Frame) one.Bounds = pane->Frame->geometry();
        one.Playing = pane->Play->Playing;
        one.ChannelID = pane->Play->ChannelID;
        one.InTour = pane->Play->InTour;
        one.TourGroupID = pane->Play->TourGroupID;
        view.Panes.push_back(one);
    }
    return view;
}

}  // namespace

decltype(TDialogs::Broadcast) BroadcastOpener(TPublicInfo& info, QWidget* owner) {
    auto kept = std::make_shared<TKeptDialog<TForm_Broadcast>>();
    QPointer<QWidget> parent(owner);
    return [&info, kept, parent] {
        // Checked at each call and not when the opener is made, so a broadcast object created
        // later is still found; without one the call does nothing.
        if (info.Broadcast) kept->Get(parent, info, *info.Broadcast).exec();
    };
}

// The dialog is built anew for each call, so no earlier choice carries over; rate is written only
// on acceptance.
decltype(TDialogs::Talk) TalkOpener(QWidget* owner) {
    QPointer<QWidget> parent(owner);
    return [parent](int& rate) {
        TForm_Talk dialog(parent);
        if (dialog.exec() != QDialog::Accepted) return false;
        rate = dialog.SamplingRate;
        return true;
    };
}

decltype(TDialogs::ChatMessage) ChatMessageOpener(QWidget* owner) {
    QPointer<QWidget> parent(owner);
    return [parent](std::string& text) {
        TForm_ChatMessage dialog(parent);
        if (dialog.exec() != QDialog::Accepted) return false;
        text = dialog.Text();
        return true;
    };
}

decltype(TDialogs::PreviewGroupAdd) PreviewGroupAddOpener(TPublicInfo& info, QWidget* owner) {
    return KeptGroupAdd<TForm_PreviewGroup_Add>(info, owner);
}

decltype(TDialogs::PreviewGroupUpdate) PreviewGroupUpdateOpener(TPublicInfo& info, QWidget* owner) {
    return KeptGroupUpdate<TForm_PreviewGroup_Update, TPreviewGroup>(info, owner);
}

decltype(TDialogs::FavoriteAdd) FavoriteAddOpener(TPublicInfo& info, QWidget* owner) {
    return KeptGroupAdd<TForm_Favorite_Add>(info, owner);
}

decltype(TDialogs::FavoriteUpdate) FavoriteUpdateOpener(TPublicInfo& info, QWidget* owner) {
    return KeptGroupUpdate<TForm_Favorite_Update, TFavorite>(info, owner);
}

// Takes the live-view window itself and not just a parent, because the panes are read at the
// moment of the call and so reflect the layout then in use. If the window is gone there are no
// panes to choose from, and the function returns false.
decltype(TDialogs::PreviewGroupPlay) PreviewGroupPlayOpener(TPublicInfo& info, TForm_RealPlay* live) {
    QPointer<TForm_RealPlay> window(live);
    return [&info, window](TPreviewGroup&, std::vector<int>& panes) {
        if (!window) return false;
        TForm_PreviewGroup_Play dialog(info, PaneView(window->Panes()), window);
        if (dialog.exec() != QDialog::Accepted) return false;
        panes = dialog.Chosen;
        return true;
    };
}

// The panes come from the caller with each call, so this opener needs the window only as a parent.
decltype(TDialogs::SceneAdd) SceneAddOpener(TPublicInfo& info, QWidget* owner) {
    QPointer<QWidget> parent(owner);
    return [&info, parent](TRTVContextList& panes) {
        TForm_Scene_Add dialog(info, PaneView(panes), parent);
        return dialog.exec() == QDialog::Accepted;
    };
}

decltype(TDialogs::SceneUpdate) SceneUpdateOpener(TPublicInfo& info, QWidget* owner) {
    QPointer<QWidget> parent(owner);
    return [&info, parent](TScene& scene) {
        // Only the scene's ID goes to the dialog; the caller's scene object is not changed here,
        // and the return value tells whether the operator accepted.
        TForm_Scene_Update dialog(info, scene.SceneID, parent);
        return dialog.exec() == QDialog::Accepted;
    };
}

// name works in both directions: it goes in as the initial text and comes back as the name the
// dialog saved, but only after acceptance.
decltype(TDialogs::PresetAdd) PresetAddOpener(TPublicInfo& info, QWidget* owner) {
    QPointer<QWidget> parent(owner);
    return [&info, parent](const std::string& channelId, int n, std::string& name) {
        TForm_Preset_Add dialog(info, parent);
        dialog.ChannelID = channelId;
        dialog.PresetNumber = n;
        dialog.InitialName = name;
        if (dialog.exec() != QDialog::Accepted) return false;
        name = dialog.SavedName;
        return true;
    };
}

decltype(TDialogs::CruiseConfig) CruiseConfigOpener(TPublicInfo& info, QWidget* owner) {
    QPointer<QWidget> parent(owner);
    // The temporary dialog lives until the end of the full expression, so it outlasts exec(), and
    // play is borrowed for just that time.
    return [&info, parent](int route, TRTVPlay& play) { TForm_CruiseConfig(info, route, play, parent).exec(); };
}

decltype(TDialogs::RecordToVOD) RecordToVODOpener(QWidget* owner) {
    QPointer<QWidget> parent(owner);
    return [parent](TRTVContext& pane, int& minutes, std::string& keyStr) {
        // The device takes no recording from a pane it does not stream.
        if (!pane.Play->Connected) {
            ShowError("通道未连接，不能录像到点播");
            return false;
        }
        TForm_RecordToVOD dialog(parent);
        if (dialog.exec() != QDialog::Accepted) return false;
        minutes = dialog.Minutes;
        keyStr = dialog.KeyStr;
        return true;
    };
}

decltype(TDialogs::Attribute) AttributeOpener(TPublicInfo& info, QWidget* owner) {
    QPointer<QWidget> parent(owner);
    return [&info, parent](TRTVContext& pane) { TForm_RealPlay_Attribute(info, *pane.Play, parent).exec(); };
}

decltype(TDialogs::HostAttribute) HostAttributeOpener(TPublicInfo& info, QWidget* owner) {
    QPointer<QWidget> parent(owner);
    // Hands over the ID and not the host object, so the dialog depends on the caller's host only
    // while it is being built.
    return [&info, parent](TRemoteHost& host) {
        TForm_RealPlay_RemoteHostAttribute(info, host.RemoteHostID, parent).exec();
    };
}

decltype(TDialogs::AlarmKind) AlarmKindOpener(TPublicInfo& info, QWidget* owner) {
    QPointer<QWidget> parent(owner);
    return [&info, parent](const std::string& productorId, std::string& kindId, std::string& text) {
        TForm_AlarmKind dialog(info, parent);
        // The caller's productorId is what the dialog receives as DeviceID; it has to be set
        // before exec.
        dialog.DeviceID = productorId;
        if (dialog.exec() != QDialog::Accepted) return false;
        kindId = dialog.AlarmKindID;
        text = dialog.AlarmText;
        return true;
    };
}

}  // namespace Client
