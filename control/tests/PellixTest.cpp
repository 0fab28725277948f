// The control as the client uses it: libPellix.so loaded with dlopen, plug-ins
// copied into a fresh home folder's Plug-Ins/.

#include "TestHome.h"
#include "control/Pellix.h"
#include "platform/TextCodec.h"
#include "zorvik/base/Pack.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ControlTest::TestHome;

// Reports the plug-ins deliver to the client's callback, converted to UTF-8.
struct Reports {
    // Guards texts, which the callback appends to while a test searches it.
    std::mutex lock;
    std::condition_variable arrived;
    // Never cleared, so a wait also finds a report that came before it began.
    std::vector<std::string> texts;
};
// The callback is a plain C function without a context argument, so it has to reach the reports by
// itself.
Reports& CallbackReports() {
    static Reports reports;
    return reports;
}

// The tests pass this function's address as the callback value, so its signature has to be the one
// the plug-ins call. The body is converted into a string of its own before the function returns.
extern "C" void CollectReport(const char* body) {
    Reports& r = CallbackReports();
    std::lock_guard lock(r.lock);
    r.texts.push_back(Platform::GbToUtf8(body));
    r.arrived.notify_all();
}

// Waits (up to 5 s) for a report whose FunNo is funNo and answers it.
bool WaitForReport(const std::string& funNo, Zorvik::CPack& report) {
    Reports& r = CallbackReports();
    std::unique_lock lock(r.lock);
    // Runs under the lock, at once and after each wake-up, so a report that is already there is
    // found without waiting. The first match in order of arrival is taken.
    auto found = [&] {
        for (const std::string& text : r.texts) {
            Zorvik::CPack pack;
            pack.LoadFromText(text);
            if (pack.GetFunNo() == funNo) {
                // A fresh body: a reused one keeps the record it read last.
                report = Zorvik::CPack();
                report.LoadFromText(text);
                return true;
            }
        }
        return false;
    };
    // wait_for returns the last result of found, so false means that no such report came in time.
    return r.arrived.wait_for(lock, std::chrono::seconds(5), found);
}

// Builds an expected body through CPack, so that whole texts can be compared. Each row needs a
// value for every field. Records count from 1, so rows[0] becomes record 1; without rows not even
// the field names are added.
std::string Body(const std::vector<std::string>& fields, const std::vector<std::vector<std::string>>& rows) {
    Zorvik::CPack pack;
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t f = 0; f < fields.size(); ++f) pack.AddFieldValue(fields[f], static_cast<int>(r + 1), rows[r][f]);
    std::string text;
    pack.GetText(text);
    return text;
}

// Whether a probe journal line is the Init of plug-in key, told LoadMode 0
// and ClientMode mode.
::testing::AssertionResult IsInit(const std::string& line, const std::string& key, int mode) {
    // rfind from position 0 can match only at the start of the line, which makes this a prefix
    // test.
    if (line.rfind(key + " Init ", 0) != 0) return ::testing::AssertionFailure() << line << ": not the Init of " << key;
    const std::string sep(1, '\x01');  // between the fields of the Init body
    // For mode 1 this looks for 0 and 1 with a separator before, between and after them, so a
    // digit inside a longer value does not match.
    if (line.find(sep + "0" + sep + std::to_string(mode) + sep) == std::string::npos)
        return ::testing::AssertionFailure() << line << ": not LoadMode 0 and ClientMode " << mode;
    return ::testing::AssertionSuccess();
}

// Gives each test a fresh home folder and the entry points of the library, looked up by name as a
// client would do it rather than linked. Tests add their plug-ins before they call Init, which is
// when the folder is read, and judge the result by the returned bodies and the probes' journal.
class PellixTest : public ::testing::Test {
protected:
    void SetUp() override {
        log_ = home_.Path() + "/probe.log";
        // The probes run in this process and read the variable at each call, so it is set before a
        // plug-in can be loaded.
        setenv("KOVI_PROBE_LOG", log_.c_str(), 1);
        // Mode 1 talks to a port where nothing listens.
        home_.WriteService("127.0.0.1", 1);
        // RTLD_NOW reports an unresolved function here instead of in the middle of a test.
        library_ = dlopen(PELLIX_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library_, nullptr) << dlerror();
        Init = Find<QORN_Init_t>("QORN_Init");
        DeInit = Find<QORN_DeInit_t>("QORN_DeInit");
        SetMessageCallBack = Find<QORN_SetMessageCallBack_t>("QORN_SetMessageCallBack");
        CallFuction = Find<QORN_CallFuction_t>("QORN_CallFuction");
        GetDDKInfo = Find<QORN_GetDDKInfo_t>("QORN_GetDDKInfo");
        UnLoadDDK = Find<QORN_UnLoadDDK_t>("QORN_UnLoadDDK");
        GetResolution = Find<QORN_GetResolution_t>("QORN_GetResolution");
        GetAlarmKind = Find<QORN_GetAlarmKind_t>("QORN_GetAlarmKind");
        Register = Find<DllRegisterServer_t>("DllRegisterServer");
        Unregister = Find<DllUnregisterServer_t>("DllUnregisterServer");
    }

