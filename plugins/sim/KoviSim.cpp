// The ten exports of the simulated device plug-in.

#include "control/PluginInterface.h"
#include "zorvik/base/ErrorText.h"
#include "platform/TextCodec.h"
#include "plugins/sim/SimDevice.h"
#include "plugins/sim/SimJournal.h"

#include <algorithm>
#include <cstring>
#include <string>

// C linkage keeps the plain names a host looks up, and default visibility exports them even if the
// rest of the library is built hidden.
#define KOVI_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using Plugins::Sim::CSimDevice;
using Plugins::Sim::Journal;
using Plugins::Sim::JournalFields;

// Copies text to the client as GB. The buffer must hold KOVI_BUFFER_SIZE bytes; longer text is cut
// to one byte less, which leaves room for the terminating zero. A null buffer is skipped.
void CopyOut(char* buffer, const std::string& utf8) {
    if (!buffer) return;
    std::string gb = Platform::Utf8ToGb(utf8);
    size_t n = std::min(gb.size(), static_cast<size_t>(KOVI_BUFFER_SIZE - 1));
    std::memcpy(buffer, gb.data(), n);
    buffer[n] = '\0';
}

// A null pointer from the client counts as empty text.
std::string FromGb(const char* text) { return text ? Platform::GbToUtf8(text) : std::string(); }

}  // namespace

KOVI_EXPORT void GetDeviceType(char* buffer) {
    Journal("GetDeviceType");
    CopyOut(buffer, CSimDevice::DeviceTypeText());
}

KOVI_EXPORT void GetResolution(char* buffer) {
    Journal("GetResolution");
    CopyOut(buffer, CSimDevice::ResolutionText());
}

KOVI_EXPORT void GetAlarmKind(char* buffer) {
    Journal("GetAlarmKind");
    CopyOut(buffer, CSimDevice::AlarmKindText());
}

KOVI_EXPORT void GetSVRLocalInfo(char* buffer) {
    Journal("GetSVRLocalInfo");
    CopyOut(buffer, CSimDevice::Instance().ServerInfoText());
}

KOVI_EXPORT int32_t Init(const char* initText) {
    try {
        std::string text = FromGb(initText);
        int32_t result = CSimDevice::Instance().Init(text);
        Journal("Init " + JournalFields(text) + " => " + std::to_string(result));
        return result;
    } catch (...) {
        // No C++ exception may cross the C interface into the host, so a failure is recorded and
        // answered with 0.
        Zorvik::ReportFailure("Kovi_Sim: Init", Zorvik::CurrentExceptionText());
        return 0;
    }
}

KOVI_EXPORT void DeInit(void) {
    Journal("DeInit");
    CSimDevice::Instance().DeInit();
}

KOVI_EXPORT void SetMessageCallBack(intptr_t callback) {
    // Without a callback the device still runs, but its reports are taken off the queue and go
    // nowhere.
    Journal(std::string("SetMessageCallBack ") + (callback ? "set" : "none"));
    CSimDevice::Instance().SetCallback(callback);
}

KOVI_EXPORT int32_t CallFuction(const char* command, const char* exInStr, char* outBuffer) {
    // The buffer is set to an empty string before anything can fail, and nothing more is written
    // to it here. Detailed answers arrive through the message callback; the return value is the
    // handler's 1 or 0.
    if (outBuffer) outBuffer[0] = '\0';
    try {
        std::string name = FromGb(command);
        std::string input = FromGb(exInStr);
        int32_t result = CSimDevice::Instance().Command(name, input);
        Journal("CallFuction " + name + " " + JournalFields(input) + " => " + std::to_string(result));
        return result;
    } catch (...) {
        Zorvik::ReportFailure("Kovi_Sim: CallFuction", Zorvik::CurrentExceptionText());
        return 0;
    }
}

KOVI_EXPORT void EnableSVR(int32_t index, const char* address, int32_t port) {
    std::string text = FromGb(address);
    Journal("EnableSVR " + std::to_string(index) + " " + text + " " + std::to_string(port));
    CSimDevice::Instance().EnableService(index, text, port);
}

KOVI_EXPORT void AddHostList(int32_t kind, const char* text) {
    try {
        std::string list = FromGb(text);
        // The journal gets the length of the converted list, not its contents.
        Journal("AddHostList " + std::to_string(kind) + " " + std::to_string(list.size()));
        CSimDevice::Instance().AddHostList(kind, list);
    } catch (...) {
        Zorvik::ReportFailure("Kovi_Sim: AddHostList", Zorvik::CurrentExceptionText());
    }
}
