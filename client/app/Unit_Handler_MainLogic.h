#pragma once
// The main window's decisions, without the window: which module buttons
// show, whether a module switch happens, when the idle lock falls due, and
// what the exit questions decide.

#include <cstdint>
#include <string>

namespace Client {

class TUser;

class TMainLogic {
public:
    enum Module { None = 0, RealPlay = 1, RePlay = 2, Map = 3, Manage = 4, Config = 5 };

    // A module's caption ("实播", "回放", "地图", "管理", "配置") and hot key
    // (F5 to F9 in module order, as a Qt key): the main window captions its
    // buttons and binds its keys with these, and the local settings list
    // them. Empty and 0 for no module.
    static const char* Caption(int module);
    static int HotKey(int module);
    // The module whose hot key key is; None for another key.
    static int ModuleOfHotKey(int key);

    // The first three characters "127", fewer than three characters, or the
    // machine's first address (localIp).
    static bool IsLocalCmsAddress(const std::string& host, const std::string& localIp);
    static bool ManageVisible(const TUser& user);
    static bool ConfigVisible(const TUser& user, bool localCms);
    // F5..F9 and the buttons: whether module may be shown now.
    static bool CanSwitch(int module, int current, int heldByMainEx, const TUser& user, bool localCms);

    // Milliseconds between two 32-bit tick counts, across a wrap of the counter.
    static uint32_t Elapsed(uint32_t since, uint32_t now);
    // The idle lock falls due once more whole seconds than lockMinutes × 60
    // passed; never with lockMinutes 0.
    static bool IdleLockDue(uint32_t lastInputTick, uint32_t now, int lockMinutes);
};

}  // namespace Client
