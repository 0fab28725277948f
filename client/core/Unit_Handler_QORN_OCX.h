#pragma once
// The device-access control, libPellix.so, loaded with dlopen; its dispatch
// functions are looked up by name. Texts given and returned are UTF-8 (the
// control converts for the plug-ins); the message callback receives the
// plug-ins' GB2312 bytes.
//
// Load and Unload: GUI thread. The dispatch calls: any thread, once loaded.

#include <cstdint>
#include <string>

namespace Client {

class TQORN_OCX {
public:
    using MessageCallBack = void (*)(const char* body);

    TQORN_OCX() = default;
    ~TQORN_OCX() { Unload(); }
    TQORN_OCX(const TQORN_OCX&) = delete;
    TQORN_OCX& operator=(const TQORN_OCX&) = delete;

    // Loads the library and its eight functions; on failure error names the
    // call that failed and nothing stays loaded.
    bool Load(const std::string& libraryPath, std::string& error);
    void Unload();
    bool Loaded() const { return handle_ != nullptr; }
    // Lets the library at libraryPath register itself (its DllRegisterServer),
    // as its installer would; error names the call that failed.
    static bool Register(const std::string& libraryPath, std::string& error);

    // Each gives 0 when the control is not loaded.
    uint32_t QORN_Init(const std::string& path, int mode);
    uint32_t QORN_DeInit();
    uint32_t QORN_SetMessageCallBack(MessageCallBack callback);
    int32_t QORN_CallFuction(const std::string& deviceType, const std::string& cmd, const std::string& inText);
    uint32_t QORN_UnLoadDDK(const std::string& deviceType);
    // The body texts; empty when not loaded or the control gives none.
    std::string QORN_GetDDKInfo();
    std::string QORN_GetResolution();
    std::string QORN_GetAlarmKind();

private:
    using OutFn = uint32_t (*)(char**);
    std::string CallOut(OutFn fn);

    void* handle_ = nullptr;
    uint32_t (*init_)(const char*, int32_t) = nullptr;
    uint32_t (*deInit_)() = nullptr;
    uint32_t (*setCallBack_)(intptr_t) = nullptr;
    int32_t (*call_)(const char*, const char*, const char*) = nullptr;
    OutFn getDDKInfo_ = nullptr;
    uint32_t (*unloadDDK_)(const char*) = nullptr;
    OutFn getResolution_ = nullptr;
    OutFn getAlarmKind_ = nullptr;
};

}  // namespace Client
