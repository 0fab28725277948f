#include "client/admin/tests/AdminServiceFixture.h"

namespace AdminTest {

using Client::Zorvik::TZorvikPack;

void ServiceFixture::SetUp() {
    // The user sessions are another area's; the tests ask as an old peer.
    service.SetSetting("AccessCheck", "0");
    ASSERT_TRUE(service.Start());
    info = ClientTest::MakeInfo(home, service.Port());
    TZorvikPack kinds;
    kinds.SetFieldValue(1, "DeviceID", "1");
    kinds.SetFieldValue(1, "DeviceName", "模拟设备");
    kinds.SetFieldValue(1, "DeviceKey", "SIM");
    kinds.SetFieldValue(1, "DefaultUser", "admin");
    kinds.SetFieldValue(1, "DefaultPwd", "12345");
    info->DDKList.LoadFromText(kinds.GetText());
}

}  // namespace AdminTest
