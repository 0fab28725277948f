#pragma once
// Registration of the control: its class id, ProgID and library path in the
// registry file Marlune.reg of the home folder, where the client finds the
// library to load:
//
//   [HKEY_CLASSES_ROOT\CLSID\{6F3C2A51-8D4E-4B7A-9C21-3E5F7A9B0D14}\InprocServer32]
//   @="/path/to/libPellix.so"

#include <cstdint>
#include <string>

namespace Control {

class CRegistration {
public:
    static constexpr const char* kClassId = "{6F3C2A51-8D4E-4B7A-9C21-3E5F7A9B0D14}";
    static constexpr const char* kProgId = "QORN_OCX.QORN_OCXCtrl.1";
    static constexpr const char* kTypeName = "QORN_OCX Control";
    static constexpr const char* kRoot = "HKEY_CLASSES_ROOT";

    // Any thread. 0 on success, SELFREG_E_CLASS when the file cannot be
    // written. Registering twice leaves the same entries.
    static int32_t Register();
    static int32_t Unregister();

    // The registry file and the library's own path.
    static std::string RegistryPath();
    static std::string LibraryPath();
    // The key of the class id below the root.
    static std::string ClassKey();
};

}  // namespace Control
