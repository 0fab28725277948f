// First stage of a conversion. File mode: checks the input file with the
// file analyser, hands its media header to the decoder stage and reads the
// file on a thread of its own in chunks of 30,000 bytes. Stream mode: passes
// the host's data on. Counts the bytes handed on for the progress.
#pragma once

#include "converter/CEvent.h"
#include "converter/Convexa.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace Convexa {

class CDecodeStage;
class CErrorLatch;

class CStreamFileSource {
public:
    static constexpr size_t kChunkSize = 30000;

    explicit CStreamFileSource(CErrorLatch* latch);
    ~CStreamFileSource();
    CStreamFileSource(const CStreamFileSource&) = delete;
    CStreamFileSource& operator=(const CStreamFileSource&) = delete;

    // Host thread. Analyses and opens the file and starts the reading thread;
    // 100, 211, 213, 216, 218, 220, the decoder's refusal or an analyser error.
    int32_t Start(const std::string& inputFile);
    // Host thread. Ends the reading thread, closes the file and stops the
    // later stages; the output stage's result.
    int32_t Stop();
    // Host thread. 100 or 215.
    int32_t SetParameters(const ConvertParam* record);
    // Host thread (stream mode). 201 or the decoder stage's result.
    int32_t InputData(const uint8_t* data, int32_t length, int32_t type);
    // Any thread. 201 while no file size is known, else 100.
    int32_t GetPercent(int32_t* percent) const;
    int32_t SetNext(CDecodeStage* next);

private:
    int32_t Analyze();
    int32_t ReadHeader(uint8_t header[40]);
    int32_t CheckKinds() const;
    int32_t OpenFile();
    void StopThread();
    void ReadLoop();

    CErrorLatch* latch_;
    CDecodeStage* next_ = nullptr;
    int fd_ = -1;
    std::atomic<int64_t> fileSize_{0};
    std::atomic<int64_t> bytesRead_{0};
    std::vector<uint8_t> buffer_;
    CEvent stop_;
    std::thread thread_;
    int analysedKind_ = 0;
    int requestedKind_ = 0;
    std::string inputFile_;
};

}  // namespace Convexa
