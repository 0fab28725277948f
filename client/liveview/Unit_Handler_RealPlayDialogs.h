#pragma once
// The dialogs the live-view window opens from its menus and buttons. The
// window asks through these hooks and acts on the answers, so the window's
// logic runs (and is tested) without the dialogs; an empty hook counts as
// Cancel. The application fills them when it creates the window.
//
// GUI thread only.

#include "client/liveview/Unit_Handler_AlarmStrip.h"

#include <functional>
#include <string>
#include <vector>

namespace Client {

class TRTVContext;
class TRTVContextList;
class TRTVPlay;
class TRemoteHost;
class TPreviewGroup;
class TFavorite;
class TScene;

struct TRealPlayDialogs {
    // Key text and minutes of a recording to the VOD server.
    std::function<bool(TRTVContext& pane, int& minutes, std::string& keyStr)> RecordToVOD;
    // The panes (indexes from 0) that join the group's tour.
    std::function<bool(TPreviewGroup& group, std::vector<int>& panes)> PreviewGroupPlay;
    // Stores a scene of the panes; true when one was stored.
    std::function<bool(TRTVContextList& panes)> SceneAdd;
    // Alarm kind ID and text of a manual alarm on a host of device kind productorId.
    std::function<bool(const std::string& productorId, std::string& kindId, std::string& text)> AlarmKind;
    std::function<void(TRTVContext& pane)> Attribute;
    std::function<bool(std::string& text)> ChatMessage;
    // Sampling rate of a host talk.
    std::function<bool(int& rate)> Talk;
    std::function<void()> Broadcast;
    std::function<void(TRemoteHost& host)> HostAttribute;
    std::function<void()> PreviewGroupAdd;
    std::function<void(TPreviewGroup& group)> PreviewGroupUpdate;
    std::function<void()> FavoriteAdd;
    std::function<void(TFavorite& favorite)> FavoriteUpdate;
    // True when the scene was renamed (its SceneName holds the new name).
    std::function<bool(TScene& scene)> SceneUpdate;
    // Names preset n of a channel with the service; name in: the entry's
    // text, out: the stored name.
    std::function<bool(const std::string& channelId, int n, std::string& name)> PresetAdd;
    std::function<void(int route, TRTVPlay& play)> CruiseConfig;
    // The alarm strip's deal and play windows.
    TAlarmStrip::DealOpener AlarmDeal;
    TAlarmStrip::PlayOpener AlarmPlay;
};

}  // namespace Client
