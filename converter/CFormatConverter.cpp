/*
 * Builds the chain of three stages, keeps the two file names and routes the host's calls into the
 * chain. The stages must exist before parameters are set, and the names must be stored by then
 * too, because the output name is handed over with the parameters. An empty input name means
 * stream mode, where the host supplies the data itself. The shared latch keeps the first error
 * reported to it, and Stop and the progress poll return that ahead of their own result.
 */
#include "converter/CFormatConverter.h"

#include "converter/ResultCodes.h"

#include <cstring>
#include <new>

namespace Convexa {

int32_t CFormatConverter::CreateStages() {
    // The nothrow form turns a failed allocation into a null pointer, tested below, instead of an
    // exception.
    output_.reset(new (std::nothrow) COutputStage(&error_));
    decoder_.reset(new (std::nothrow) CDecodeStage);
    source_.reset(new (std::nothrow) CStreamFileSource(&error_));
    if (!output_ || !decoder_ || !source_) return kNoMemory;
    source_->SetNext(decoder_.get());
    decoder_->SetNext(output_.get());
    return kOk;
}

int32_t CFormatConverter::Initial(const char* inputFile, const char* outputFile) {
    if (outputFile == nullptr) return kBadHandle;
    if (*outputFile == '\0') return kNoOutputName;
    if (std::strlen(outputFile) > kMaxName || (inputFile != nullptr && std::strlen(inputFile) > kMaxName))
        return kMissing;
    outputFile_ = outputFile;
    inputFile_ = inputFile != nullptr ? inputFile : "";
    return kOk;
}

int32_t CFormatConverter::SetPara(const ConvertParam* param) {
    if (param == nullptr) return kBadHandle;
    if (!source_ || !output_) return kStageMissing;
    error_.Clear();
    int32_t rc = source_->SetParameters(param);
    if (rc != kOk) return rc;
    return output_->SetParameters(param, outputFile_.c_str());
}

int32_t CFormatConverter::InputData(const uint8_t* data, int32_t length, int32_t type) {
    if (data == nullptr) return kBadHandle;
    if (length <= 0) return kMissing;
    if (!source_) return kStageMissing;
    return source_->InputData(data, length, type);
}

int32_t CFormatConverter::Start() {
    if (inputFile_.empty()) return kStreamMode;
    if (!source_) return kStageMissing;
    error_.Clear();
    return source_->Start(inputFile_);
}

int32_t CFormatConverter::Stop() {
    // Stopped before the latch is read, so an error raised while the chain winds down is still
    // returned.
    if (source_) source_->Stop();
    int32_t error = error_.Get();
    return error != 0 ? error : kOk;
}

int32_t CFormatConverter::GetConvertPerc(int32_t* percent) {
    if (percent == nullptr) return kBadHandle;
    if (!source_) return kStageMissing;
    int32_t rc = source_->GetPercent(percent);
    int32_t error = error_.Get();
    return error != 0 ? error : rc;
}

}  // namespace Convexa
