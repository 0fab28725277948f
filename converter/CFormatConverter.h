// One converter behind a handle: the chain source -> decoder stage -> output
// stage (-> muxer), the two file names and the first error of a conversion.
#pragma once

#include "converter/CDecodeStage.h"
#include "converter/CErrorLatch.h"
#include "converter/COutputStage.h"
#include "converter/CStreamFileSource.h"
#include "converter/Convexa.h"

#include <memory>
#include <string>

namespace Convexa {

class CFormatConverter {
public:
    static constexpr size_t kMaxName = 255;

    CFormatConverter() = default;
    CFormatConverter(const CFormatConverter&) = delete;
    CFormatConverter& operator=(const CFormatConverter&) = delete;

    // The host calls these from one thread at a time (the host thread).
    int32_t CreateStages();
    int32_t Initial(const char* inputFile, const char* outputFile);
    int32_t SetPara(const ConvertParam* param);
    int32_t InputData(const uint8_t* data, int32_t length, int32_t type);
    int32_t Start();
    int32_t Stop();
    // Host thread, while the reading thread runs.
    int32_t GetConvertPerc(int32_t* percent);

private:
    CErrorLatch error_;
    std::unique_ptr<COutputStage> output_;
    std::unique_ptr<CDecodeStage> decoder_;
    std::unique_ptr<CStreamFileSource> source_;
    std::string inputFile_;
    std::string outputFile_;
};

}  // namespace Convexa
