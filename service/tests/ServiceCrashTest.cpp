// The service's crash reports and dump files, from crashes that the real
// program is made to have (MARLUNE_TEST_CRASH), with the debugger and
// without it.

#include "service/tests/ServiceProcess.h"

#include "testsupport/Children.h"
#include "testsupport/Files.h"
#include "testsupport/Wait.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The debugger's own wait is 60 s; under a loaded machine the whole crash
// may take a while, but a hang shows as the bound running out.
constexpr int kCrashWaitMs = 240000;
constexpr const char* kSlowDebuggerWait = "200";

std::vector<std::string> DumpFiles(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("DumpFile ", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".dmp")
            found.push_back(entry.path().string());
    }
    return found;
}

// The output of gdb opening the dump file and printing the stack.
std::string StackInDump(const std::string& dump, const std::string& folder) {
    const std::string out = folder + "/dump-bt.txt";
    const std::string program = CServiceProcess::ProgramPath();
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        Marlune::Test::EndWithParent(parent);
        const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0 || dup2(fd, STDERR_FILENO) < 0) _exit(127);
        execlp("gdb", "gdb", "-nx", program.c_str(), dump.c_str(), "-batch", "-ex", "bt", static_cast<char*>(nullptr));
        _exit(127);
    }
    if (CServiceProcess::WaitExit(pid, kCrashWaitMs) < 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    return Marlune::Test::ReadFile(out);
}

