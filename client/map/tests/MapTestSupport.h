#pragma once
// What the map module's tests share: a stand-in service and home with two
// maps (floor.bmp for the head office with a branch and a channel icon,
// room.bmp for a sub-branch), three branches, a recorder with three
// channels (the third locked) and prompts that record what they are told.

#include "client/core/tests/CoreTestSupport.h"

#include "client/map/Unit_Handler_MapPrompts.h"

#include <memory>
#include <string>
#include <vector>

namespace Client {
class TMapInfo;
}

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

}  // namespace ClientTest
