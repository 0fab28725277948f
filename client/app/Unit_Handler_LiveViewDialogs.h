#pragma once
// The live-view window's dialog hooks, one opener per dialog; each dialog
// opens modally over the live-view window. The group dialogs and the
// broadcast window are made once per window and shown again on every use
// (the broadcast's member list lives as long as the broadcast).
// GUI thread only.

#include "client/liveview/Unit_Handler_RealPlayDialogs.h"

class QWidget;

namespace Client {

class TPublicInfo;
class TForm_RealPlay;

using TDialogs = TRealPlayDialogs;

decltype(TDialogs::Broadcast) BroadcastOpener(TPublicInfo& info, QWidget* owner);
decltype(TDialogs::Talk) TalkOpener(QWidget* owner);
decltype(TDialogs::ChatMessage) ChatMessageOpener(QWidget* owner);
decltype(TDialogs::PreviewGroupAdd) PreviewGroupAddOpener(TPublicInfo& info, QWidget* owner);
decltype(TDialogs::PreviewGroupUpdate) PreviewGroupUpdateOpener(TPublicInfo& info, QWidget* owner);
decltype(TDialogs::FavoriteAdd) FavoriteAddOpener(TPublicInfo& info, QWidget* owner);
decltype(TDialogs::FavoriteUpdate) FavoriteUpdateOpener(TPublicInfo& info, QWidget* owner);
decltype(TDialogs::PreviewGroupPlay) PreviewGroupPlayOpener(TPublicInfo& info, TForm_RealPlay* live);
decltype(TDialogs::SceneAdd) SceneAddOpener(TPublicInfo& info, QWidget* owner);
decltype(TDialogs::SceneUpdate) SceneUpdateOpener(TPublicInfo& info, QWidget* owner);
decltype(TDialogs::PresetAdd) PresetAddOpener(TPublicInfo& info, QWidget* owner);
decltype(TDialogs::CruiseConfig) CruiseConfigOpener(TPublicInfo& info, QWidget* owner);
decltype(TDialogs::RecordToVOD) RecordToVODOpener(QWidget* owner);
decltype(TDialogs::Attribute) AttributeOpener(TPublicInfo& info, QWidget* owner);
decltype(TDialogs::HostAttribute) HostAttributeOpener(TPublicInfo& info, QWidget* owner);
decltype(TDialogs::AlarmKind) AlarmKindOpener(TPublicInfo& info, QWidget* owner);

}  // namespace Client
