// The ten exports of the simulated device plug-in.

#include "control/PluginInterface.h"
#include "platform/TextCodec.h"
#include "plugins/sim/SimDevice.h"

#include <algorithm>
#include <cstring>
#include <string>

#define KOVI_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using Plugins::Sim::CSimDevice;

void CopyOut(char* buffer, const std::string& utf8) {
    if (!buffer) return;
    std::string gb = Platform::Utf8ToGb(utf8);
    size_t n = std::min(gb.size(), static_cast<size_t>(KOVI_BUFFER_SIZE - 1));
    std::memcpy(buffer, gb.data(), n);
    buffer[n] = '\0';
}

std::string FromGb(const char* text) { return text ? Platform::GbToUtf8(text) : std::string(); }

}  // namespace

KOVI_EXPORT void GetDeviceType(char* buffer) { CopyOut(buffer, CSimDevice::DeviceTypeText()); }

KOVI_EXPORT void GetResolution(char* buffer) { CopyOut(buffer, CSimDevice::ResolutionText()); }

KOVI_EXPORT void GetAlarmKind(char* buffer) { CopyOut(buffer, CSimDevice::AlarmKindText()); }

KOVI_EXPORT void GetSVRLocalInfo(char* buffer) { CopyOut(buffer, CSimDevice::Instance().ServerInfoText()); }

KOVI_EXPORT int32_t Init(const char* initText) {
    try {
        return CSimDevice::Instance().Init(FromGb(initText));
    } catch (...) {
        return 0;
    }
}

KOVI_EXPORT void DeInit(void) { CSimDevice::Instance().DeInit(); }

KOVI_EXPORT void SetMessageCallBack(intptr_t callback) { CSimDevice::Instance().SetCallback(callback); }

KOVI_EXPORT int32_t CallFuction(const char* command, const char* exInStr, char* outBuffer) {
    if (outBuffer) outBuffer[0] = '\0';
    try {
        return CSimDevice::Instance().Command(FromGb(command), FromGb(exInStr));
    } catch (...) {
        return 0;
    }
}

KOVI_EXPORT void EnableSVR(int32_t index, const char* address, int32_t port) {
    CSimDevice::Instance().EnableService(index, FromGb(address), port);
}

KOVI_EXPORT void AddHostList(int32_t kind, const char* text) {
    try {
        CSimDevice::Instance().AddHostList(kind, FromGb(text));
    } catch (...) {
    }
}