    void TearDown() override {
        // When the assertion in SetUp has failed there is no library, and DeInit is still a null
        // pointer.
        if (library_) {
            // Comes before dlclose so that threads have ended and plug-ins are released while the
            // library's code is still mapped. A test that has already called DeInit loses nothing,
            // since a second call finds no manager.
            DeInit();
            dlclose(library_);
        }
        unsetenv("KOVI_PROBE_LOG");
    }

    template <class T>
    T Find(const char* name) {
        void* symbol = dlsym(library_, name);
        // ASSERT works only in functions that return void. A missing export is reported by name,
        // and the test goes on with a null pointer.
        EXPECT_NE(symbol, nullptr) << name;
        return reinterpret_cast<T>(symbol);
    }

    // Each probe gets a folder of its own, for instance Plug-Ins/Kovi_Probe3/Kovi_Probe3.so,
    // because a library lying directly in Plug-Ins is not picked up.
    void AddProbe(const std::string& name) {
        home_.CopyIn(std::string(PROBE_FOLDER) + "/" + name + ".so", "Plug-Ins/" + name + "/" + name + ".so");
    }
    void AddSim() { home_.CopyIn(SIM_PLUGIN, "Plug-Ins/Sim/Kovi_Sim.so"); }

    // Takes over the string that an entry point allocated with malloc: copies it, then releases it
    // with free. A null result becomes an empty text, and free accepts null.
    static std::string Take(uint32_t (*fn)(char**)) {
        char* out = nullptr;
        EXPECT_EQ(fn(&out), 1u);
        std::string text = out ? out : "";
        std::free(out);
        return text;
    }

    // The values of one field over all records, in the order of the body. Comparing a column
    // checks the number and the order of the records as well.
    std::vector<std::string> Column(const std::string& body, const std::string& field) {
        Zorvik::CPack pack;
        pack.LoadFromText(body);
        std::vector<std::string> values;
        for (int row = 1; row <= pack.GetRecordCount(); ++row) values.push_back(pack.GetFieldValue(field, row));
        return values;
    }

