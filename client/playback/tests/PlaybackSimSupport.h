#pragma once
// The playback window over the real control and the simulated device: one
// recorder ("模拟录像机", 192.168.1.64) with channel "大门", bound to the
// recording server V1; a fresh home holds the device's recordings.

#include "client/core/tests/CoreTestSupport.h"

#include "client/playback/Unit_Form_RePlay.h"
#include "client/playback/Unit_VOD_RePlayModule.h"
#include "testsupport/Files.h"

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ClientTest {

using Marlune::Test::ReadFile;

struct SimPlayback {
    // pellix: the control library; the simulated plug-in lies under its folder.
    explicit SimPlayback(const std::string& pellix);
    ~SimPlayback();
    template <class T>
    T* Find(const char* name) {
        return form->findChild<T*>(name);
    }
    // Selects the channel and searches today, 00:00:00 to 23:59:59, at a location entry.
    void Search(int locationIndex);
    std::string Journal();

    TempHome home;
    std::unique_ptr<Client::TPublicInfo> info;
    bool started = false;
    MessageSink main;
    std::unique_ptr<Client::TRePlayModule> module;
    std::unique_ptr<Client::TForm_RePlay> form;
    std::vector<std::pair<std::string, int>> popups;
};

}  // namespace ClientTest
