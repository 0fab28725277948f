#pragma once
// What the map module's tests share: a stand-in service and home with two
// maps (floor.bmp for the head office with a branch and a channel icon,
// room.bmp for a sub-branch), three branches, a recorder with three
// channels (the third locked) and prompts that record what they are told.

#include "client/core/tests/CoreTestSupport.h"

#include "client/map/Unit_Handler_MapPrompts.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace Client {
class TMapInfo;
class TRTVContextList_Map;
class TRTVContext_Map;
}  // namespace Client

namespace ClientTest {

struct MapFixture {
    MapFixture();

    // Recording pop-ups, the answer to every question and dialogs run by runDialog.
    Client::TMapPrompts Prompts();

    FakeService service;
    TempHome home;
    std::unique_ptr<Client::TPublicInfo> info;
    Client::TMapInfo* floor = nullptr;
    Client::TMapInfo* room = nullptr;
    std::vector<std::string> notes;
    bool answer = true;
    std::function<bool(QDialog&)> runDialog = [](QDialog&) { return false; };
};

// The fixture with the map's nine panes on a 900 x 600 area (screen mode
// 9), the commands they send to the control recorded.
struct MapPanesFixture : MapFixture {
    struct Sent {
        std::string cmd;
        std::string text;
    };

    MapPanesFixture();
    ~MapPanesFixture();

    int Count(const std::string& cmd) const;
    // The channel plays in the selected pane, its stream open; nothing sent so far.
    Client::TRTVContext_Map* PlayConnected(int pane, const std::string& channelId);

    QWidget area;
    std::unique_ptr<Client::TRTVContextList_Map> panes;
    std::vector<Sent> sent;
};

}  // namespace ClientTest
