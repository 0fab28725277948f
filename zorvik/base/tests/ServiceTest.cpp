/*
 * Tests CService through a subclass that records its events and messages: installing and removing
 * the unit file, the name limit, the control handler, and a full run ended by SIGTERM. The
 * recorded body waits until a stop is requested, so a test that starts the dispatcher needs a
 * second thread to cause that stop. StartDispatcher depends on INVOCATION_ID in the environment,
 * so the tests that call it set or clear the variable first.
 */
#include "zorvik/base/Service.h"

#include "testsupport/Files.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

using Marlune::Test::ReadFile;
using Zorvik::CService;

namespace {

class RecordingService : public CService {
public:
    explicit RecordingService(const std::string& name) : CService(name) {}
    // Returns a copy made under the lock, so a test can walk through it while the watcher thread
    // may still append.
    std::vector<std::string> Events() {
        std::lock_guard<std::mutex> lock(eventsMutex);
        return events;
    }
    std::vector<std::string> messages;
    Zorvik::ServiceState stateInRun = Zorvik::ServiceState::Stopped;
    void Run() override {
        // Captured inside the body, because the state is already Stopped again when
        // StartDispatcher returns.
        stateInRun = Status().currentState;
        // A false result means no stop was requested yet, so the body simply waits again.
        while (!WaitForStop(1000)) {
        }
    }

protected:
    // The stop signal's watcher thread writes events too.
    void WriteEvent(const std::string& text) override {
        std::lock_guard<std::mutex> lock(eventsMutex);
        events.push_back(text);
    }

private:
    std::mutex eventsMutex;
    std::vector<std::string> events;

protected:
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
};

class ServiceTest : public testing::Test {
protected:
    // Must stay above folder: members are initialised in the order of their declaration, and
    // folder reads temp.
    Marlune::Test::TempFolder temp{"units"};
    std::string folder = temp.Path();
};

}  // namespace

TEST_F(ServiceTest, InstallWritesTheUnitOnceAndUninstallRemovesIt) {
    RecordingService svc("MarluneService");
    svc.SetUnitFolder(folder);
    svc.SetProgramPath("/opt/marlune/MarluneService");
    svc.SetWorkingDirectory("/opt/marlune/");
    svc.SetUnitUser("marlune");
    const std::string unit = folder + "/MarluneService.service";

    EXPECT_EQ(svc.Install(), 1);
    std::string text = ReadFile(unit);
    EXPECT_NE(text.find("ExecStart=\"/opt/marlune/MarluneService\"\n"), std::string::npos);
    EXPECT_NE(text.find("WorkingDirectory=\"/opt/marlune/\"\n"), std::string::npos);
    EXPECT_NE(text.find("Restart=on-failure\n"), std::string::npos);
    EXPECT_NE(text.find("User=marlune\n"), std::string::npos);

    // The changed path would show up in the unit if the second Install wrote it again.
    svc.SetProgramPath("/elsewhere");
    EXPECT_EQ(svc.Install(), 1);  // already installed: left as it is
    EXPECT_EQ(ReadFile(unit), text);

    EXPECT_EQ(svc.Uninstall(), 1);
    struct stat st;
    EXPECT_NE(stat(unit.c_str(), &st), 0);
    EXPECT_EQ(svc.Uninstall(), 1);  // nothing to remove
    EXPECT_TRUE(svc.messages.empty());
}

TEST_F(ServiceTest, InstallIntoAMissingFolderFails) {
    RecordingService svc("MarluneService");
    svc.SetUnitFolder(folder + "/missing");
    EXPECT_EQ(svc.Install(), 0);
    // The failure is reported twice over: by the result 0 and by exactly one message.
    EXPECT_EQ(svc.messages, std::vector<std::string>{"Couldn't create service"});
}

TEST(Service, NameLimit) {
    // A name of 254 characters is the longest one kept; at 255 the name is replaced by
    // "MyService", not cut.
    RecordingService a(std::string(254, 'a'));
    EXPECT_EQ(a.Name(), std::string(254, 'a'));
    RecordingService b(std::string(255, 'b'));
    EXPECT_EQ(b.Name(), "MyService");
}

TEST(Service, ControlsAndTheirEvents) {
    RecordingService svc("MarluneService");
    svc.Handler(Zorvik::ServiceControl::Interrogate);
    EXPECT_TRUE(svc.Events().empty());
    // An unknown control value is only logged; it must not count as a stop request.
    svc.Handler(static_cast<Zorvik::ServiceControl>(128));
    EXPECT_EQ(svc.Events(), std::vector<std::string>{"Bad service request"});
    EXPECT_FALSE(svc.StopRequested());
    svc.Handler(Zorvik::ServiceControl::Shutdown);
    EXPECT_TRUE(svc.StopRequested());
    // No body runs in this test, so nothing moves the state on from StopPending to Stopped.
    EXPECT_EQ(svc.Status().currentState, Zorvik::ServiceState::StopPending);
    EXPECT_EQ(svc.Events().back(), "Signal service_main thread");
}

TEST(Service, NotStartedBySystemdTheDispatcherFails) {
    unsetenv("INVOCATION_ID");
    RecordingService svc("MarluneService");
    EXPECT_FALSE(svc.StartDispatcher());
}

TEST(Service, SigtermStopsTheServiceBody) {
    setenv("INVOCATION_ID", "test", 1);
    RecordingService svc("MarluneService");
    // StartDispatcher keeps this thread until the body ends, so the signal has to come from
    // another one. It waits for Running because a SIGTERM that arrives before the handler is
    // installed would end the whole test process.
    std::thread killer([] {
        // Stop once the body waits; the signal handler is in place by then.
        while (CService::Instance()->Status().currentState != Zorvik::ServiceState::Running) std::this_thread::yield();
        kill(getpid(), SIGTERM);
    });
    EXPECT_TRUE(svc.StartDispatcher());
    killer.join();
    EXPECT_EQ(svc.stateInRun, Zorvik::ServiceState::Running);
    EXPECT_EQ(svc.Status().currentState, Zorvik::ServiceState::Stopped);
    // The watcher logs the stop signal while the body ends: either order.
    std::vector<std::string> events = svc.Events();
    // Together with the two searches below, the count shows that each event was written exactly
    // once.
    EXPECT_EQ(events.size(), 2u);
    EXPECT_NE(std::find(events.begin(), events.end(), "Service stopped"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "Signal service_main thread"), events.end());
    unsetenv("INVOCATION_ID");
}
