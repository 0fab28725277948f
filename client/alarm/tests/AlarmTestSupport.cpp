#include "client/alarm/tests/AlarmTestSupport.h"

#include <algorithm>

using namespace Client;

namespace ClientTest {

AlarmFixture::AlarmFixture() {
    Info->Pool.AddClient(TPublicInfo::kRequestGroup);
    Info->Pool.AddClient(TPublicInfo::kRequestGroup);
    Info->SetServer("127.0.0.1", Service.Port(), 5);
    for (auto [id, type, name] : {std::tuple{"3", 1, "移动侦测"}, std::tuple{"9", 0, "硬盘满"}}) {
        auto kind = std::make_unique<TAlarmKind>();
        kind->DeviceID = "7";
        kind->AlarmKindID = id;
        kind->AlarmKindType = type;
        kind->AlarmKindName = name;
        Info->AlarmKindList.Append(std::move(kind));
    }
    TAdminPrompts::Install(&Prompts);
}

AlarmFixture::~AlarmFixture() { TAdminPrompts::Install(nullptr); }

int AlarmFixture::Answer(Zorvik::TZorvikPack& answer, const std::vector<Row>& rows) {
    std::vector<std::string> names;
    for (const Row& row : rows)
        for (const auto& entry : row)
            if (std::find(names.begin(), names.end(), entry.first) == names.end()) names.push_back(entry.first);
    int rec = 0;
    for (const Row& row : rows) {
        ++rec;
        for (const std::string& name : names) {
            auto at = std::find_if(row.begin(), row.end(), [&](auto& entry) { return entry.first == name; });
            answer.SetFieldValue(rec, name, at == row.end() ? std::string() : at->second);
        }
    }
    return 1;
}

void AlarmFixture::SetErrMsg(Zorvik::TZorvikPack& answer, const std::string& text) {
    std::string body = answer.GetText();
    size_t at = body.find("<ErrMsg></ErrMsg>");
    if (at != std::string::npos) body.replace(at, 17, "<ErrMsg>" + text + "</ErrMsg>");
    answer.LoadFromText(body);
}

}  // namespace ClientTest
