#pragma once
// A recording of one stream into a stream file of our own format (pictures
// of the stream and the test tone), written by its own thread while it
// runs, so the converter can convert it afterwards.

#include "plugins/sim/CSimStream.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Plugins::Sim {

class CSimRecording {
public:
    CSimRecording(std::shared_ptr<CSimStream> stream, std::string fileName);
    // Ends the recording as Finish does.
    ~CSimRecording();
    CSimRecording(const CSimRecording&) = delete;
    CSimRecording& operator=(const CSimRecording&) = delete;

    // Any thread: opens the file and starts writing; false with the reason in error.
    bool Start(std::string& error);
    // Any thread: writes what is due, closes the file; false with the reason in error.
    bool Finish(std::string& error);
    const std::string& FileName() const { return fileName_; }

private:
    void Loop();

    std::shared_ptr<CSimStream> stream_;
    std::string fileName_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::thread thread_;
    bool running_ = false;
    bool failed_ = false;
    std::string error_;
    SteadyTime started_;
    struct Writer;
    std::unique_ptr<Writer> writer_;
};

}  // namespace Plugins::Sim