// The text from `from` up to the next blank line (one frame and its variables).
std::string Paragraph(const std::string& text, size_t from) {
    if (from == std::string::npos) return "";
    const size_t end = text.find("\r\n\r\n", from);
    return text.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

struct Crash {
    int status = -1;
    double seconds = 0;
    std::string report;
};

Crash CrashService(CServiceProcess& service, const std::map<std::string, std::string>& env) {
    service.WriteSettings();
    const auto start = Clock::now();
    Crash crash;
    const pid_t pid = service.Spawn({}, env);
    crash.status = CServiceProcess::WaitExit(pid, kCrashWaitMs);
    crash.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (crash.status < 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    crash.report = Marlune::Test::ReadFile(service.Home() + "/MarluneService.RPT");
    return crash;
}

struct DebuggerCase {
    const char* mode;       // MARLUNE_TEST_CRASH
    const char* exception;  // in the report's exception line
    const char* function;   // the crashing function
    const char* thread;     // a caller that tells the crashing thread
    const char* parameter;  // the crashing function's parameter line
    const char* local;      // and a local's
    bool stackInDump;       // open the dump and look at its stack (not
                            // for thousands of frames of recursion)
};

// Test names show the crash's mode rather than the row's bytes.
void PrintTo(const DebuggerCase& c, std::ostream* out) { *out << c.mode; }

class ServiceCrashWithDebugger : public testing::TestWithParam<DebuggerCase> {};

// The debugger writes the dump file and each frame's variables for a crash
// on the main thread, on a worker thread and for a worker's stack overflow.
TEST_P(ServiceCrashWithDebugger, WritesTheDumpFileAndTheVariables) {
    const DebuggerCase& c = GetParam();
    CServiceProcess service;
    // The service waits 60 s for the debugger; the test machine runs many
    // tests at once, which may slow the debugger beyond that.
    const Crash crash =
        CrashService(service, {{"MARLUNE_TEST_CRASH", c.mode}, {"MARLUNE_CRASH_DEBUGGER_WAIT", kSlowDebuggerWait}});
    ASSERT_EQ(crash.status, 128 + SIGSEGV) << service.Output() << crash.report;
    const std::string& text = crash.report;

    EXPECT_NE(text.find(std::string("Exception code: ") + c.exception), std::string::npos) << text;
    EXPECT_EQ(text.find("No variables and no dump file"), std::string::npos) << text;
    const size_t variables =
        text.find("========================\r\nLocal Variables And Parameters\r\n\r\nCall stack:\r\n");
    ASSERT_NE(variables, std::string::npos) << text;
    const size_t globals = text.find("========================\r\nGlobal Variables\r\n", variables);
    ASSERT_NE(globals, std::string::npos) << text;

    // The first frame of the second stack is the crashing function, with
    // its parameter and local by name and value.
    const std::string header = "Address           Frame             Function            SourceFile\r\n";
    const size_t firstFrame = text.find(header, variables) + header.size();
    const std::string frame = Paragraph(text, firstFrame) + "\r\n";
    EXPECT_NE(frame.find(c.function), std::string::npos) << frame;
    EXPECT_NE(frame.find("service/main.cpp line "), std::string::npos) << frame;
    EXPECT_NE(frame.find(std::string("\r\n\t") + c.parameter), std::string::npos) << frame;
    EXPECT_NE(frame.find(std::string("\r\n\t") + c.local), std::string::npos) << frame;
    EXPECT_NE(text.find(c.thread, variables), std::string::npos) << text.substr(variables, globals - variables);
    // One of the program's own globals, and none of the system's.
    const std::string globalText = text.substr(globals);
    EXPECT_NE(globalText.find("'Service::(anonymous namespace)::g_instance'"), std::string::npos) << globalText;
    EXPECT_EQ(globalText.find("\tLocal 'std::"), std::string::npos) << globalText;

    const std::vector<std::string> dumps = DumpFiles(service.Home());
    ASSERT_EQ(dumps.size(), 1u) << text;
    EXPECT_NE(dumps[0].find("："), std::string::npos) << dumps[0];  // the report's time text
    if (c.stackInDump) {
        const std::string stack = StackInDump(dumps[0], service.Home());
        EXPECT_NE(stack.find(c.function), std::string::npos) << stack;
        EXPECT_NE(stack.find(c.thread), std::string::npos) << stack;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Crashes, ServiceCrashWithDebugger,
    testing::Values(DebuggerCase{"segv", "C0000005 ACCESS_VIOLATION", "WriteThroughNull", "RunConsole",
                                 "Parameter 'faultCode' int = 29\r\n", "Local 'written' volatile int = 2A\r\n", true},
                    DebuggerCase{"worker-segv", "C0000005 ACCESS_VIOLATION", "WriteThroughNull", "CCrashingWorker::Run",
                                 "Parameter 'faultCode' int = 29\r\n", "Local 'written' volatile int = 2A\r\n", true},
                    DebuggerCase{"worker-overflow", "C00000FD STACK_OVERFLOW", "RunStackOut", "RunStackOut",
                                 "Parameter 'depth' int = ", "Local 'buffer' volatile char [512]\r\n", false}),
    [](const testing::TestParamInfo<DebuggerCase>& info) {
        std::string name = info.param.mode;
        for (char& ch : name)
            if (ch == '-') ch = '_';
        return name;
    });

// Without the debugger the report keeps its stack and says in one line why
// it has no variables and there is no dump file, and the process ends well
// within the debugger's wait.
TEST(ServiceCrash, WithoutTheDebuggerTheReportSaysWhy) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> env;
        std::string why;
    };
    CServiceProcess hanging;
    const std::string stuck = hanging.Home() + "/stuck-debugger";
    {
        std::ofstream script(stuck);
        script << "#!/bin/sh\nexec sleep 120\n";
    }
    ASSERT_EQ(chmod(stuck.c_str(), 0700), 0);
    const Case cases[] = {
        {"no gdb on PATH", {{"PATH", "/nonexistent"}}, "the debugger \"gdb\" was not found"},
        {"a missing debugger program",
         {{"MARLUNE_CRASH_DEBUGGER", "/nonexistent/gdb"}},
         "the debugger \"/nonexistent/gdb\" was not found"},
        {"a debugger that never ends",
         {{"MARLUNE_CRASH_DEBUGGER", stuck}, {"MARLUNE_CRASH_DEBUGGER_WAIT", "2"}},
         "the debugger did not finish within 2 s and was ended"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CServiceProcess own;
        CServiceProcess& service = c.env.count("MARLUNE_CRASH_DEBUGGER_WAIT") != 0 ? hanging : own;
        std::map<std::string, std::string> env = c.env;
        env["MARLUNE_TEST_CRASH"] = "segv";
        const Crash crash = CrashService(service, env);
        EXPECT_EQ(crash.status, 128 + SIGSEGV) << service.Output();
        EXPECT_LT(crash.seconds, 30.0);
        const std::string& text = crash.report;
        EXPECT_NE(text.find("WriteThroughNull"), std::string::npos) << text;
        const std::string line = "No variables and no dump file: " + c.why + "\r\n\r\n";
        EXPECT_NE(text.find(line), std::string::npos) << text;
        EXPECT_EQ(text.find("No variables"), text.rfind("No variables")) << text;
        EXPECT_EQ(text.find("Local Variables And Parameters"), std::string::npos) << text;
        EXPECT_TRUE(DumpFiles(service.Home()).empty());
    }
}

}  // namespace
