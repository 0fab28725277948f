#include "CFormatConverter.h"

#include "ResultCodes.h"

#include <cstring>
#include <new>

namespace Convexa {

int32_t CFormatConverter::CreateStages() {
    m_output.reset(new (std::nothrow) COutputStage(&m_error));
    m_decoder.reset(new (std::nothrow) CDecodeStage);
    m_source.reset(new (std::nothrow) CStreamFileSource(&m_error));
    if (!m_output || !m_decoder || !m_source) return kNoMemory;
    m_source->SetNext(m_decoder.get());
    m_decoder->SetNext(m_output.get());
    return kOk;
}

int32_t CFormatConverter::Initial(const char* inputFile, const char* outputFile) {
    if (outputFile == nullptr) return kBadHandle;
    if (*outputFile == '\0') return kNoOutputName;
    if (std::strlen(outputFile) > kMaxName || (inputFile != nullptr && std::strlen(inputFile) > kMaxName))
        return kMissing;
    m_outputFile = outputFile;
    m_inputFile = inputFile != nullptr ? inputFile : "";
    return kOk;
}

int32_t CFormatConverter::SetPara(const ConvertParam* param) {
    if (param == nullptr) return kBadHandle;
    if (!m_source || !m_output) return kStageMissing;
    m_error.Clear();
    int32_t rc = m_source->SetParameters(param);
    if (rc != kOk) return rc;
    return m_output->SetParameters(param, m_outputFile.c_str());
}

int32_t CFormatConverter::InputData(const uint8_t* data, int32_t length, int32_t type) {
    if (data == nullptr) return kBadHandle;
    if (length <= 0) return kMissing;
    if (!m_source) return kStageMissing;
    return m_source->InputData(data, length, type);
}

int32_t CFormatConverter::Start() {
    if (m_inputFile.empty()) return kStreamMode;
    if (!m_source) return kStageMissing;
    m_error.Clear();
    return m_source->Start(m_inputFile);
}

int32_t CFormatConverter::Stop() {
    if (m_source) m_source->Stop();
    int32_t error = m_error.Get();
    return error != 0 ? error : kOk;
}

int32_t CFormatConverter::GetConvertPerc(int32_t* percent) {
    if (percent == nullptr) return kBadHandle;
    if (!m_source) return kStageMissing;
    int32_t rc = m_source->GetPercent(percent);
    int32_t error = m_error.Get();
    return error != 0 ? error : rc;
}

}  // namespace Convexa
