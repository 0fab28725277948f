// The service-link threads against a fake service, with plug-ins whose entry
// points live in this test.

#include "FakeService.h"
#include "TestHome.h"
#include "control/ControlSettings.h"
#include "control/QORNCore.h"
#include "platform/TextCodec.h"
#include "zorvik/base/TimeUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

namespace {

using Control::CDDKManager;
using Control::CDDKPlugin;
using ControlTest::FakeService;

// What one fake plug-in received.
struct FakeState {
    // Entry points can be called on a link thread while the test thread reads, so both sides take
    // this lock; tests that read after the pool has stopped go without it.
    std::mutex lock;
    int inits = 0;
    int hostLists = 0;
    // Holds the latest text of any kind, converted to UTF-8, whereas hostLists counts only kind 3.
    std::string lastHostList;
    int recordTasks = 0;
    std::string lastRecordTasks;
};

// What the entry points built for one template number N answer; N is the index into kKinds.
struct FakeKind {
    const char* id;
    const char* key;
    int initResult;
};
// The first two rows share the key K7 so that tests can have two plug-ins under one key. The third
// returns 0 from Init, which makes it the faulted plug-in of the tests.
constexpr FakeKind kKinds[] = {{"7", "K7", 1}, {"8", "K7", 1}, {"9", "K9", 0}};

// Entry points are plain function pointers without a context argument, so N picks the record:
// every instantiation has its own static state, which outlives a single test.
template <int N>
FakeState& State() {
    static FakeState state;
    return state;
}

// strncpy writes exactly KOVI_BUFFER_SIZE - 1 bytes, filling up with zeros after a shorter text,
// so the caller's buffer must be at least that large.
void PutBody(char* buffer, Zorvik::CPack& pack) {
    std::string text;
    pack.GetText(text);
    std::strncpy(buffer, Platform::Utf8ToGb(text).c_str(), KOVI_BUFFER_SIZE - 1);
}

template <int N>
void GetDeviceType(char* buffer) {
    Zorvik::CPack pack;
    pack.AddFieldValue("DeviceID", 1, kKinds[N].id);
    pack.AddFieldValue("DeviceKey", 1, kKinds[N].key);
    PutBody(buffer, pack);
}
// Leaves the buffer as the caller prepared it; used for the entry points whose text no test looks
// at.
void NoText(char*) {}
template <int N>
void GetSVRLocalInfo(char* buffer) {
    Zorvik::CPack pack;
    pack.AddFieldValue("IP", 1, std::string("10.0.0.") + kKinds[N].id);
    pack.AddFieldValue("Port", 1, std::string("70") + kKinds[N].id);
    PutBody(buffer, pack);
}
// The call is counted before the result is known to the caller, so a failing start shows up in
// inits too.
template <int N>
int32_t Init(const char*) {
    std::lock_guard lock(State<N>().lock);
    ++State<N>().inits;
    return kKinds[N].initResult;
}
void DeInit() {}
void SetMessageCallBack(intptr_t) {}
// Only record tasks are noted; every command, known or not, is answered with 1 and the output
// buffer stays untouched.
template <int N>
int32_t CallFuction(const char* command, const char* input, char*) {
    if (std::string(command) == "RTV_AddRecordTask") {
        std::lock_guard lock(State<N>().lock);
        ++State<N>().recordTasks;
        State<N>().lastRecordTasks = Platform::GbToUtf8(input);
    }
    return 1;
}
void EnableSVR(int32_t, const char*, int32_t) {}
template <int N>
void AddHostList(int32_t kind, const char* text) {
    std::lock_guard lock(State<N>().lock);
    if (kind == 3) ++State<N>().hostLists;
    State<N>().lastHostList = Platform::GbToUtf8(text);
}

// Binds the entry points that depend on N to row N of kKinds and hands the plug-in to the manager.
// The order of AddFake calls matters: the tests expect requests and report rows in that order.
template <int N>
void AddFake(CDDKManager& manager) {
    Control::KoviEntryPoints entries;
    entries.GetDeviceType = &GetDeviceType<N>;
    entries.GetResolution = &NoText;
    entries.GetAlarmKind = &NoText;
    entries.GetSVRLocalInfo = &GetSVRLocalInfo<N>;
    entries.Init = &Init<N>;
    entries.DeInit = &DeInit;
    entries.SetMessageCallBack = &SetMessageCallBack;
    entries.CallFuction = &CallFuction<N>;
    entries.EnableSVR = &EnableSVR;
    entries.AddHostList = &AddHostList<N>;
    manager.AddPlugin(std::make_unique<CDDKPlugin>("/fake", nullptr, entries, 1));
}

// Rows count from 1. The text is parsed anew on each call, so it can be used on recorded requests
// and on texts a plug-in received.
std::string Field(const std::string& text, const std::string& name, int row = 1) {
    Zorvik::CPack pack;
    pack.LoadFromText(text);
    return pack.GetFieldValue(name, row);
}

int RecordCount(const std::string& text) {
    Zorvik::CPack pack;
    pack.LoadFromText(text);
    return pack.GetRecordCount();
}

// A service whose recorder list can be changed while the test runs.
struct ServiceData {
    // The responder takes this lock for each request, so a test can change the answers while a
    // link thread is asking.
    std::mutex lock;
    // Becomes the front of RemoteHostID: "A" answers plug-in kind 7 with "A7", and changing it to
    // "B" makes the next list differ.
    std::string hostVersion = "A";
    std::string hostErrNo = "1";
};

// The responder keeps a reference to data, so data must outlive the service that calls it.
FakeService::Responder Answers(ServiceData& data) {
    return [&data](Zorvik::CPack& request, Zorvik::CPack& answer) {
        std::string kind = request.GetFieldValue("PluginsKind", 1);
        std::lock_guard lock(data.lock);
        if (request.GetFunNo() == "TRemoteHost.RetrieveForServer") {
            // The record below is added even with an error number, so a pool that ignored the
            // number would have a list to pass on and the test would notice.
            answer.SetErrNo(data.hostErrNo);
            answer.AddFieldValue("RemoteHostID", 1, data.hostVersion + kind);
        } else if (request.GetFunNo() == "TTask.GetVodTask") {
            answer.SetErrNo("1");
            answer.AddFieldValue("TaskID", 1, "T" + kind);
        } else {
            answer.SetErrNo("1");
        }
    };
}

// A fake service answering from data and the plug-in manager the service
// link reads; every fake plug-in starts with an empty record (the records
// are the entry points' own, shared by the whole program).
class ServiceLink : public ::testing::Test {
protected:
    // Runs before a test adds plug-ins, so that the counts, Init calls included, belong to that
    // test alone.
    void SetUp() override {
        Reset(State<0>());
        Reset(State<1>());
        Reset(State<2>());
    }
    // Runs a link thread of kind Pool until the service has seen count
    // requests named request; false when they did not come or it did not stop.
    template <class Pool>
    bool RunUntil(const std::string& request, size_t count) {
        Pool pool(manager, "127.0.0.1", service.Port(), 20);
        pool.Resume();
        bool seen = service.WaitForRequests(request, count);
        // Stop comes first in the expression so that the thread is stopped even when the requests
        // never came; the other order would skip it.
        return pool.Stop() && seen;
    }

