#pragma once
// The device plug-ins of the control: found under <folder>/Plug-Ins/<sub>/,
// loaded, kept in ascending numeric DeviceID order (equal ids in loading
// order), and reached only through their guarded calls. The list is built
// before the service-link threads run and destroyed after they ended; in
// between it does not change, so walking it needs no lock.

#include "control/DDKPlugin.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Control {

class CDDKManager {
public:
    explicit CDDKManager(int initMode);
    // Frees every record (releasing libraries still loaded).
    ~CDDKManager();

    // Host thread, before the links run: loads every Kovi_*.so that is a
    // regular file in a folder directly below <folder>/Plug-Ins.
    void LoadPlugins(const std::string& folder);
    // Host thread: loads one library; false when it was not taken.
    bool LoadPlugin(const std::string& path);
    // Host thread, before the links run: reads the plug-in's texts and
    // inserts it in DeviceID order.
    void AddPlugin(std::unique_ptr<CDDKPlugin> plugin);

    // Any thread.
    void SetMessageCallBack(intptr_t value);
    int32_t CallFuction(const std::string& deviceKind, const std::string& command, const std::string& exInStr);
    void EnableSVR(int index, const std::string& address, int port);
    void UnLoadDDK(const std::string& deviceKind);
    void DeInitAll();
    void UnloadAll();

    // Any thread: the description bodies (UTF-8 message body texts).
    std::string GetDDKInfo() const;
    std::string GetResolution() const;
    std::string GetAlarmKind() const;

    const std::vector<std::unique_ptr<CDDKPlugin>>& Plugins() const { return plugins_; }
    int InitMode() const { return initMode_; }

private:
    CDDKPlugin* FindByKey(const std::string& deviceKind) const;

    const int initMode_;
    std::vector<std::unique_ptr<CDDKPlugin>> plugins_;
};

}  // namespace Control
