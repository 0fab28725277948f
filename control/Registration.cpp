/*
 * Enters the control in the registry file and takes it out again. Register finds the path of the
 * library this code was loaded from and writes the class and ProgID keys within one Modify call;
 * Unregister deletes the same two key trees. Both build their keys from ClassKey and the header's
 * constants, so what one writes the other finds.
 */
#include "control/Registration.h"

#include "control/Pellix.h"
#include "control/zorvik/RegistryFile.h"
#include "platform/HomeFolder.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>

namespace Control {

// The header writes the two failures without a cast: they stay the 32-bit
// patterns 0x80040200 and 0x80040201.
static_assert(PELLIX_SELFREG_E_TYPELIB == static_cast<int32_t>(0x80040200u));
static_assert(PELLIX_SELFREG_E_CLASS == static_cast<int32_t>(0x80040201u));

std::string CRegistration::RegistryPath() { return Platform::HomePath("Marlune.reg"); }

std::string CRegistration::LibraryPath() {
    Dl_info info{};
    // dladdr maps the address of this very function to the object file that contains it, so the
    // library learns its own path without any setting. The result is empty when that fails, and
    // Register then gives up before it opens the file.
    if (dladdr(reinterpret_cast<void*>(&CRegistration::LibraryPath), &info) == 0 || !info.dli_fname) return {};
    char resolved[PATH_MAX];
    // realpath makes the name absolute and follows links, so it holds for a client with another
    // working directory. When it fails, the loader's own name is used.
    return realpath(info.dli_fname, resolved) ? std::string(resolved) : std::string(info.dli_fname);
}

std::string CRegistration::ClassKey() { return std::string(kRoot) + "\\CLSID\\" + kClassId; }

int32_t CRegistration::Register() {
    std::string library = LibraryPath();
    if (library.empty()) return PELLIX_SELFREG_E_CLASS;
    Zorvik::CRegistryFile file(RegistryPath());
    bool ok = file.Modify([&](Zorvik::CRegistryFile& reg) {
        std::string classKey = ClassKey();
        std::string progKey = std::string(kRoot) + "\\" + kProgId;
        // The chain stops at the first step that fails and hands false to Modify. The name @
        // stands for a key's default value.
        return reg.CreateKey(classKey) && reg.SetText(classKey, "@", kTypeName) &&
               reg.CreateKey(classKey + "\\InprocServer32") &&
               reg.SetText(classKey + "\\InprocServer32", "@", library) &&
               reg.SetText(classKey + "\\InprocServer32", "ThreadingModel", "Apartment") &&
               reg.CreateKey(classKey + "\\ProgID") && reg.SetText(classKey + "\\ProgID", "@", kProgId) &&
               reg.CreateKey(progKey) && reg.SetText(progKey, "@", kTypeName) && reg.CreateKey(progKey + "\\CLSID") &&
               reg.SetText(progKey + "\\CLSID", "@", kClassId);
    });
    return ok ? 0 : PELLIX_SELFREG_E_CLASS;
}

int32_t CRegistration::Unregister() {
    Zorvik::CRegistryFile file(RegistryPath());
    bool ok = file.Modify([&](Zorvik::CRegistryFile& reg) {
        reg.DeleteTree(ClassKey());
        reg.DeleteTree(std::string(kRoot) + "\\" + kProgId);
        // True whatever was found, so keys that are already gone are no failure by themselves.
        return true;
    });
    return ok ? 0 : PELLIX_SELFREG_E_CLASS;
}

}  // namespace Control
