#include "client/playback/tests/PlaybackTestSupport.h"

#include "client/model/Unit_Resource_DDKInfo.h"

namespace ClientTest {

using namespace Client;

PlaybackFixture::PlaybackFixture(int servicePort) {
    info = MakeInfo(home, servicePort);
    info->IniFile.Path_Picture = home.Path() + "media/";
    auto kind = std::make_unique<TDDKObject>();
    kind->DeviceID = "7";
    kind->DeviceKey = "SIM";
    info->DDKList.Append(std::move(kind));
    auto b = std::make_unique<TBranch>();
    b->BranchID = "B1";
    b->BranchName = "总部";
    b->ParentID = "-1";
    info->BranchList.Append(std::move(b));
    auto h = std::make_unique<TRemoteHost>();
    h->BranchID = "B1";
    h->RemoteHostID = "H1";
    h->RemoteHostName = "一号主机";
    h->ProductorID = "7";
    h->RemoteIP = "127.0.0.1";
    h->RemotePort = 8000;
    h->LoginName = "admin";
    h->LoginPwd = "pw";
    h->SerialNumber = "SN1";
    host = info->RemoteHostList.Append(std::move(h));
    auto c = std::make_unique<TRemoteChannel>();
    c->ChannelID = "C1";
    c->ChannelName = "大门";
    c->RemoteHostID = "H1";
    c->ChannelIndex = 2;
    channel = info->RemoteChannelList.Append(std::move(c));

    env = TVODEnv::FromInfo(*info, nullptr);
    env.Call = [this](const std::string& kind, const std::string& cmd, const std::string& text) {
        ControlCall call{kind, cmd, {}};
        call.pack.LoadFromText(text);
        calls.push_back(std::move(call));
        return result;
    };
    env.Popup = [this](const std::string& text, int kind) { popups.emplace_back(text, kind); };
    env.OpLog = [this](const std::string&, const std::string&, int, const std::string& text) { opLog.push_back(text); };
    env.WriteLog = nullptr;
}

std::vector<std::string> PlaybackFixture::Commands() const {
    std::vector<std::string> names;
    for (auto& call : calls) names.push_back(call.cmd);
    return names;
}

TVODPlayFile PlaybackFixture::File(const std::string& name) const {
    TVODPlayFile file;
    file.FileName = name;
    file.HostID = "H1";
    file.ChannelID = "C1";
    file.Location = 3;
    file.FileKind = 0;
    file.FileSize = 4096;
    file.StartTime = "2011/04/28 16:53:59";
    file.EndTime = "2011-04-28 17:00:00";
    file.OutStr = "ref-1";
    file.KeyStr = "kw";
    return file;
}

}  // namespace ClientTest
