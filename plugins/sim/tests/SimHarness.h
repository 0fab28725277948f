#pragma once
// The simulated device behind the real control, as the client reaches it:
// libPellix.so loaded from a fresh home folder holding the plug-in, a
// callback that keeps every report, and an Xvfb display when a test wants
// to see pictures.

#include "control/tests/TestHome.h"
#include "zorvik/base/Pack.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace SimTest {

// A message body with record 1 made of the given name/value pairs.
std::string Body(const std::vector<std::pair<std::string, std::string>>& fields);

class SimHarness {
public:
    // settings: the text of the plug-in's Sim.ini.
    explicit SimHarness(const std::string& settings = "[Store]\nFileSeconds=2\n");
    ~SimHarness();

    const ControlTest::TestHome& Home() const { return home_; }
    bool Init(int mode = 0);
    int32_t Call(const std::string& command, const std::string& body);
    // Waits (up to `limit`) for a report named funNo that satisfies accept; true when one came.
    bool WaitForReport(const std::string& funNo, Zorvik::CPack& report,
                       const std::function<bool(Zorvik::CPack&)>& accept = nullptr,
                       std::chrono::milliseconds limit = std::chrono::seconds(30));
    std::vector<std::string> JournalLines() const;
    void* Library() const { return library_; }

private:
    ControlTest::TestHome home_;
    void* library_ = nullptr;
    bool initialised_ = false;
};

// An Xvfb server of our own on a free display number; DISPLAY points at it
// while the object lives.
class XServer {
public:
    XServer();
    ~XServer();
    bool Running() const { return pid_ > 0; }

private:
    int pid_ = -1;
    std::string previous_;
    bool hadPrevious_ = false;
};

}  // namespace SimTest
