#pragma once
// The live fixture (one recorder "H1" of four channels on device kind "7")
// joined to a stand-in service, with a channel alarm kind "3" and a host
// alarm kind "9", and a recorder of the operator's messages.

#include "client/liveview/tests/LiveViewSupport.h"
#include "client/widgets/tests/RecordedPrompts.h"

#include <string>

namespace ClientTest {

class AlarmFixture : public LiveFixture {
public:
    AlarmFixture();

    // Puts text into the answer's error message (the alarm log's total).
    static void SetErrMsg(Client::Lib::TZorvikPack& answer, const std::string& text);

    FakeService Service;
    RecordedPrompts Prompts;
};

}  // namespace ClientTest