    // Reads the journal afresh at each call; before the first probe call there is no file, and the
    // result is empty.
    std::vector<std::string> LogLines() {
        std::ifstream in(log_);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // The fixture's members are destroyed after TearDown, so the home folder outlives the loaded
    // plug-ins.
    TestHome home_;
    std::string log_;
    void* library_ = nullptr;
    QORN_Init_t Init = nullptr;
    QORN_DeInit_t DeInit = nullptr;
    QORN_SetMessageCallBack_t SetMessageCallBack = nullptr;
    QORN_CallFuction_t CallFuction = nullptr;
    QORN_GetDDKInfo_t GetDDKInfo = nullptr;
    QORN_UnLoadDDK_t UnLoadDDK = nullptr;
    QORN_GetResolution_t GetResolution = nullptr;
    QORN_GetAlarmKind_t GetAlarmKind = nullptr;
    DllRegisterServer_t Register = nullptr;
    DllUnregisterServer_t Unregister = nullptr;
};

TEST_F(PellixTest, DescribesTheSimulatedDeviceInTheSpecifiedBodies) {
    AddSim();
    ASSERT_EQ(Init(home_.Path().c_str(), 0), 1u);
    // Whole texts are compared, so the order of fields and records has to match as well as the
    // values.
    EXPECT_EQ(Take(GetDDKInfo), Body({"VenderID", "VenderName", "DeviceID", "DeviceName", "DeviceKey", "DeviceVersion",
                                      "DefaultPort", "DefaultUser", "DefaultPwd"},
                                     {{"100", "模拟设备厂商", "100", "模拟设备", "SIM", "1.0", "8000", "admin", ""}}));
    // DeviceID leads each record, so a client can tell whose resolution it is once the lists of
    // several plug-ins are joined. The probe's own resolution body does not contain it.
    EXPECT_EQ(Take(GetResolution), Body({"DeviceID", "ResolutionID", "ResolutionName"},
                                        {{"100", "1", "QCIF"}, {"100", "2", "CIF"}, {"100", "3", "D1"}}));
    EXPECT_EQ(Take(GetAlarmKind),
              Body({"DeviceID", "AlarmKindID", "AlarmKindName", "AlarmKindType"}, {{"100", "1", "移动侦测", "1"},
                                                                                   {"100", "2", "视频丢失", "1"},
                                                                                   {"100", "3", "视频遮挡", "1"},
                                                                                   {"100", "4", "探头报警", "0"}}));
}

TEST_F(PellixTest, WithoutPluginsTheBodiesHaveNoRecordsAndNoFields) {
    // The text of a CPack to which nothing was added.
    std::string empty = Body({}, {});
    // Each round has to end with DeInit: without it the second Init would be ignored and mode 1
    // never tried. The threads of mode 1 stay suspended here, as no callback is set.
    for (int mode : {0, 1}) {
        ASSERT_EQ(Init(home_.Path().c_str(), mode), 1u);
        EXPECT_EQ(Take(GetDDKInfo), empty);
        EXPECT_EQ(Take(GetResolution), empty);
        EXPECT_EQ(Take(GetAlarmKind), empty);
        EXPECT_EQ(DeInit(), 1u);
    }
}

TEST_F(PellixTest, ListsPluginsByDeviceIdAndSkipsWhatIsNotAPlugin) {
    AddSim();
    // 20 is added before 3, and as text "20" would also sort before "3". The expected order 3, 20,
    // 100 therefore shows that the ids are compared as numbers.
    AddProbe("Kovi_Probe20");
    AddProbe("Kovi_Probe3");
    AddProbe("Kovi_Empty");
    AddProbe("Kovi_Missing");                                        // lacks one export
    home_.Write("Plug-Ins/Broken/Kovi_Broken.so", "not a library");  // does not load
    home_.Write("Plug-Ins/Kovi_Loose.so", "a plain file is not a folder");
    home_.CopyIn(std::string(PROBE_FOLDER) + "/Kovi_Probe3.so", "Plug-Ins/Other/Probe3.so");  // not Kovi_*
    // A trailing separator on the folder changes nothing.
    ASSERT_EQ(Init((home_.Path() + "/").c_str(), 0), 1u);

    std::string info = Take(GetDDKInfo);
    // Four of the eight candidates remain. The empty id belongs to Kovi_Empty, which loads but
    // describes nothing; it is still listed, ahead of the others.
    EXPECT_EQ(Column(info, "DeviceID"), (std::vector<std::string>{"", "3", "20", "100"}));
    // The probes 3 and 20 describe themselves without a DeviceVersion, so theirs stays empty,
    // while the entry without any description shows 1.0.
    EXPECT_EQ(Column(info, "DeviceVersion"), (std::vector<std::string>{"1.0", "", "", "1.0"}));
    // Three resolutions of "3", then two of "20", then the simulated device's.
    EXPECT_EQ(Column(Take(GetResolution), "DeviceID"),
              (std::vector<std::string>{"3", "3", "3", "20", "20", "100", "100", "100"}));
    // Index 3 is the fourth record, the first of device 20 after the three of device 3, so the
    // names begin again at R1.
    EXPECT_EQ(Column(Take(GetResolution), "ResolutionName")[3], "R1");
}

TEST_F(PellixTest, RoutesACommandToThePluginOfItsDeviceKind) {
    AddSim();
    AddProbe("Kovi_Probe3");
    ASSERT_EQ(Init(home_.Path().c_str(), 0), 1u);
    struct Case {
        const char* kind;
        const char* command;
        int32_t result;
    };
    // Bogus reaches a plug-in that does not know it, sim shows that kinds are matched with case,
    // and NONE and the empty kind match no plug-in. The 7 is the probe's own result.
    const Case cases[] = {
        {"SIM", "RTV_Play", 1}, {"SIM", "RTV_Stop", 1},  {"SIM", "Config_GetParam", 1}, {"SIM", "Bogus", 0},
        {"sim", "RTV_Play", 0}, {"NONE", "RTV_Play", 0}, {"P3", "RTV_Play", 7},         {"", "RTV_Play", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CallFuction(c.kind, c.command, "<x/>"), c.result) << c.kind << " " << c.command;
    // Null pointers are turned into empty strings, so this is the empty kind once more.
    EXPECT_EQ(CallFuction(nullptr, nullptr, nullptr), 0);
    // In mode 0 a plug-in is initialised at its first command, with ClientMode 0.
    std::vector<std::string> lines = LogLines();
    // ASSERT, because the next checks index into the vector and must not run when it is too short.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_TRUE(IsInit(lines[0], "P3", 0));
    // 4 is the length of the input, and 0 says that the out buffer was empty on entry. The
    // simulated device's commands do not show up, since only probes write the journal.
    EXPECT_EQ(lines[1], "P3 CallFuction RTV_Play 4 0");
}

TEST_F(PellixTest, AFaultedPluginIsSkippedFromThenOn) {
    AddProbe("Kovi_BadInit");
    AddProbe("Kovi_Thrower");
    ASSERT_EQ(Init(home_.Path().c_str(), 0), 1u);
    // Each command is sent twice. The first call brings the fault about, during Init for BAD and
    // in the command itself for THROW; the second must not reach the plug-in again.
    EXPECT_EQ(CallFuction("BAD", "RTV_Play", ""), 0);
    EXPECT_EQ(CallFuction("BAD", "RTV_Play", ""), 0);
    EXPECT_EQ(CallFuction("THROW", "RTV_Play", ""), 0);
    EXPECT_EQ(CallFuction("THROW", "RTV_Play", ""), 0);
    // Must pass over both plug-ins: a probe that received it would add a SetMessageCallBack line,
    // and the count below would no longer be 4.
    SetMessageCallBack(reinterpret_cast<intptr_t>(&CollectReport));
    UnLoadDDK("BAD");
    DeInit();
    // Init once each, one command into the thrower, and nothing after but
    // the DeInit of the one that was initialised.
    std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0].rfind("BAD Init", 0), 0u);
    EXPECT_EQ(lines[1].rfind("THROW Init", 0), 0u);
    EXPECT_EQ(lines[2], "THROW CallFuction RTV_Play 0 0");
    // THROW was initialised before it failed, so it is still de-initialised. BAD never got through
    // its Init and has no such line.
    EXPECT_EQ(lines[3], "THROW DeInit");
    // Their descriptions stay listed.
    Init(home_.Path().c_str(), 0);
    EXPECT_EQ(Column(Take(GetDDKInfo), "DeviceKey"), (std::vector<std::string>{"BAD", "THROW"}));
}

