/*
 * Finds the plug-in libraries on disk, wraps each in a CDDKPlugin record, and then passes calls to
 * those records or builds message bodies from them. LoadPlugins walks the folders, LoadPlugin
 * opens one library and resolves its entry points, and AddPlugin reads its descriptions and sorts
 * it in. Later calls go either to the record matched by DeviceKey or to the whole list. Unloading
 * releases a library but keeps its record, so the list does not shrink and a pointer from
 * FindByKey stays valid as long as the manager lives.
 */
#include "control/DDKManager.h"

#include "zorvik/base/FileUtils.h"
#include "zorvik/base/Pack.h"
#include "zorvik/base/StringUtils.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

namespace Control {
namespace {

// stat follows symbolic links, so a link to a library counts as a regular file, while a path that
// cannot be examined does not.
bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Entry names of a folder without "." and "..", sorted so loading does not
// depend on the file system's order; empty when it cannot be read.
std::vector<std::string> ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return names;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// The prefix and the suffix take 8 characters together, so a longer name has at least one between
// them: Kovi_a.so (9) passes, Kovi_.so (8) does not. The comparison is case-sensitive.
bool IsPluginName(const std::string& name) {
    return name.size() > 8 && name.compare(0, 5, "Kovi_") == 0 && name.compare(name.size() - 3, 3, ".so") == 0;
}

// A name the library does not export leaves the entry null; LoadPlugin finds that out for all ten
// at once through Complete.
template <class T>
void Lookup(void* module, const char* name, T& entry) {
    entry = reinterpret_cast<T>(dlsym(module, name));
}

}  // namespace

CDDKManager::CDDKManager(int initMode) : initMode_(initMode) {}

CDDKManager::~CDDKManager() = default;

void CDDKManager::LoadPlugins(const std::string& folder) {
    // No folder, no plug-ins (not the file system's root).
    if (folder.empty()) return;
    std::string root = folder;
    // One trailing slash is dropped so that /opt/app and /opt/app/ both lead to /opt/app/Plug-Ins.
    if (!root.empty() && root.back() == '/') root.pop_back();
    std::string pluginsFolder = root + "/Plug-Ins";
    for (const std::string& sub : ListFolder(pluginsFolder)) {
        std::string subFolder = pluginsFolder + "/" + sub;
        // Plain files beside the plug-in folders are not searched.
        if (IsRegularFile(subFolder)) continue;
        for (const std::string& name : ListFolder(subFolder)) {
            std::string path = subFolder + "/" + name;
            // A library that fails to load is passed over and the search goes on, so one bad
            // plug-in does not keep out the others.
            if (IsPluginName(name) && IsRegularFile(path)) LoadPlugin(path);
        }
    }
}

bool CDDKManager::LoadPlugin(const std::string& path) {
    std::string folder = Zorvik::ExtractFileDir(path);
    // RTLD_NOW makes a library with unresolved symbols fail here rather than in the middle of a
    // later call. RTLD_LOCAL keeps the entry points, named alike in each plug-in, out of the
    // symbol lookup of libraries loaded later.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* reason = dlerror();
        std::fprintf(stderr, "Load %s Error: dlopen: %s\n", path.c_str(), reason ? reason : "");
        return false;
    }
    KoviEntryPoints entries;
    Lookup(module, "GetDeviceType", entries.GetDeviceType);
    Lookup(module, "GetResolution", entries.GetResolution);
    Lookup(module, "GetAlarmKind", entries.GetAlarmKind);
    Lookup(module, "GetSVRLocalInfo", entries.GetSVRLocalInfo);
    Lookup(module, "Init", entries.Init);
    Lookup(module, "DeInit", entries.DeInit);
    Lookup(module, "SetMessageCallBack", entries.SetMessageCallBack);
    Lookup(module, "CallFuction", entries.CallFuction);
    Lookup(module, "EnableSVR", entries.EnableSVR);
    Lookup(module, "AddHostList", entries.AddHostList);
    // No record owns the handle yet, so an incomplete library has to be closed here.
    if (!entries.Complete()) {
        dlclose(module);
        return false;
    }
    // From here on the record owns the handle and closes it in Release, at the latest when it is
    // destroyed.
    AddPlugin(std::make_unique<CDDKPlugin>(folder, module, entries, initMode_));
    return true;
}

