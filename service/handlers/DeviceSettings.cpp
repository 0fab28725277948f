/*
 * Caches the largest channel count in one atomic shared by all threads: the first call reads it
 * from the ini file, and storing 0 makes the next call read again.
 */
#include "service/handlers/DeviceSettings.h"

#include "platform/HomeFolder.h"
#include "platform/IniFile.h"
#include "service/ServiceConfig.h"
#include "zorvik/base/StringUtils.h"

#include <atomic>

namespace Service {
namespace {

std::atomic<int> g_maxChannelCount{0};

int ReadMaxChannelCount() {
    Platform::IniFile ini;
    ini.Load(Platform::HomePath(CServiceConfig::kFileName));
    std::string text = ini.ReadString(CServiceConfig::kSection, "MaxChannelCount", "");
    int count = Zorvik::StrToInt(text);
    // A count of zero or less yields the default, so the value cached from here is always
    // positive.
    return count > 0 ? count : CDeviceSettings::kDefaultMaxChannelCount;
}

}  // namespace

int CDeviceSettings::MaxChannelCount() {
    int count = g_maxChannelCount.load();
    if (count <= 0) {
        count = ReadMaxChannelCount();
        g_maxChannelCount.store(count);
    }
    return count;
}

void CDeviceSettings::SetMaxChannelCount(int count) { g_maxChannelCount.store(count); }

}  // namespace Service
