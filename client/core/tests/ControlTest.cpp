// The control wrapper over a stand-in control library, and the dispatch of
// the control's messages.

#include "client/core/tests/CoreTestSupport.h"

#include "client/core/Unit_Handler_ControlCallBack.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <fstream>

using namespace Client;
using namespace ClientTest;
using Client::Lib::TZorvikPack;

namespace {

std::string FakeLog(const std::string& library) {
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return {};
    auto log = reinterpret_cast<const char* (*)()>(dlsym(handle, "FakePellix_Log"));
    std::string text = log ? log() : "";
    dlclose(handle);
    return text;
}

// Writes the settings file anew with just the control's class entry, dropping whatever it held.
// The temporary stream closes at the end of the statement, so the file is complete when
// StartControl reads it.
void Register(const TempHome& home, const std::string& library) {
    std::ofstream(home.Path() + "Marlune.reg") << "[HKEY_CLASSES_ROOT\\CLSID\\" << TRegistrySettings::kControlClassId
                                               << "\\InprocServer32]\n@=\"" << library << "\"\n";
}

// Builds a message as the control would send it, with the fields in record 1.
std::string Message(const std::string& funNo, int errNo, const std::string& errMsg,
                    const std::vector<std::pair<std::string, std::string>>& fields = {}) {
    TZorvikPack pack;
    pack.SetFunNo(funNo);
    for (const auto& [name, value] : fields) pack.SetFieldValue(1, name, value);
    std::string text = pack.GetText();
    // A new pack's text carries ErrNo -1 and an empty ErrMsg, and both patterns are 17 characters
    // long. If the pack's text form changes, find returns npos and replace throws, which fails the
    // test.
    text.replace(text.find("<ErrNo>-1</ErrNo>"), 17, "<ErrNo>" + std::to_string(errNo) + "</ErrNo>");
    text.replace(text.find("<ErrMsg></ErrMsg>"), 17, "<ErrMsg>" + errMsg + "</ErrMsg>");
    return text;
}

}  // namespace

TEST(TPublicInfoStartControl, RegisteredControlStartsWithItsFolderAndFillsTheDeviceLists) {
    TempHome home;
    Register(home, FAKE_PELLIX);
    auto info = MakeInfo(home, 1);
    info->StartControl();
    ASSERT_FALSE(info->ControlFailed);
    // The expected folder is the library path up to, but without, its last slash.
    std::string folder = std::string(FAKE_PELLIX).substr(0, std::string(FAKE_PELLIX).rfind('/'));
    EXPECT_EQ(info->ControlPath, folder);
    EXPECT_NE(FakeLog(FAKE_PELLIX).find("Init " + folder + " 1"), std::string::npos);

    info->DDKList.LoadFromText(info->Control.QORN_GetDDKInfo());
    info->ResolutionList.LoadFromText(info->Control.QORN_GetResolution());
    info->AlarmKindList.LoadFromText(info->Control.QORN_GetAlarmKind());
    ASSERT_EQ(info->DDKList.Count(), 1);
    EXPECT_EQ(info->DDKList.FindByID("1")->DeviceKey, "SimKey");
    EXPECT_EQ(info->ResolutionList.Find("1", "4")->ResolutionName, "D1");
    EXPECT_EQ(info->AlarmKindList.Find("1", "3")->AlarmKindName, "移动侦测");

    // Saving with two empty arguments must still reach the plug-in: the call appears in the log
    // under the device key SimKey, which came from the list loaded above.
    info->SaveRecord("", "");
    EXPECT_NE(FakeLog(FAKE_PELLIX).find("Call SimKey Config_LocalReadParam"), std::string::npos);
    info->Shutdown();
}

// Covers two separate causes on the same object: first no settings entry at all, then an entry
// whose library does not exist.
TEST(TPublicInfoStartControl, MissingRegistrationOrBrokenLibraryFails) {
    TempHome home;
    auto info = MakeInfo(home, 1);
    info->StartControl();
    EXPECT_TRUE(info->ControlFailed);
    EXPECT_FALSE(info->Control.Loaded());

    Register(home, home.Path() + "libPellix.so");  // registered, but no such file
    info->StartControl();
    EXPECT_TRUE(info->ControlFailed);
}

// Takes the whole path: the library calls the registered function, which posts to the main
// window's sink.
TEST(TControlCallBack, CallbackRegisteredWithTheControlReachesTheMainWindow) {
    TempHome home;
    Register(home, FAKE_PELLIX);
    auto info = MakeInfo(home, 1);
    // The callback is a plain function pointer that receives only text, so the instance has to be
    // set before the library fires.
    TPublicInfo::SetInstance(info.get());
    info->StartControl();
    ASSERT_FALSE(info->ControlFailed);
    info->Control.QORN_SetMessageCallBack(&TControlCallBack::ControlMessageCallBack);
    MessageSink sink;
    info->Windows.Set(TWindowTargets::Main, &sink);
    // Gets the same loaded copy that the control uses, and with it the callback registered there.
    void* handle = dlopen(FAKE_PELLIX, RTLD_NOW | RTLD_NOLOAD);
    auto fire = reinterpret_cast<void (*)(const char*)>(dlsym(handle, "FakePellix_Fire"));
    fire(Message("RTV_Picture", 1, "", {{"Result", "1"}, {"FileName", "/pic/1.jpg"}}).c_str());
    dlclose(handle);
    // Posted events arrive only once the event loop runs, so the test waits instead of checking at
    // once.
    ASSERT_TRUE(WaitFor([&] { return !sink.Messages.empty(); }));
    EXPECT_EQ(sink.Messages[0].number, WM_SNAPSHOT);
    EXPECT_EQ(sink.Messages[0].text, "/pic/1.jpg");
    EXPECT_EQ(info->CallbacksInFlight, 0);
    // sink is destroyed before info because it was declared later, so its pointer is taken out
    // first; the global instance is reset before info goes too.
    info->Windows.Clear(TWindowTargets::Main, &sink);
    TPublicInfo::SetInstance(nullptr);
}

