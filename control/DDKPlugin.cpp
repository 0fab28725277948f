/*
 * Wraps one plug-in library so that calls from several threads, exceptions and unloading do not
 * get in each other's way. Most calls first go through EnsureInit, convert their texts from UTF-8
 * to GB, and then enter the library inside Guarded, which holds the release lock shared and turns
 * a throw into the faulted state. Release takes the same lock exclusively and so waits for running
 * calls. Where both locks are needed, initLock_ is taken before releaseLock_; keep that order, or
 * two threads can block each other.
 */
#include "control/DDKPlugin.h"
#include "zorvik/base/ErrorText.h"

#include "platform/TextCodec.h"
#include "zorvik/base/Pack.h"
#include "zorvik/base/StringUtils.h"

#include <dlfcn.h>

#include <cstring>

namespace Control {

bool KoviEntryPoints::Complete() const {
    return GetDeviceType && GetResolution && GetAlarmKind && GetSVRLocalInfo && Init && DeInit && SetMessageCallBack &&
           CallFuction && EnableSVR && AddHostList;
}

CDDKPlugin::CDDKPlugin(const std::string& folder, void* module, const KoviEntryPoints& entries, int initMode)
    : Folder(folder), entries_(entries), initMode_(initMode), module_(module) {}

CDDKPlugin::~CDDKPlugin() { Release(); }

template <class Fn>
bool CDDKPlugin::Guarded(Fn fn) {
    // Shared, so several calls can be inside the library at once, while Release cannot close it
    // under them.
    std::shared_lock lock(releaseLock_);
    // released_ is a plain bool and may only be read under the lock, so the test has to stay below
    // it.
    if (released_ || faulted_.load()) return false;
    try {
        fn();
        return true;
    } catch (...) {
        Zorvik::ReportFailure("CDDKPlugin::Guarded", Zorvik::CurrentExceptionText());
        // Whatever a plug-in throws must not reach the host.
        faulted_.store(true);
        return false;
    }
}

// Returns an empty text when the call was skipped or threw, which the Read methods take as nothing
// to read.
std::string CDDKPlugin::ReadInfo(void (*fn)(char*)) {
    std::string text;
    Guarded([&] {
        char buffer[KOVI_BUFFER_SIZE];
        // Zero-filled so that a plug-in that writes nothing yields an empty text instead of stack
        // contents.
        std::memset(buffer, 0, sizeof buffer);
        fn(buffer);
        buffer[KOVI_BUFFER_SIZE - 1] = '\0';
        text = Platform::GbToUtf8(buffer);
    });
    return text;
}

void CDDKPlugin::ReadDeviceType() {
    std::string text = ReadInfo(entries_.GetDeviceType);
    // Leaving early keeps the initial values, such as version 1.0, when the plug-in gave no
    // description.
    if (text.empty()) return;
    Zorvik::CPack pack;
    pack.LoadFromText(text);
    VenderID = pack.GetFieldValue("VenderID", 1);
    VenderName = pack.GetFieldValue("VenderName", 1);
    DeviceID = pack.GetFieldValue("DeviceID", 1);
    DeviceName = pack.GetFieldValue("DeviceName", 1);
    DeviceKey = pack.GetFieldValue("DeviceKey", 1);
    DeviceVersion = pack.GetFieldValue("DeviceVersion", 1);
    DefaultPort = pack.GetFieldValue("DefaultPort", 1);
    DefaultUser = pack.GetFieldValue("DefaultUser", 1);
    DefaultPwd = pack.GetFieldValue("DefaultPwd", 1);
}

void CDDKPlugin::ReadResolution() {
    std::string text = ReadInfo(entries_.GetResolution);
    if (text.empty()) return;
    Zorvik::CPack pack;
    pack.LoadFromText(text);
    int count = pack.GetRecordCount();
    // Records are numbered from 1, so the last one is count itself. Entries are appended, and a
    // second read would double the list.
    for (int row = 1; row <= count; ++row)
        Resolutions.push_back({pack.GetFieldValue("ResolutionID", row), pack.GetFieldValue("ResolutionName", row)});
}

void CDDKPlugin::ReadAlarmKind() {
    std::string text = ReadInfo(entries_.GetAlarmKind);
    if (text.empty()) return;
    Zorvik::CPack pack;
    pack.LoadFromText(text);
    int count = pack.GetRecordCount();
    for (int row = 1; row <= count; ++row)
        AlarmKinds.push_back({pack.GetFieldValue("AlarmKindID", row), pack.GetFieldValue("AlarmKindName", row),
                              pack.GetFieldValue("AlarmKindType", row)});
}

void CDDKPlugin::ReadSVRLocalInfo() {
    if (!EnsureInit()) return;
    // The plug-in is asked before serviceLock_ is taken, so a slow answer does not hold up readers
    // of the address. An empty answer keeps the previous one.
    std::string text = ReadInfo(entries_.GetSVRLocalInfo);
    if (text.empty()) return;
    Zorvik::CPack pack;
    pack.LoadFromText(text);
    std::lock_guard lock(serviceLock_);
    serviceIP_ = pack.GetFieldValue("IP", 1);
    servicePort_ = Zorvik::StrToIntDef(pack.GetFieldValue("Port", 1));
}

bool CDDKPlugin::EnsureInit() {
    // Held throughout Init: a second thread waits here and then finds the plug-in initialised
    // instead of starting Init again.
    std::lock_guard lock(initLock_);
    return EnsureInitLocked();
}

bool CDDKPlugin::EnsureInitLocked() {
    // Tested before the initialised flag, so a plug-in that faulted after a successful Init is
    // refused too.
    if (faulted_.load()) return false;
    if (initialised_.load()) return true;
    Zorvik::CPack pack;
    pack.AddFieldValue("Path", 1, Folder);
    pack.AddFieldValue("LoadMode", 1, "0");
    pack.AddFieldValueInt("ClientMode", 1, initMode_);
    std::string text;
    pack.GetText(text);
    std::string gb = Platform::Utf8ToGb(text);
    int32_t result = 0;
    // False here means either a throw, which has already set the faulted flag, or a released
    // library, which sets none.
    if (!Guarded([&] { result = entries_.Init(gb.c_str()); })) return false;
    // A result of 0 or less counts as a refusal and is final: the faulted flag prevents another
    // try.
    if (result < 1) {
        faulted_.store(true);
        return false;
    }
    initialised_.store(true);
    return true;
}

void CDDKPlugin::DeInit() {
    std::lock_guard lock(initLock_);
    if (!initialised_.load()) return;
    // Locks by hand instead of using Guarded, because a throw from DeInit must not mark the record
    // faulted.
    std::shared_lock release(releaseLock_);
    if (released_) return;
    try {
        entries_.DeInit();
        // Clearing the flag means that a later call through EnsureInit runs Init again, unless the
        // library has been released by then.
        initialised_.store(false);
    } catch (...) {
        Zorvik::ReportFailure("CDDKPlugin::DeInit", Zorvik::CurrentExceptionText());
        // A failing DeInit changes nothing: the record stays initialised.
    }
}

// Does not go through EnsureInit, so the callback can reach a plug-in before its Init.
void CDDKPlugin::SetMessageCallBack(intptr_t value) {
    Guarded([&] { entries_.SetMessageCallBack(value); });
}

int32_t CDDKPlugin::CallFuction(const std::string& command, const std::string& exInStr) {
    if (!EnsureInit()) return 0;
    std::string gbCommand = Platform::Utf8ToGb(command);
    std::string gbInput = Platform::Utf8ToGb(exInStr);
    int32_t result = 0;
    if (!Guarded([&] {
            // The plug-in needs a buffer to write to, but its content is dropped; only the numeric
            // result goes back.
            char out[KOVI_BUFFER_SIZE];
            std::memset(out, 0, sizeof out);
            result = entries_.CallFuction(gbCommand.c_str(), gbInput.c_str(), out);
        }))
        return 0;
    return result;
}

void CDDKPlugin::EnableSVR(int index, const std::string& address, int port) {
    if (!EnsureInit()) return;
    std::string gbAddress = Platform::Utf8ToGb(address);
    Guarded([&] { entries_.EnableSVR(index, gbAddress.c_str(), port); });
}

void CDDKPlugin::AddHostList(int kind, const std::string& text) {
    if (!EnsureInit()) return;
    std::string gb = Platform::Utf8ToGb(text);
    Guarded([&] { entries_.AddHostList(kind, gb.c_str()); });
}

void CDDKPlugin::Release() {
    // Waits until the calls inside the library have returned. It must therefore not run on a
    // thread that is itself within a guarded call, which would wait for itself.
    std::unique_lock lock(releaseLock_);
    if (released_) return;
    released_ = true;
    // A null module stands for entry points within this process, with nothing to close. The flag
    // above is set either way, so those are no longer called either, and a second Release returns
    // early.
    if (module_) dlclose(module_);
    module_ = nullptr;
}

bool CDDKPlugin::IsReleased() const {
    std::shared_lock lock(releaseLock_);
    return released_;
}

std::string CDDKPlugin::ServiceIP() const {
    std::lock_guard lock(serviceLock_);
    return serviceIP_;
}

int CDDKPlugin::ServicePort() const {
    std::lock_guard lock(serviceLock_);
    return servicePort_;
}

}  // namespace Control
