/*
 * Builds a playback environment in a temporary home and turns its control calls, pop-ups and
 * operation log into lists a test can read back. The base constructor mirrors a device kind, a
 * branch, a recorder and a channel, then replaces the environment's callbacks. NewModule hands the
 * same callbacks to a module, so both routes fill the same lists. The callbacks hold the fixture's
 * address, so neither the environment nor a module may be used after it is gone.
 */
#include "client/playback/tests/PlaybackTestSupport.h"

#include "client/core/tests/MirrorRows.h"
#include "client/playback/Unit_VOD_RePlayModule.h"

#include <QMenu>
#include <QWidget>

namespace ClientTest {

using namespace Client;

PlaybackFixture::PlaybackFixture(int servicePort) {
    info = MakeInfo(home, servicePort);
    info->IniFile.Path_Picture = home.Path() + "media/";
    MirrorKind(*info, "7", "SIM");
    MirrorBranch(*info, "B1", "总部");
    host = MirrorRecorder(*info, "H1", "一号主机", "B1", "7", "127.0.0.1");
    host->LoginName = "admin";
    host->LoginPwd = "pw";
    host->SerialNumber = "SN1";
    channel = MirrorChannel(*info, "C1", "大门", *host, 2);

    env = TVODEnv::FromInfo(*info, nullptr);
    env.Call = [this](const std::string& kind, const std::string& cmd, const std::string& text) {
        ControlCall call{kind, cmd, {}};
        call.pack.LoadFromText(text);
        calls.push_back(std::move(call));
        // Read at the time of the call, so a test can change the answer between two commands.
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

std::unique_ptr<TRePlayModule> PlaybackFixture::NewModule() {
    auto module = std::make_unique<TRePlayModule>(*info);
    module->Env.Call = env.Call;
    module->Env.Popup = env.Popup;
    module->Env.OpLog = env.OpLog;
    module->Env.WriteLog = nullptr;
    return module;
}

PaneFixture::PaneFixture()
    : module(NewModule()), host(std::make_unique<QWidget>()), paneMenu(std::make_unique<QMenu>()) {
    host->resize(800, 600);
    module->Panes.Init(host.get(), paneMenu.get(), 0);
    module->Panes.Layout(4);
}

PaneFixture::~PaneFixture() {
    // Members are destroyed in reverse order, the host before the module, so the panes have to be
    // cleared here while their parent widget still exists.
    module->Panes.StopAll();
    module->Panes.Clear();
}

}  // namespace ClientTest
