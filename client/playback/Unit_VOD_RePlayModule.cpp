/*
 * Ties the playback parts together: it builds the download pool and environment, routes four
 * control messages to the file filler, the panes and the pool, and takes them apart in a fixed
 * order. One module lives behind Install, Installed and Uninstall. The search mode and time row
 * are atomics the window side writes before sending, and the filler reads them when an answer
 * arrives.
 */
#include "client/playback/Unit_VOD_RePlayModule.h"

#include "client/core/Unit_Handler_ControlCallBack.h"
#include "client/core/Unit_Handler_PublicInfo.h"

namespace Client {

TRePlayModule::TRePlayModule(TPublicInfo& info) : Info(info) {
    Downloads = std::make_unique<TDownloadContextPool>([&info](const std::string& text, int kind) {
        info.Windows.Post(TWindowTargets::Main, WM_MSNMESSAGE, 0, kind, text);
    });
    // The environment receives a plain pointer to the pool, so the pool has to be created first.
    Env = TVODEnv::FromInfo(info, Downloads.get());
    // Read through a function rather than copied, so an answer sees the mode stored last.
    Filler.SearchMode = [this] { return SearchMode.load(); };
    Filler.TimeRow = [this] { return TimeRow.load(); };
    Filler.Post = [&info](int number, int mode) { info.Windows.Post(TWindowTargets::RePlay, number, mode, 0); };
}

TRePlayModule::~TRePlayModule() {
    // The handlers capture this, so they are detached before anything they use is stopped or
    // cleared.
    if (Info.CallBack)
        for (const char* name : {"VOD_FindFile", "VOD_QuickPicture", "VOD_GetPostion", "VOD_Download"})
            Info.CallBack->SetHandler(name, nullptr);
    Downloads->Stop();
    Panes.StopAll();
    Panes.Clear();
}

namespace {

std::unique_ptr<TRePlayModule>& Module() {
    static std::unique_ptr<TRePlayModule> module;
    return module;
}

}  // namespace

void TRePlayModule::Install(TPublicInfo& info) {
    // On a second Install the new module is built first, then the old one is destroyed and clears
    // the handlers by name. Registering afterwards, not in the constructor, keeps the new handlers
    // in place.
    Module() = std::make_unique<TRePlayModule>(info);
    Module()->RegisterCallBacks();
}

void TRePlayModule::Uninstall() { Module().reset(); }

TRePlayModule* TRePlayModule::Installed() { return Module().get(); }

void TRePlayModule::RegisterCallBacks() {
    if (!Info.CallBack) return;
    Info.CallBack->SetHandler("VOD_FindFile", [this](Lib::TZorvikPack& pack) { Filler.OnFindFile(pack); });
    Info.CallBack->SetHandler("VOD_QuickPicture", [this](Lib::TZorvikPack& pack) { Filler.OnQuickPicture(pack); });
    Info.CallBack->SetHandler("VOD_GetPostion", [this](Lib::TZorvikPack& pack) {
        // Pack records are numbered from 1. One message may report on several panes.
        for (int rec = 1; rec <= pack.RecordCount(); ++rec) {
            long long handle = std::atoll(pack.FieldByName(rec, "PlayWnd").AsString().c_str());
            // A pane may have closed since the report was sent; a handle that matches none is
            // skipped.
            if (TVODContext* pane = Panes.FindByWindow(intptr_t(handle)))
                pane->Play.Position = pack.FieldByName(rec, "Postion").AsInteger();
        }
    });
    Info.CallBack->SetHandler("VOD_Download", [this](Lib::TZorvikPack& pack) {
        for (int rec = 1; rec <= pack.RecordCount(); ++rec) {
            TDownloadContext report;
            report.FileName = pack.FieldByName(rec, "FileName").AsString();
            report.FileType = pack.FieldByName(rec, "FileType").AsInteger();
            report.Result = pack.FieldByName(rec, "Result").AsInteger();
            report.DownloadPos = pack.FieldByName(rec, "DownloadPos").AsInteger();
            report.ErrorMsg = pack.FieldByName(rec, "ErrorMsg").AsString();
            report.LocalFileName = pack.FieldByName(rec, "LocalFileName").AsString();
            Downloads->UpdateProgress(report);
        }
    });
}

}  // namespace Client