    // Members are destroyed in reverse order, so the manager and the service go before the data
    // the responder refers to.
    ServiceData data;
    FakeService service{Answers(data)};
    CDDKManager manager{1};

private:
    // Clears field by field because a struct holding a std::mutex cannot be assigned.
    static void Reset(FakeState& state) {
        std::lock_guard lock(state.lock);
        state.inits = 0;
        state.hostLists = 0;
        state.lastHostList.clear();
        state.recordTasks = 0;
        state.lastRecordTasks.clear();
    }
};
using RemoteHostPoolTest = ServiceLink;
using HeartBeatPoolTest = ServiceLink;

TEST_F(RemoteHostPoolTest, PassesTheHostListOnOnlyWhenItChanges) {
    AddFake<0>(manager);
    Control::CRemoteHostPool pool(manager, "127.0.0.1", service.Port(), 20);
    pool.Resume();
    // By the third request the same list has been answered at least twice, so a count of 1 below
    // shows that the repeat was held back.
    ASSERT_TRUE(service.WaitForRequests("TRemoteHost.RetrieveForServer", 3));
    {
        std::lock_guard lock(State<0>().lock);
        EXPECT_EQ(State<0>().hostLists, 1);
        EXPECT_EQ(Field(State<0>().lastHostList, "RemoteHostID"), "A7");
        EXPECT_EQ(State<0>().recordTasks, 1);
        EXPECT_EQ(Field(State<0>().lastRecordTasks, "TaskID"), "T7");
    }
    {
        std::lock_guard lock(data.lock);
        data.hostVersion = "B";
    }
    // Counted after the change, so later requests are answered with "B". The second of them shows
    // that the answer to the first has been worked through before the pool is stopped.
    size_t seen = service.Requests("TRemoteHost.RetrieveForServer").size();
    ASSERT_TRUE(service.WaitForRequests("TRemoteHost.RetrieveForServer", seen + 2));
    ASSERT_TRUE(pool.Stop());
    std::lock_guard lock(State<0>().lock);
    EXPECT_EQ(State<0>().hostLists, 2);
    EXPECT_EQ(Field(State<0>().lastHostList, "RemoteHostID"), "B7");
    // The task answer does not depend on hostVersion, so it stayed "T7" and is not passed on
    // again.
    EXPECT_EQ(State<0>().recordTasks, 1);

    std::string request = service.Requests("TRemoteHost.RetrieveForServer").front();
    EXPECT_EQ(Field(request, "ServerID"), "-1");
    EXPECT_EQ(Field(request, "ServerKind"), "-1");
    EXPECT_EQ(Field(request, "PluginsKind"), "7");
    std::string tasks = service.Requests("TTask.GetVodTask").front();
    Zorvik::TimeRecord now;
    Zorvik::GetLocalNow(now);
    EXPECT_EQ(Field(tasks, "WeekIndex"), std::to_string(Control::CRemoteHostPool::WeekIndexOf(now.local)));
    EXPECT_EQ(Field(tasks, "StoreType"), "0");
    EXPECT_EQ(Field(tasks, "PluginsKind"), "7");
}

TEST_F(RemoteHostPoolTest, SharedKeysAndFaultedPluginsAndErrorAnswers) {
    // Only the host list gets this error number; task requests are still answered with 1.
    data.hostErrNo = "21";
    AddFake<1>(manager);
    AddFake<2>(manager);
    // Each round asks once per plug-in, so four requests for two plug-ins make two rounds.
    ASSERT_TRUE(RunUntil<Control::CRemoteHostPool>("TTask.GetVodTask", 4));
    // The faulted plug-in is still asked for; an error answer passes nothing.
    std::vector<std::string> asked;
    for (const std::string& request : service.Requests("TRemoteHost.RetrieveForServer"))
        asked.push_back(Field(request, "PluginsKind"));
    // The number of rounds is not fixed, so only the first two requests are compared.
    EXPECT_EQ(std::vector<std::string>(asked.begin(), asked.begin() + 2), (std::vector<std::string>{"8", "9"}));
    EXPECT_EQ(State<1>().hostLists, 0);
    EXPECT_EQ(State<2>().inits, 1);
    // Its request was answered with "T9", yet a plug-in whose Init returned 0 is given no tasks.
    EXPECT_EQ(State<2>().recordTasks, 0);
    EXPECT_EQ(State<1>().recordTasks, 1);
}

// Kinds 7 and 8 both have key K7, so "T7" and then "T8" go to the plug-in added first. The second
// round brings the same answers, which leaves its count at 2.
TEST_F(RemoteHostPoolTest, RecordTasksOfASharedKeyGoToTheEarlierPlugin) {
    AddFake<0>(manager);
    AddFake<1>(manager);
    ASSERT_TRUE(RunUntil<Control::CRemoteHostPool>("TTask.GetVodTask", 4));
    EXPECT_EQ(State<0>().recordTasks, 2);
    EXPECT_EQ(State<1>().recordTasks, 0);
    EXPECT_EQ(Field(State<0>().lastRecordTasks, "TaskID"), "T8");
}

// tm_wday counts from Sunday as 0; the service's week has Sunday as 7, while Monday to Saturday
// keep 1 to 6.
TEST(RemoteHostPoolWeekTest, WeekIndexRunsFromMondayToSunday) {
    struct Case {
        int wday;
        int index;
    };
    for (Case c : {Case{0, 7}, Case{1, 1}, Case{6, 6}}) {
        struct tm local {};
        local.tm_wday = c.wday;
        EXPECT_EQ(Control::CRemoteHostPool::WeekIndexOf(local), c.index);
    }
}

TEST_F(HeartBeatPoolTest, ReportsEveryPluginsServerAddress) {
    AddFake<0>(manager);
    AddFake<2>(manager);
    ASSERT_TRUE(RunUntil<Control::CHeartBeatPool>("THeartBeat.ReportPluginsInfo", 2));
    std::string report = service.Requests("THeartBeat.ReportPluginsInfo").front();
    ASSERT_EQ(RecordCount(report), 2);
    EXPECT_EQ(Field(report, "ProductorID", 1), "7");
    EXPECT_EQ(Field(report, "IPAddress", 1), "10.0.0.7");
    EXPECT_EQ(Field(report, "TCP_Port", 1), "707");
    // The faulted plug-in is listed with the address it had (none).
    EXPECT_EQ(Field(report, "ProductorID", 2), "9");
    EXPECT_EQ(Field(report, "IPAddress", 2), "");
    EXPECT_EQ(Field(report, "TCP_Port", 2), "0");
}

// The heartbeat is sent even with nothing to list, while the host list thread has no plug-in to
// ask for and sends no such request.
TEST_F(HeartBeatPoolTest, ReportsWithoutRecordsWhenThereAreNoPlugins) {
    Control::CHeartBeatPool report(manager, "127.0.0.1", service.Port(), 20);
    Control::CRemoteHostPool hosts(manager, "127.0.0.1", service.Port(), 20);
    report.Resume();
    hosts.Resume();
    ASSERT_TRUE(service.WaitForRequests("THeartBeat.ReportPluginsInfo", 2));
    ASSERT_TRUE(report.Stop());
    ASSERT_TRUE(hosts.Stop());
    EXPECT_EQ(RecordCount(service.Requests("THeartBeat.ReportPluginsInfo").front()), 0);
    EXPECT_TRUE(service.Requests("TRemoteHost.RetrieveForServer").empty());
}

TEST(QORNCoreTest, LinksTheSimulatedDeviceToTheServiceOnceTheCallbackIsSet) {
    ServiceData data;
    FakeService service(Answers(data));
    ControlTest::TestHome home;
    home.CopyIn(SIM_PLUGIN, "Plug-Ins/Sim/Kovi_Sim.so");
    // The address must be in the home folder before Init, which creates the link threads.
    home.WriteService("127.0.0.1", service.Port());
    Control::CQORNCore core(Control::CQORNCore::Timing{20, 20});
    core.Init(home.Path(), 1);
    // An assertion, because the next lines use the pointer.
    ASSERT_NE(core.HostListThread(), nullptr);
    EXPECT_TRUE(core.HostListThread()->IsSuspended());
    EXPECT_TRUE(core.ReportThread()->IsSuspended());
    // The threads wait suspended after Init; this call sets them going, even with a callback of 0.
    core.SetMessageCallBack(0);
    ASSERT_TRUE(service.WaitForRequests("TRemoteHost.RetrieveForServer", 1));
    ASSERT_TRUE(service.WaitForRequests("THeartBeat.ReportPluginsInfo", 1));
    core.DeInit();
    EXPECT_FALSE(core.IsInitialised());
    EXPECT_EQ(Field(service.Requests("TRemoteHost.RetrieveForServer").front(), "PluginsKind"), "100");
    std::string report = service.Requests("THeartBeat.ReportPluginsInfo").front();
    EXPECT_EQ(Field(report, "ProductorID"), "100");
    EXPECT_EQ(Field(report, "IPAddress"), "127.0.0.1");
    EXPECT_EQ(Field(report, "TCP_Port"), "0");
}

TEST(QORNCoreTest, AnUnreachableServiceStopsNothing) {
    ControlTest::TestHome home;
    home.CopyIn(SIM_PLUGIN, "Plug-Ins/Sim/Kovi_Sim.so");
    // With an empty host the address falls back to 127.0.0.1. Port 1 is one where no service is
    // expected to listen, and DeInit must still finish.
    home.WriteService("", 1);
    Control::CQORNCore core(Control::CQORNCore::Timing{20, 20});
    core.Init(home.Path(), 1);
    EXPECT_EQ(core.ServiceAddress(), "127.0.0.1");
    core.SetMessageCallBack(0);
    core.DeInit();
    EXPECT_FALSE(core.IsInitialised());
}

}  // namespace

