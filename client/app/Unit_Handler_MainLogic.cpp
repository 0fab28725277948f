/*
 * Answers the main window's questions from the arguments alone: nothing is stored here, so the
 * caller supplies the current module, the user and the tick counts. Captions, hot keys and
 * switching share the module numbers 1 to 5, and the lookup from key to module searches the
 * forward mapping, so the two directions cannot disagree.
 */
#include "client/app/Unit_Handler_MainLogic.h"

#include "client/model/Unit_Resource_User.h"

#include <Qt>

namespace Client {

namespace {

std::string Trim(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

// The empty entry at 0 lets a module number index the table directly.
const char* const kCaptions[] = {"", "实播", "回放", "地图", "管理", "配置"};

bool IsModule(int module) { return module >= TMainLogic::RealPlay && module <= TMainLogic::Config; }

}  // namespace

const char* TMainLogic::Caption(int module) { return IsModule(module) ? kCaptions[module] : ""; }

int TMainLogic::HotKey(int module) { return IsModule(module) ? Qt::Key_F5 + (module - RealPlay) : 0; }

int TMainLogic::ModuleOfHotKey(int key) {
    for (int module = RealPlay; module <= Config; ++module)
        if (HotKey(module) == key) return module;
    return None;
}

bool TMainLogic::IsLocalCmsAddress(const std::string& host, const std::string& localIp) {
    std::string trimmed = Trim(host);
    if (trimmed.size() < 3) return true;
    return trimmed.compare(0, 3, "127") == 0 || (!localIp.empty() && trimmed == localIp);
}

bool TMainLogic::ManageVisible(const TUser& user) { return user.HasAnyRight(0, 4); }

bool TMainLogic::ConfigVisible(const TUser& user, bool localCms) { return user.HasAnyRight(5, 9) && localCms; }

bool TMainLogic::CanSwitch(int module, int current, int heldByMainEx, const TUser& user, bool localCms) {
    if (module < RealPlay || module > Config || module == current || module == heldByMainEx) return false;
    if (module == Manage) return ManageVisible(user);
    if (module == Config) return ConfigVisible(user, localCms);
    return true;
}

uint32_t TMainLogic::Elapsed(uint32_t since, uint32_t now) {
    return now >= since ? now - since : now + (0xFFFFFFFFu - since);
}

// Whole seconds are compared: with 5 minutes, 300999 ms idle gives 300 and is not due, 301000 ms
// gives 301 and is.
bool TMainLogic::IdleLockDue(uint32_t lastInputTick, uint32_t now, int lockMinutes) {
    if (lockMinutes <= 0) return false;
    return Elapsed(lastInputTick, now) / 1000 > uint32_t(lockMinutes) * 60;
}

}  // namespace Client