TEST_F(PellixTest, InitModeOneTellsEveryPluginTheServiceIndexByIndex) {
    AddProbe("Kovi_Probe20");
    AddProbe("Kovi_Probe3");
    ASSERT_EQ(Init(home_.Path().c_str(), 1), 1u);
    std::vector<std::string> lines = LogLines();
    // Two Init lines and, for the indexes 0 to 5, two EnableSVR lines each: 2 + 12 = 14.
    ASSERT_EQ(lines.size(), 14u);
    // The Init of P20 comes after index 0 of P3, so a plug-in is initialised just before its own
    // first EnableSVR and not while the folder is loaded.
    EXPECT_TRUE(IsInit(lines[0], "P3", 1));
    // Address and port are those that SetUp wrote as the service settings.
    EXPECT_EQ(lines[1], "P3 EnableSVR 0 127.0.0.1 1");
    EXPECT_TRUE(IsInit(lines[2], "P20", 1));
    EXPECT_EQ(lines[3], "P20 EnableSVR 0 127.0.0.1 1");
    for (int index = 1; index <= 5; ++index) {
        EXPECT_EQ(lines[2 + 2 * index], "P3 EnableSVR " + std::to_string(index) + " 127.0.0.1 1");
        EXPECT_EQ(lines[3 + 2 * index], "P20 EnableSVR " + std::to_string(index) + " 127.0.0.1 1");
    }
}

TEST_F(PellixTest, TheCallbackReceivesThePluginsLaterReports) {
    AddSim();
    ASSERT_EQ(Init(home_.Path().c_str(), 0), 1u);
    EXPECT_EQ(SetMessageCallBack(reinterpret_cast<intptr_t>(&CollectReport)), 1u);
    // The result 1 comes back at once; the outcome of the command arrives separately through the
    // callback and is found by its FunNo.
    EXPECT_EQ(CallFuction("SIM", "RTV_Play", Body({"DeviceType", "PlayWnd"}, {{"SIM", "4242"}}).c_str()), 1);
    Zorvik::CPack report;
    ASSERT_TRUE(WaitForReport("RTV_Play", report));
    EXPECT_EQ(report.GetFieldValue("iRet", 1), "1");
    // The window number comes back as it was sent, which ties the report to this command.
    EXPECT_EQ(report.GetFieldValue("PlayWnd", 1), "4242");

    EXPECT_EQ(CallFuction("SIM", "Config_SearchHost", ""), 1);
    ASSERT_TRUE(WaitForReport("Config_SearchHost", report));
    // A name outside ASCII, so the check also depends on the conversion from GB to UTF-8 in
    // CollectReport.
    EXPECT_EQ(report.GetFieldValue("DeviceName", 1), "模拟设备");
}