TEST(ControlSettingsTest, TheLoginAddressWinsOverTheControlsOwnFile) {
    struct Case {
        const char* what;
        const char* reg;  // host; null: no login yet
        int regPort;
        const char* ini;  // Pellix.ini text; null: no file
        const char* host;
        int port;
    } cases[] = {
        {"login only", "10.0.0.5", 18100, nullptr, "10.0.0.5", 18100},
        {"login and file", "10.0.0.5", 18100, "[Service]\nHost=10.9.9.9\nPort=19000\n", "10.0.0.5", 18100},
        {"file only", nullptr, 0, "[Service]\nHost=10.9.9.9\nPort=19000\n", "10.9.9.9", 19000},
        {"neither", nullptr, 0, nullptr, "127.0.0.1", 18000},
    };
    for (const Case& c : cases) {
        // A new home per case, so that a file written for one case cannot be found by the next.
        ControlTest::TestHome home;
        if (c.reg) home.WriteService(c.reg, c.regPort);
        if (c.ini) home.Write("Pellix.ini", c.ini);
        Control::CControlSettings settings = Control::CControlSettings::Load();
        EXPECT_EQ(settings.ServiceHost, c.host) << c.what;
        EXPECT_EQ(settings.ServicePort, c.port) << c.what;
    }
}
