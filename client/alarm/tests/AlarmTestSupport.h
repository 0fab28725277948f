#pragma once
// The live fixture (one recorder "H1" of four channels on device kind "7")
// joined to a stand-in service, with a channel alarm kind "3" and a host
// alarm kind "9", and a recorder of the operator's messages.

#include "client/liveview/tests/LiveViewSupport.h"

#include "client/widgets/Unit_Handler_AdminPrompts.h"

#include <string>
#include <utility>
#include <vector>

namespace ClientTest {

class RecordedPrompts : public Client::TAdminPrompts {
public:
    void Message(const std::string& text, int kind) override { Messages.emplace_back(text, kind); }
    std::string Last() const { return Messages.empty() ? std::string() : Messages.back().first; }
    std::vector<std::pair<std::string, int>> Messages;
};

class AlarmFixture : public LiveFixture {
public:
    AlarmFixture();
    ~AlarmFixture();

    using Row = std::vector<std::pair<std::string, std::string>>;
    // Fills answer with rows (field names of every row) and returns 1.
    static int Answer(Client::Zorvik::TZorvikPack& answer, const std::vector<Row>& rows);
    // Puts text into the answer's error message (the alarm log's total).
    static void SetErrMsg(Client::Zorvik::TZorvikPack& answer, const std::string& text);

    FakeService Service;
    RecordedPrompts Prompts;
};

}  // namespace ClientTest
