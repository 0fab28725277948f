#pragma once
// One loaded device plug-in: what it said about itself at load time, its
// state, and guarded calls into its ten entry points. A plug-in call that
// throws, or an Init below 1, marks the plug-in faulted, and a faulted
// plug-in is never called again. After Release (unload) no call reaches the
// released library.
//
// Every call may come from the host's thread and from the two service-link
// threads at the same time; the record keeps its flags consistent and the
// library loaded for as long as a call is inside it.

#include "control/PluginInterface.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

namespace Control {

struct KoviEntryPoints {
    Kovi_GetDeviceType_t GetDeviceType = nullptr;
    Kovi_GetResolution_t GetResolution = nullptr;
    Kovi_GetAlarmKind_t GetAlarmKind = nullptr;
    Kovi_GetSVRLocalInfo_t GetSVRLocalInfo = nullptr;
    Kovi_Init_t Init = nullptr;
    Kovi_DeInit_t DeInit = nullptr;
    Kovi_SetMessageCallBack_t SetMessageCallBack = nullptr;
    Kovi_CallFuction_t CallFuction = nullptr;
    Kovi_EnableSVR_t EnableSVR = nullptr;
    Kovi_AddHostList_t AddHostList = nullptr;

    bool Complete() const;
};

struct ResolutionEntry {
    std::string ResolutionID;
    std::string ResolutionName;
};

struct AlarmKindEntry {
    std::string AlarmKindID;
    std::string AlarmKindName;
    std::string AlarmKindType;
};

class CDDKPlugin {
public:
    // module: the dlopen handle the record owns (null for entry points that
    // live in this process); folder: the library's folder; initMode: the
    // control's init mode, told to the plug-in by Init.
    CDDKPlugin(const std::string& folder, void* module, const KoviEntryPoints& entries, int initMode);
    // Releases the library when still loaded (no DeInit).
    ~CDDKPlugin();

    CDDKPlugin(const CDDKPlugin&) = delete;
    CDDKPlugin& operator=(const CDDKPlugin&) = delete;

    // Loader (host thread), once each, before any other call.
    void ReadDeviceType();
    void ReadResolution();
    void ReadAlarmKind();

    // Report thread: refreshes the service IP and port (initialises first).
    void ReadSVRLocalInfo();
    // Any thread: Init once; true when the plug-in is initialised.
    bool EnsureInit();
    // Any thread: DeInit when initialised; a throwing DeInit leaves the
    // record initialised (and not faulted).
    void DeInit();
    // Any thread.
    void SetMessageCallBack(intptr_t value);
    // Any thread: the plug-in's result; 0 when skipped or it failed.
    int32_t CallFuction(const std::string& command, const std::string& exInStr);
    // Any thread.
    void EnableSVR(int index, const std::string& address, int port);
    // Host-list thread.
    void AddHostList(int kind, const std::string& text);
    // Any thread: releases the library; the record stays and is skipped.
    void Release();

    // What the plug-in said about itself (fixed after loading).
    std::string VenderID, VenderName, DeviceID, DeviceName, DeviceKey;
    std::string DeviceVersion = "1.0";
    std::string DefaultPort, DefaultUser, DefaultPwd;
    std::vector<ResolutionEntry> Resolutions;
    std::vector<AlarmKindEntry> AlarmKinds;
    const std::string Folder;

    // Host-list thread only: what it last passed on.
    std::string LastHostList;
    std::string LastRecordTasks;

    // Any thread.
    bool IsFaulted() const { return faulted_.load(); }
    bool IsInitialised() const { return initialised_.load(); }
    bool IsReleased() const;
    std::string ServiceIP() const;
    int ServicePort() const;

private:
    // Calls fn under the release lock; a throw marks the record faulted.
    // False when skipped (faulted, released) or when fn threw.
    template <class Fn>
    bool Guarded(Fn fn);
    // Reads one info text with a zero-filled, always terminated buffer.
    std::string ReadInfo(void (*fn)(char*));
    bool EnsureInitLocked();

    KoviEntryPoints entries_;
    const int initMode_;
    // Shared by every call into the library, exclusive for its release.
    mutable std::shared_mutex releaseLock_;
    void* module_;
    bool released_ = false;
    // Serialises Init and DeInit.
    std::mutex initLock_;
    std::atomic<bool> faulted_{false};
    std::atomic<bool> initialised_{false};
    mutable std::mutex serviceLock_;
    std::string serviceIP_;
    int servicePort_ = 0;
};

}  // namespace Control
