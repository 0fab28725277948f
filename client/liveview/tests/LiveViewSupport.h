#pragma once
// A global object with one recorder of two channels on a device kind, and a
// stand-in control that records every command sent by the live engines.

#include "client/core/tests/CoreTestSupport.h"

#include "client/core/Unit_Handler_RTVPlay.h"
#include "client/lib/ZorvikPack.h"

#include <memory>
#include <string>
#include <vector>

namespace ClientTest {

struct SentCommand {
    std::string kind;
    std::string cmd;
    std::string text;
    // Field names of record 1, in order, and their values.
    std::vector<std::string> Fields() const;
    std::string Value(const std::string& name) const;
};

class LiveFixture {
public:
    LiveFixture();
    ~LiveFixture();

    // Commands sent so far, and the names only.
    std::vector<SentCommand> Sent;
    std::vector<std::string> Names() const;
    // Puts the recorder into branch "B1" (浙江), the root of the trees.
    void PlaceInBranch();
    // Rights of the operator on one channel (a right string).
    void Grant(const std::string& channelId, const std::string& rights);
    // What the control answers to every command.
    int Answer = 1;
    std::vector<std::string> Notes;

    TempHome Home;
    std::unique_ptr<Client::TPublicInfo> Info;
};

}  // namespace ClientTest
