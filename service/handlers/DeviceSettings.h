#pragma once
// Limits of the device requests, from [BaseInfo] of MarluneServiceConfig.ini
// in the service's home folder.

namespace Service {

class CDeviceSettings {
public:
    static constexpr int kDefaultMaxChannelCount = 256;

    // Any thread. The largest ChannelCount a recorder may be given
    // (MaxChannelCount; read once, default 256): one request must not make
    // the service insert channel rows without end.
    static int MaxChannelCount();
    // Tests: a value other than the file's; 0 reads the file again.
    static void SetMaxChannelCount(int count);
};

}  // namespace Service