// The descriptions are read before the insertion because the sort key, DeviceID, is one of them.
void CDDKManager::AddPlugin(std::unique_ptr<CDDKPlugin> plugin) {
    plugin->ReadDeviceType();
    plugin->ReadResolution();
    plugin->ReadAlarmKind();
    // Ids are compared as numbers, so 9 comes before 10, which a text comparison would reverse.
    int id = Zorvik::StrToInt(plugin->DeviceID);
    // Stops at the first greater id, not the first equal one: a new 3 added to 1, 3, 7 lands just
    // before the 7, behind the older 3. With no greater id it goes to the end.
    auto at = std::find_if(plugins_.begin(), plugins_.end(),
                           [id](const std::unique_ptr<CDDKPlugin>& p) { return Zorvik::StrToInt(p->DeviceID) > id; });
    plugins_.insert(at, std::move(plugin));
}

// When several records share a key, the first in list order answers, so the others cannot be
// reached by key. Released records are still found; their own checks then skip the call.
CDDKPlugin* CDDKManager::FindByKey(const std::string& deviceKind) const {
    for (const auto& plugin : plugins_)
        if (plugin->DeviceKey == deviceKind) return plugin.get();
    return nullptr;
}

void CDDKManager::SetMessageCallBack(intptr_t value) {
    for (const auto& plugin : plugins_) plugin->SetMessageCallBack(value);
}

int32_t CDDKManager::CallFuction(const std::string& deviceKind, const std::string& command,
                                 const std::string& exInStr) {
    CDDKPlugin* plugin = FindByKey(deviceKind);
    // 0 stands for an unknown kind as well as for a call that was skipped or failed, so the caller
    // cannot tell these from a plug-in that returned 0.
    return plugin ? plugin->CallFuction(command, exInStr) : 0;
}

void CDDKManager::EnableSVR(int index, const std::string& address, int port) {
    for (const auto& plugin : plugins_) plugin->EnableSVR(index, address, port);
}

void CDDKManager::UnLoadDDK(const std::string& deviceKind) {
    CDDKPlugin* plugin = FindByKey(deviceKind);
    if (!plugin) return;
    // DeInit must come first: once the library is released, the record no longer calls into it,
    // and Release does not call DeInit itself.
    plugin->DeInit();
    plugin->Release();
}

// Has to run before UnloadAll, because DeInit does nothing on a released record.
void CDDKManager::DeInitAll() {
    for (const auto& plugin : plugins_) plugin->DeInit();
}

void CDDKManager::UnloadAll() {
    for (const auto& plugin : plugins_) plugin->Release();
}

// Writes one record per plug-in, numbered from 1 in list order. An unloaded plug-in is still
// listed, as its texts live in the record and not in the library.
std::string CDDKManager::GetDDKInfo() const {
    Zorvik::CPack pack;
    int row = 0;
    for (const auto& p : plugins_) {
        ++row;
        pack.AddFieldValue("VenderID", row, p->VenderID);
        pack.AddFieldValue("VenderName", row, p->VenderName);
        pack.AddFieldValue("DeviceID", row, p->DeviceID);
        pack.AddFieldValue("DeviceName", row, p->DeviceName);
        pack.AddFieldValue("DeviceKey", row, p->DeviceKey);
        pack.AddFieldValue("DeviceVersion", row, p->DeviceVersion);
        pack.AddFieldValue("DefaultPort", row, p->DefaultPort);
        pack.AddFieldValue("DefaultUser", row, p->DefaultUser);
        pack.AddFieldValue("DefaultPwd", row, p->DefaultPwd);
    }
    std::string text;
    pack.GetText(text);
    return text;
}

std::string CDDKManager::GetResolution() const {
    Zorvik::CPack pack;
    int row = 0;
    for (const auto& p : plugins_)
        for (const ResolutionEntry& entry : p->Resolutions) {
            // The row runs on across plug-ins: with 3 resolutions in the first and 2 in the
            // second, the body holds records 1 to 5. DeviceID is repeated in each to tell whose
            // they are.
            ++row;
            pack.AddFieldValue("DeviceID", row, p->DeviceID);
            pack.AddFieldValue("ResolutionID", row, entry.ResolutionID);
            pack.AddFieldValue("ResolutionName", row, entry.ResolutionName);
        }
    std::string text;
    pack.GetText(text);
    return text;
}

std::string CDDKManager::GetAlarmKind() const {
    Zorvik::CPack pack;
    int row = 0;
    for (const auto& p : plugins_)
        for (const AlarmKindEntry& entry : p->AlarmKinds) {
            // Counts on across plug-ins as in GetResolution; a plug-in without alarm kinds adds no
            // record.
            ++row;
            pack.AddFieldValue("DeviceID", row, p->DeviceID);
            pack.AddFieldValue("AlarmKindID", row, entry.AlarmKindID);
            pack.AddFieldValue("AlarmKindName", row, entry.AlarmKindName);
            pack.AddFieldValue("AlarmKindType", row, entry.AlarmKindType);
        }
    std::string text;
    pack.GetText(text);
    return text;
}

}  // namespace Control