// Uses a hand-driven clock. The first message at 100000 passes, the one at 100300 is dropped, and
// the one at 100500 passes: exactly 500 ms is enough, and a dropped message does not restart the
// wait.
TEST(TControlCallBack, MessageShowPassesAtMostOnePer500Ms) {
    TempHome home;
    auto info = MakeInfo(home, 1);
    MessageSink sink;
    info->Windows.Set(TWindowTargets::Main, &sink);
    TControlCallBack& callback = *info->CallBack;
    long long now = 100000;
    callback.Ticks = [&] { return now; };
    callback.Dispatch(Message("Message_Show", 2, "first"));
    now += 300;
    callback.Dispatch(Message("Message_Show", 0, "lost"));
    now += 200;
    callback.Dispatch(Message("Message_Show", 1, "second"));
    ASSERT_TRUE(WaitFor([&] { return sink.Messages.size() == 2; }));
    EXPECT_EQ(sink.Messages[0].text, "first");
    // lParam carries the message's ErrNo, here 2.
    EXPECT_EQ(sink.Messages[0].lParam, 2);
    EXPECT_EQ(sink.Messages[1].text, "second");
    info->Windows.Clear(TWindowTargets::Main, &sink);
}

TEST(TControlCallBack, DispatchByNameAndDropWhileDockingOrClosing) {
    TempHome home;
    auto info = MakeInfo(home, 1);
    TControlCallBack& callback = *info->CallBack;
    int played = 0;
    callback.SetHandler("RTV_Play", [&](TZorvikPack& pack) {
        ++played;
        EXPECT_EQ(pack.FieldByName(1, "PlayWnd").AsString(), "77");
        // The exception must stay inside Dispatch, and CallbacksInFlight must still return to 0
        // after it.
        throw std::runtime_error("a pane that went away");
    });
    callback.Dispatch(Message("RTV_Play", 1, "", {{"PlayWnd", "77"}}));
    callback.Dispatch(Message("rtv_play", 1, ""));  // names compare exactly
    callback.Dispatch(Message("VOD_DownloadPos", 1, ""));
    EXPECT_EQ(played, 1);
    EXPECT_EQ(info->CallbacksInFlight, 0);

    // Each flag is raised alone, so either one by itself must keep the handler from running;
    // played stays at 1.
    info->ModuleSwitching = true;
    callback.Dispatch(Message("RTV_Play", 1, ""));
    info->ModuleSwitching = false;
    info->Closing = true;
    callback.Dispatch(Message("RTV_Play", 1, ""));
    EXPECT_EQ(played, 1);
    std::ifstream log(info->Log.FilePath("CallBack"));
    std::string text((std::istreambuf_iterator<char>(log)), {});
    EXPECT_EQ(text.find("rtv_play"), text.rfind("rtv_play"));  // logged once; the dropped calls are not
}

// The second answer has no fields and must empty the list rather than leave the first device in
// it. The page is told both times, so an empty result also ends in a message.
TEST(TControlCallBack, SearchResultsReplaceTheFoundDevicesAndTellTheSearchPage) {
    TempHome home;
    auto info = MakeInfo(home, 1);
    MessageSink page;
    info->Windows.Set(TWindowTargets::SearchHost, &page);
    info->CallBack->Dispatch(Message("Config_SearchHost", 1, "",
                                     {{"DeviceName", "NVR"},
                                      {"DeviceIP", "10.1.1.2"},
                                      {"DevicePort", "8000"},
                                      {"ChannelNum", "16"},
                                      {"SeriesNo", "SN1"},
                                      {"WebPort", "81"}}));
    ASSERT_EQ(info->FoundHostList.Count(), 1);
    EXPECT_EQ(info->FoundHostList.Items(0)->ChannelCount, 16);
    info->CallBack->Dispatch(Message("Config_SearchHost", 1, ""));
    EXPECT_EQ(info->FoundHostList.Count(), 0);
    ASSERT_TRUE(WaitFor([&] { return page.Messages.size() == 2; }));
    EXPECT_EQ(page.Messages[1].number, WM_SEARCHHOST);
    info->Windows.Clear(TWindowTargets::SearchHost, &page);
}

// The second argument is the longest text that is still widened: 14 digits with a limit of 14 are
// split up, while the 19-character form passes unchanged. Missing digits leave their places empty
// but keep the separators, so "2024013123" becomes "2024-01-31 23::" and an empty text "-- ::".
TEST(TControlCallBack, CompactTimesAreWidened) {
    struct Case {
        const char* text;
        size_t max;
        const char* expected;
    } cases[] = {
        {"20240131235959", 14, "2024-01-31 23:59:59"},
        {"2024-01-31 23:59:59", 14, "2024-01-31 23:59:59"},
        {"", 14, "-- ::"},
        {"", 18, "-- ::"},
        {"2024013123", 18, "2024-01-31 23::"},
    };
    // The input is added to the failure text so that the failing case can be told from the others.
    for (const Case& c : cases) EXPECT_EQ(TControlCallBack::WidenTime(c.text, c.max), c.expected) << c.text;
}
