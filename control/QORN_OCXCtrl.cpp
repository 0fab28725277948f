// The control's dispatch functions: the C entry points of libPellix.so. They
// all work on one process-wide core. No exception leaves them.

#include "control/Pellix.h"
#include "zorvik/base/ErrorText.h"
#include "control/QORNCore.h"
#include "control/Registration.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <string>

// Gives the entry points unmangled C names and keeps them visible to dlsym even in a build that
// hides symbols by default.
#define PELLIX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Init and DeInit change the core; the other members only use it, so they
// may run at once (a plug-in takes calls from several threads anyway).
std::shared_mutex& CoreLock() {
    static std::shared_mutex lock;
    return lock;
}

// Built at the first call. Every entry point that uses the core takes CoreLock() before it calls
// Core(), so the lock is constructed first and, at exit, destroyed after the core.
Control::CQORNCore& Core() {
    static Control::CQORNCore core;
    return core;
}

// A null argument counts as the empty string, so a null DeviceType is looked up like "".
std::string Text(const char* text) { return text ? std::string(text) : std::string(); }

// Hands the text to the caller, who frees it with free().
void StoreOut(char** out, const std::string& text) {
    // A null out means the caller wants no text. Otherwise *out is overwritten without being read,
    // and it becomes null when malloc fails.
    if (!out) return;
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    // The extra byte is the terminating zero: a text of 3 characters takes 4 bytes.
    if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
    *out = copy;
}

// Shared by the three describing entry points: body picks the manager's method, and its text is
// copied out while the shared lock still holds off QORN_DeInit.
template <class Fn>
void Describe(char** out, Fn body) {
    try {
        std::shared_lock lock(CoreLock());
        Control::CDDKManager* manager = Core().Manager();
        // Before QORN_Init the control knows no plug-in: an empty body.
        StoreOut(out, manager ? body(*manager) : Control::CDDKManager(0).GetDDKInfo());
    } catch (...) {
        Zorvik::ReportFailure("QORN_GetDDKInfo/QORN_GetResolution/QORN_GetAlarmKind", Zorvik::CurrentExceptionText());
        // After an exception the caller still gets an empty string to free instead of an untouched
        // pointer.
        StoreOut(out, std::string());
    }
}

}  // namespace

// Takes the lock exclusively: it waits until running calls have left, and new ones wait while the
// plug-ins load. The result is 1 even after a caught exception, which shows only through
// ReportFailure.
PELLIX_EXPORT uint32_t QORN_Init(const char* DllLoadPath, int32_t InitMode) {
    try {
        std::unique_lock lock(CoreLock());
        Core().Init(Text(DllLoadPath), InitMode);
    } catch (...) {
        Zorvik::ReportFailure("QORN_Init", Zorvik::CurrentExceptionText());
    }
    return 1;
}

PELLIX_EXPORT uint32_t QORN_DeInit(void) {
    try {
        // Exclusive because the plug-ins are unloaded here; a command still running in one of them
        // has to return first.
        std::unique_lock lock(CoreLock());
        Core().DeInit();
    } catch (...) {
        Zorvik::ReportFailure("QORN_DeInit", Zorvik::CurrentExceptionText());
    }
    return 1;
}

PELLIX_EXPORT uint32_t QORN_SetMessageCallBack(intptr_t messagecallback) {
    try {
        std::shared_lock lock(CoreLock());
        Core().SetMessageCallBack(messagecallback);
    } catch (...) {
        Zorvik::ReportFailure("QORN_SetMessageCallBack", Zorvik::CurrentExceptionText());
    }
    return 1;
}

PELLIX_EXPORT int32_t QORN_CallFuction(const char* DeviceType, const char* CmdStr, const char* ExInStr) {
    try {
        std::shared_lock lock(CoreLock());
        Control::CDDKManager* manager = Core().Manager();
        // Without an initialised core the result is 0, the same as after an exception; otherwise
        // the manager's result is passed on unchanged.
        return manager ? manager->CallFuction(Text(DeviceType), Text(CmdStr), Text(ExInStr)) : 0;
    } catch (...) {
        Zorvik::ReportFailure("QORN_CallFuction", Zorvik::CurrentExceptionText());
        return 0;
    }
}

PELLIX_EXPORT uint32_t QORN_GetDDKInfo(char** OutStr) {
    Describe(OutStr, [](Control::CDDKManager& m) { return m.GetDDKInfo(); });
    return 1;
}

// The result is 1 whether or not a plug-in of that kind was found.
PELLIX_EXPORT uint32_t QORN_UnLoadDDK(const char* DeviceType) {
    try {
        std::shared_lock lock(CoreLock());
        if (Control::CDDKManager* manager = Core().Manager()) manager->UnLoadDDK(Text(DeviceType));
    } catch (...) {
        Zorvik::ReportFailure("QORN_UnLoadDDK", Zorvik::CurrentExceptionText());
    }
    return 1;
}

PELLIX_EXPORT uint32_t QORN_GetResolution(char** OutStr) {
    Describe(OutStr, [](Control::CDDKManager& m) { return m.GetResolution(); });
    return 1;
}

PELLIX_EXPORT uint32_t QORN_GetAlarmKind(char** OutStr) {
    Describe(OutStr, [](Control::CDDKManager& m) { return m.GetAlarmKind(); });
    return 1;
}

// Works on the registry file alone and touches neither the core nor its lock, so it does not need
// QORN_Init.
PELLIX_EXPORT int32_t DllRegisterServer(void) {
    try {
        return Control::CRegistration::Register();
    } catch (...) {
        Zorvik::ReportFailure("DllRegisterServer", Zorvik::CurrentExceptionText());
        return PELLIX_SELFREG_E_CLASS;
    }
}

PELLIX_EXPORT int32_t DllUnregisterServer(void) {
    try {
        return Control::CRegistration::Unregister();
    } catch (...) {
        Zorvik::ReportFailure("DllUnregisterServer", Zorvik::CurrentExceptionText());
        return PELLIX_SELFREG_E_CLASS;
    }
}
