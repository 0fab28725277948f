/*
 * Gives callers untyped handles to file analysers and checks each handle against a registry before
 * using it. A handle comes from FILEANA_CreateHandle, stays valid until FILEANA_DestroyHandle, and
 * failures come back as codes that FileAnalyzeErrorText can name.
 */
#include "converter/FileAnalyzer.h"

#include "converter/CFileAnalyzer.h"
#include "converter/CHandleRegistry.h"
#include "converter/ResultCodes.h"

#include <new>

namespace Convexa {

namespace {

CHandleRegistry<CFileAnalyzer>& Analyzers() {
    static CHandleRegistry<CFileAnalyzer> registry;
    return registry;
}

}  // namespace

// Returns null when memory runs out; nothing is registered then.
void* FILEANA_CreateHandle() {
    auto* analyzer = new (std::nothrow) CFileAnalyzer;
    if (analyzer != nullptr) Analyzers().Add(analyzer);
    return analyzer;
}

int32_t FILEANA_AnalyzeFile(void* handle, const char* fileName, FileAnalyzeFileInfo* info) {
    CFileAnalyzer* analyzer = Analyzers().Find(handle);
    // The handle is tested before the arguments, so a bad handle with a null info reports the
    // handle.
    if (analyzer == nullptr) return kAnalyzeHandle;
    if (fileName == nullptr || *fileName == '\0' || info == nullptr) return kAnalyzeParameter;
    return analyzer->Analyze(fileName, *info);
}

int32_t FILEANA_GetPacket(void* handle, FileAnalyzePacket* packet) {
    CFileAnalyzer* analyzer = Analyzers().Find(handle);
    if (analyzer == nullptr) return kAnalyzeHandle;
    if (packet == nullptr) return kAnalyzeParameter;
    return analyzer->GetPacket(*packet);
}

void FILEANA_DestroyHandle(void* handle) {
    // Only a registered handle is deleted, so destroying one twice does nothing the second time.
    if (Analyzers().Remove(handle)) delete static_cast<CFileAnalyzer*>(handle);
}

const char* FileAnalyzeErrorText(int32_t code) {
    static const char* const kTexts[] = {
        "FILE_ANALYZE_E_PRECONDITION !", "FILE_ANALYZE_E_PARAMETER !", "FILE_ANALYZE_E_FILE !",  "FILE_ANALYZE_E_NEW !",
        "FILE_ANALYZE_E_OVERFLOW !",     "FILE_ANALYZE_E_SUPPORT !",   "FILE_ANALYZE_E_HANDLE !"};
    if (code < kAnalyzePrecondition || code > kAnalyzeHandle) return nullptr;
    // The texts must stay in the order of the codes, as the distance from kAnalyzePrecondition is
    // the index.
    return kTexts[code - kAnalyzePrecondition];
}

}  // namespace Convexa