TEST_F(PellixTest, UnloadingAKindKeepsItListedAndStopsItsCommands) {
    AddProbe("Kovi_Probe3");
    ASSERT_EQ(Init(home_.Path().c_str(), 0), 1u);
    EXPECT_EQ(CallFuction("P3", "RTV_Play", ""), 7);
    EXPECT_EQ(UnLoadDDK("P3"), 1u);
    EXPECT_EQ(UnLoadDDK("NONE"), 1u);
    EXPECT_EQ(CallFuction("P3", "RTV_Play", ""), 0);
    // 1 is not the address of a function. The probe only logs the value, and an unloaded one must
    // not even receive it.
    SetMessageCallBack(1);
    EXPECT_EQ(Column(Take(GetDDKInfo), "DeviceID"), (std::vector<std::string>{"3"}));
    std::vector<std::string> lines = LogLines();
    // Init, the first command and DeInit. The refused second command or the callback would show as
    // a further line.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "P3 DeInit");
}

TEST_F(PellixTest, DeInitUnloadsAndMembersOutsideInitDoNoHarm) {
    AddProbe("Kovi_Probe3");
    // Before QORN_Init.
    EXPECT_EQ(CallFuction("P3", "RTV_Play", ""), 0);
    // Without a manager the entry point describes a temporary empty one, so the text is the same
    // as for an initialised control without plug-ins.
    EXPECT_EQ(Take(GetDDKInfo), Body({}, {}));
    EXPECT_EQ(UnLoadDDK("P3"), 1u);
    EXPECT_EQ(SetMessageCallBack(1), 1u);
    EXPECT_EQ(DeInit(), 1u);

    ASSERT_EQ(Init(home_.Path().c_str(), 0), 1u);
    EXPECT_EQ(Init(home_.Path().c_str(), 0), 1u);  // a second Init changes nothing
    EXPECT_EQ(CallFuction("P3", "RTV_Play", ""), 7);
    EXPECT_EQ(DeInit(), 1u);
    EXPECT_EQ(CallFuction("P3", "RTV_Play", ""), 0);
    EXPECT_EQ(Take(GetDDKInfo), Body({}, {}));
    EXPECT_EQ(DeInit(), 1u);
    std::vector<std::string> lines = LogLines();
    // Init, CallFuction and DeInit once each. A command let through after DeInit, or a second
    // DeInit that still reached the plug-in, would add a line.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "P3 DeInit");
}

TEST_F(PellixTest, RegistrationWritesTheClassIdAndLibraryPath) {
    std::string key = "[HKEY_CLASSES_ROOT\\CLSID\\{6F3C2A51-8D4E-4B7A-9C21-3E5F7A9B0D14}\\InprocServer32]";
    // A section that has nothing to do with the registration, to show that both calls leave other
    // entries alone.
    home_.Write("Marlune.reg", "[Settings]\nHost=\"10.1.1.1\"\n");
    ASSERT_EQ(Register(), 0);
    std::string once = home_.Read("Marlune.reg");
    // The client remembers its login in this file: only the user may read it.
    struct stat st;
    ASSERT_EQ(stat((home_.Path() + "/Marlune.reg").c_str(), &st), 0);
    // The mask keeps the nine permission bits and drops the file type; 0600 is read and write for
    // the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    char resolved[4096];
    ASSERT_NE(realpath(PELLIX_LIBRARY, resolved), nullptr);
    // LibraryPath resolves its name with realpath too, so both sides name the same file. The path
    // has to stand directly below the line of its key.
    EXPECT_NE(once.find(key + "\n@=\"" + resolved + "\"\n"), std::string::npos) << once;
    EXPECT_NE(once.find("Host=\"10.1.1.1\""), std::string::npos);
    ASSERT_EQ(Register(), 0);
    // The file has to be the same byte for byte, so the second registration replaces its entries
    // instead of adding to them.
    EXPECT_EQ(home_.Read("Marlune.reg"), once);
    ASSERT_EQ(Unregister(), 0);
    std::string after = home_.Read("Marlune.reg");
    EXPECT_EQ(after.find("CLSID"), std::string::npos) << after;
    // QORN_OCX occurs in both the ProgID and the type name, so a remainder of either key tree
    // would be found.
    EXPECT_EQ(after.find("QORN_OCX"), std::string::npos) << after;
    EXPECT_NE(after.find("Host=\"10.1.1.1\""), std::string::npos);
}

}  // namespace
