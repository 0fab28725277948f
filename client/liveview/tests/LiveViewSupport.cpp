#include "client/liveview/tests/LiveViewSupport.h"

using namespace Client;

namespace ClientTest {

std::vector<std::string> SentCommand::Fields() const {
    Zorvik::TZorvikPack pack;
    pack.LoadFromText(text);
    return pack.FieldDefs();
}

std::string SentCommand::Value(const std::string& name) const {
    Zorvik::TZorvikPack pack;
    pack.LoadFromText(text);
    return pack.FieldByName(1, name).AsString();
}

LiveFixture::LiveFixture() {
    EnsureApp();
    Info = std::make_unique<TPublicInfo>(Home.Path());
    Info->CurrentUser->Code = "op1";
    Info->IniFile.Path_Picture = "/data/pic/";
    auto kind = std::make_unique<TDDKObject>();
    kind->DeviceID = "7";
    kind->DeviceKey = "SIM";
    Info->DDKList.Append(std::move(kind));
    auto host = std::make_unique<TRemoteHost>();
    host->RemoteHostID = "H1";
    host->RemoteHostName = "大门";
    host->ProductorID = "7";
    host->RemoteIP = "10.0.0.5";
    host->RemotePort = 8000;
    host->LoginName = "admin";
    host->LoginPwd = "secret";
    host->SerialNumber = "SN9";
    host->ChannelCount = 4;
    host->BindingMediaSvrID = "M1";
    host->BindingVodSvrID = "V1";
    Info->RemoteHostList.Append(std::move(host));
    for (int i = 1; i <= 4; ++i) {
        auto channel = std::make_unique<TRemoteChannel>();
        channel->ChannelID = "C" + std::to_string(i);
        channel->ChannelName = "通道" + std::to_string(i);
        channel->RemoteHostID = "H1";
        channel->ChannelIndex = i;
        channel->IsHaveCradleHead = 1;
        Info->RemoteChannelList.Append(std::move(channel));
    }
    TRTVPlay::SetCallFunction([this](const std::string& kind, const std::string& cmd, const std::string& text) {
        Sent.push_back({kind, cmd, text});
        return Answer;
    });
    TRTVPlay::SetSoftServerFinder(nullptr);
    TRTVPlay::SetNotifier([this](const std::string& text, int) { Notes.push_back(text); });
}

LiveFixture::~LiveFixture() {
    TRTVPlay::SetCallFunction(nullptr);
    TRTVPlay::SetSoftServerFinder(nullptr);
    TRTVPlay::SetNotifier(nullptr);
}

std::vector<std::string> LiveFixture::Names() const {
    std::vector<std::string> names;
    for (auto& sent : Sent) names.push_back(sent.cmd);
    return names;
}

}  // namespace ClientTest
