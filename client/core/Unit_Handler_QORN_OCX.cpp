/*
 * Binds the device-access control at run time: Load opens the library and resolves its functions
 * into pointers, and the dispatch methods forward to those pointers. Unload puts the pointers back
 * to null, so a call made before Load or after Unload returns 0 or an empty text without reaching
 * the library. The pointers are read without a lock, so no other thread may be inside a dispatch
 * call while Load or Unload runs.
 */
#include "client/core/Unit_Handler_QORN_OCX.h"

#include "client/core/Unit_Handler_GuiThread.h"

#include <dlfcn.h>

#include <cstdlib>

namespace Client {

namespace {

// A null from dlsym is taken as failure, and error is written only then. The text comes from
// dlerror, which the call at the top empties so that an older failure is not reported for this
// name.
template <class Fn>
bool Resolve(void* handle, const char* name, Fn& fn, std::string& error) {
    dlerror();
    fn = reinterpret_cast<Fn>(dlsym(handle, name));
    if (fn) return true;
    const char* why = dlerror();
    error = std::string("dlsym ") + name + ": " + (why ? why : "not found");
    return false;
}

}  // namespace

bool TQORN_OCX::Load(const std::string& libraryPath, std::string& error) {
    AssertGuiThread("TQORN_OCX::Load");
    Unload();
    handle_ = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        error = "dlopen " + libraryPath + ": " + (why ? why : "failed");
        return false;
    }
    // The chain stops at the first missing name, so error names that one. Functions resolved
    // before it are already stored, which is why a failure goes through Unload.
    bool ok = Resolve(handle_, "QORN_Init", init_, error) && Resolve(handle_, "QORN_DeInit", deInit_, error) &&
              Resolve(handle_, "QORN_SetMessageCallBack", setCallBack_, error) &&
              Resolve(handle_, "QORN_CallFuction", call_, error) &&
              Resolve(handle_, "QORN_GetDDKInfo", getDDKInfo_, error) &&
              Resolve(handle_, "QORN_UnLoadDDK", unloadDDK_, error) &&
              Resolve(handle_, "QORN_GetResolution", getResolution_, error) &&
              Resolve(handle_, "QORN_GetAlarmKind", getAlarmKind_, error);
    if (!ok) Unload();
    return ok;
}

// Works on its own handle and touches no member, so it can run before Load; only a result of 0
// from the library counts as registered.
bool TQORN_OCX::Register(const std::string& libraryPath, std::string& error) {
    void* handle = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = "dlopen " + libraryPath + ": " + (why ? why : "failed");
        return false;
    }
    int32_t (*registerServer)() = nullptr;
    bool ok = Resolve(handle, "DllRegisterServer", registerServer, error);
    if (ok) {
        int32_t result = registerServer();
        ok = result == 0;
        if (!ok) error = "DllRegisterServer: " + std::to_string(result);
    }
    dlclose(handle);
    return ok;
}

void TQORN_OCX::Unload() {
    // The thread check applies only while something is loaded, so an object that never loaded a
    // library can be destroyed on any thread.
    if (handle_) {
        AssertGuiThread("TQORN_OCX::Unload");
        dlclose(handle_);
    }
    handle_ = nullptr;
    init_ = nullptr;
    deInit_ = nullptr;
    setCallBack_ = nullptr;
    call_ = nullptr;
    getDDKInfo_ = getResolution_ = getAlarmKind_ = nullptr;
    unloadDDK_ = nullptr;
}

uint32_t TQORN_OCX::QORN_Init(const std::string& path, int mode) { return init_ ? init_(path.c_str(), mode) : 0; }

uint32_t TQORN_OCX::QORN_DeInit() { return deInit_ ? deInit_() : 0; }

uint32_t TQORN_OCX::QORN_SetMessageCallBack(MessageCallBack callback) {
    return setCallBack_ ? setCallBack_(reinterpret_cast<intptr_t>(callback)) : 0;
}

int32_t TQORN_OCX::QORN_CallFuction(const std::string& deviceType, const std::string& cmd, const std::string& inText) {
    return call_ ? call_(deviceType.c_str(), cmd.c_str(), inText.c_str()) : 0;
}

uint32_t TQORN_OCX::QORN_UnLoadDDK(const std::string& deviceType) {
    return unloadDDK_ ? unloadDDK_(deviceType.c_str()) : 0;
}

// Copies the text before freeing the control's buffer. A null buffer gives an empty string, and
// free accepts null.
std::string TQORN_OCX::CallOut(OutFn fn) {
    if (!fn) return {};
    char* out = nullptr;
    fn(&out);
    std::string text = out ? out : "";
    std::free(out);  // the control allocates with malloc
    return text;
}

std::string TQORN_OCX::QORN_GetDDKInfo() { return CallOut(getDDKInfo_); }
std::string TQORN_OCX::QORN_GetResolution() { return CallOut(getResolution_); }
std::string TQORN_OCX::QORN_GetAlarmKind() { return CallOut(getAlarmKind_); }

}  // namespace Client
