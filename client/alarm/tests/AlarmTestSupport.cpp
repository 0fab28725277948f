#include "client/alarm/tests/AlarmTestSupport.h"

#include "client/core/tests/MirrorRows.h"
using namespace Client;

namespace ClientTest {

AlarmFixture::AlarmFixture() {
    Info->Pool.AddClient(TPublicInfo::kRequestGroup);
    Info->Pool.AddClient(TPublicInfo::kRequestGroup);
    Info->SetServer("127.0.0.1", Service.Port(), 5);
    MirrorAlarmKind(*Info, "7", "3", 1, "移动侦测");
    MirrorAlarmKind(*Info, "7", "9", 0, "硬盘满");
}

void AlarmFixture::SetErrMsg(Lib::TZorvikPack& answer, const std::string& text) {
    std::string body = answer.GetText();
    // Only an empty ErrMsg element matches, 17 characters long; otherwise the pack reloads
    // unchanged.
    size_t at = body.find("<ErrMsg></ErrMsg>");
    if (at != std::string::npos) body.replace(at, 17, "<ErrMsg>" + text + "</ErrMsg>");
    answer.LoadFromText(body);
}

}  // namespace ClientTest
