/*
 * Runs the real replay window against a plug-in library loaded from disk, for tests that go
 * through the whole search and play path. The constructor loads the plug-in, mirrors one branch,
 * server, recorder and channel into the shared info, and then builds the module and the form on
 * top. Search drives the form's own widgets, and Journal returns the log file whose path was given
 * in the environment.
 */
#include "client/playback/tests/PlaybackSimSupport.h"

#include "client/core/Unit_Handler_ControlCallBack.h"
#include "client/core/tests/MirrorRows.h"
#include "client/model/Unit_Resource_DDKInfo.h"
#include "client/model/Unit_Resource_SoftServer.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace ClientTest {

using namespace Client;
namespace fs = std::filesystem;

SimPlayback::SimPlayback(const std::string& pellix) {
    // Both variables are set before the plug-in is loaded, so they are already there when its code
    // first runs.
    setenv("MARLUNE_HOME", home.Path().c_str(), 1);
    setenv("KOVI_SIM_LOG", (home.Path() + "sim.log").c_str(), 1);
    info = MakeInfo(home, 1);
    TPublicInfo::SetInstance(info.get());
    std::string error;
    // Init gets the library's folder: "/x/lib.so" gives "/x". A failed load skips Init through the
    // short circuit and leaves started false, while the rest of the setup goes on.
    started = info->Control.Load(pellix, error) && info->Control.QORN_Init(pellix.substr(0, pellix.rfind('/')), 0) == 1;
    info->DDKList.LoadFromText(info->Control.QORN_GetDDKInfo());
    info->Control.QORN_SetMessageCallBack(&TControlCallBack::ControlMessageCallBack);
    info->Windows.Set(TWindowTargets::Main, &main);
    info->IniFile.Path_Picture = home.Path() + "media/";
    info->IniFile.RePlay_SearchMode = 1;  // the file list

    MirrorBranch(*info, "B1", "总部");
    auto server = std::make_unique<TSoftServer>();
    server->SoftServerID = "V1";
    server->IPAddress = "10.1.2.3";
    server->TCP_Port = 7010;
    info->SoftServerList.Append(std::move(server));
    std::string kind;
    {
        // The lock covers just the read of the first kit's DeviceID; with no kit loaded, kind
        // stays empty.
        std::lock_guard guard(info->DDKList.Mutex());
        if (info->DDKList.Count() > 0) kind = info->DDKList.Items(0)->DeviceID;
    }
    TRemoteHost* host = MirrorRecorder(*info, "H1", "模拟录像机", "B1", kind, "192.168.1.64");
    host->BindingVodSvrID = "V1";
    MirrorChannel(*info, "C1", "大门", *host, 1);

    module = std::make_unique<TRePlayModule>(*info);
    module->Env.Popup = [this](const std::string& text, int kind) { popups.emplace_back(text, kind); };
    module->Env.OpLog = nullptr;
    module->Env.WriteLog = nullptr;
    module->RegisterCallBacks();
    module->Downloads->Resume();
    form = std::make_unique<TForm_RePlay>(*module);
    form->WaitBox().Enabled = false;
    form->resize(1063, 575);
    form->show();
    QApplication::processEvents();
}

SimPlayback::~SimPlayback() {
    // The form uses the module and the module uses info, so they go in that order, and the plug-in
    // is shut down once neither can call it.
    form.reset();
    module.reset();
    info->Control.QORN_DeInit();
    TPublicInfo::SetInstance(nullptr);
    unsetenv("KOVI_SIM_LOG");
    unsetenv("MARLUNE_HOME");
}

void SimPlayback::Search(int locationIndex) {
    auto* tree = Find<QTreeWidget>("RzTreeView_Remote");
    auto channels = tree->findItems(QString::fromUtf8("大门"), Qt::MatchRecursive);
    // Needs exactly one match, so a duplicate name also ends here, before the search button is
    // clicked.
    if (channels.size() != 1) return;  // no channel selected: the search warns
    tree->setCurrentItem(channels[0]);
    Find<QComboBox>("RzComboBox_Location")->setCurrentIndex(locationIndex);
    form->findChild<QTimeEdit*>("RzDateTimePicker_StartTime")->setTime(QTime(0, 0, 0));
    form->findChild<QDateEdit*>("RzDateTimePicker_EndDate")->setDate(QDate::currentDate());
    form->findChild<QTimeEdit*>("RzDateTimePicker_EndTime")->setTime(QTime(23, 59, 59));
    Find<QToolButton>("Image_Search")->click();
}

std::string SimPlayback::Journal() { return ReadFile(home.Path() + "sim.log"); }

}  // namespace ClientTest
