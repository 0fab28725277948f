#include "client/app/Unit_Handler_Modules.h"

#include "client/app/Unit_Form_Main.h"
#include "client/app/Unit_Handler_MainLogic.h"
#include "client/liveview/Unit_Form_RealPlay.h"
#include "client/playback/Unit_Form_RePlay.h"
#include "client/playback/Unit_VOD_RePlayModule.h"

namespace Client {

void RegisterModules(TPublicInfo& info) {
    TForm_Main::SetModuleFactory(TMainLogic::RealPlay, [&info] { return new TForm_RealPlay(info); });
    TRePlayModule::Install(info);
    TForm_Main::SetModuleFactory(TMainLogic::RePlay, [] { return new TForm_RePlay(*TRePlayModule::Installed()); });
    TForm_Main::AddLoaderStep([](TPublicInfo&) {
        if (TRePlayModule* replay = TRePlayModule::Installed()) replay->Downloads->Resume();
    });
}

void UnregisterModules() { TRePlayModule::Uninstall(); }

}  // namespace Client
