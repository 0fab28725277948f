#pragma once
// A playback environment over a global object with one recorder, one
// channel and one device kind, whose control records every call instead of
// reaching a plug-in.

#include "client/core/tests/CoreTestSupport.h"

#include "client/playback/Unit_VOD_Env.h"
#include "client/playback/Unit_VOD_PlayFile.h"

#include <memory>
#include <string>
#include <vector>

class QMenu;
class QWidget;

namespace Client {
class TRePlayModule;
}

namespace ClientTest {

struct ControlCall {
    std::string deviceType;
    std::string cmd;
    Client::Lib::TZorvikPack pack;
};

class PlaybackFixture {
public:
    explicit PlaybackFixture(int servicePort = 1);

    // Names of the commands sent so far, in order.
    std::vector<std::string> Commands() const;
    Client::TVODPlayFile File(const std::string& name = "rec1.mrs") const;
    // A playback module over info whose control, pop-ups and logs are this fixture's.
    std::unique_ptr<Client::TRePlayModule> NewModule();

    TempHome home;
    std::unique_ptr<Client::TPublicInfo> info;
    Client::TVODEnv env;
    std::vector<ControlCall> calls;
    std::vector<std::pair<std::string, int>> popups;
    std::vector<std::string> opLog;
    int result = 1;  // what the control answers
    Client::TRemoteHost* host = nullptr;
    Client::TRemoteChannel* channel = nullptr;
};

// A playback module whose 36 panes live in a host widget, four shown; the
// panes go before the host, as with the window.
class PaneFixture : public PlaybackFixture {
public:
    PaneFixture();
    ~PaneFixture();

    std::unique_ptr<Client::TRePlayModule> module;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<QMenu> paneMenu;
};

}  // namespace ClientTest
