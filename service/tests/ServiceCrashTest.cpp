// The service's crash reports and dump files, from crashes that the real
// program is made to have (MARLUNE_TEST_CRASH), with the debugger and
// without it.

#include "service/tests/ServiceProcess.h"

#include "testsupport/Children.h"
#include "testsupport/Files.h"
#include "testsupport/Ports.h"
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

// The output of gdb opening the dump file and running `commands`.
std::string DebuggerOnDump(const std::string& dump, const std::string& folder,
                           const std::vector<std::string>& commands) {
    const std::string out = folder + "/dump-bt.txt";
    const std::string program = CServiceProcess::ProgramPath();
    std::vector<std::string> words{"gdb", "-nx", program, dump, "-batch"};
    for (const std::string& command : commands) {
        words.push_back("-ex");
        words.push_back(command);
    }
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        Marlune::Test::EndWithParent(parent);
        const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0 || dup2(fd, STDERR_FILENO) < 0) _exit(127);
        execvp("gdb", argv.data());
        _exit(127);
    }
    if (CServiceProcess::WaitExit(pid, kCrashWaitMs) < 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    return Marlune::Test::ReadFile(out);
}

// The debugger commands the report names to reach the fault in the dump
// ("thread N", "frame M"); empty when it names none.
std::vector<std::string> FaultCommands(const std::string& report) {
    const size_t line = report.find("Fault in the dump file: ");
    if (line == std::string::npos) return {};
    std::vector<std::string> commands;
    for (size_t at = report.find("-ex \"", line); at != std::string::npos && at < report.find("\r\n", line);
         at = report.find("-ex \"", at + 1)) {
        const size_t start = at + 5;
        commands.push_back(report.substr(start, report.find('"', start) - start));
    }
    return commands;
}

// The line of frame `number` ("#6  0x... in Function ...") in the debugger's output.
std::string FrameLine(const std::string& output, const std::string& number) {
    const size_t at = output.find("\n#" + number + " ");
    return at == std::string::npos ? "" : output.substr(at + 1, output.find('\n', at + 1) - at - 1);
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
    const std::string report = service.Home() + "/MarluneService.RPT";
    if (std::filesystem::is_regular_file(report)) crash.report = Marlune::Test::ReadFile(report);
    return crash;
}

struct DebuggerCase {
    const char* mode;       // MARLUNE_TEST_CRASH
    const char* exception;  // in the report's exception line
    const char* function;   // the crashing function
    const char* thread;     // a caller that tells the crashing thread
    const char* parameter;  // the crashing function's parameter line
    const char* local;      // and a local's
    const char* constant;   // a local the compiler knew the value of, or null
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
    if (c.constant != nullptr) {
        EXPECT_NE(frame.find(std::string("\r\n\t") + c.constant), std::string::npos) << frame;
    }
    EXPECT_NE(text.find(c.thread, variables), std::string::npos) << text.substr(variables, globals - variables);
    // One of the program's own globals, and none of the system's.
    const std::string globalText = text.substr(globals);
    EXPECT_NE(globalText.find("'Service::(anonymous namespace)::g_instance'"), std::string::npos) << globalText;
    EXPECT_EQ(globalText.find("\tLocal 'std::"), std::string::npos) << globalText;

    const std::vector<std::string> dumps = DumpFiles(service.Home());
    ASSERT_EQ(dumps.size(), 1u) << text;
    EXPECT_NE(dumps[0].find("："), std::string::npos) << dumps[0];  // the report's time text
    // The console names both files.
    const std::string console = service.Output();
    EXPECT_NE(console.find(std::string("MarluneService: ") + std::string(c.exception).substr(9) +
                           ", crash report appended to " + service.Home() + "/MarluneService.RPT\n"),
              std::string::npos)
        << console;
    EXPECT_NE(console.find("MarluneService: crash dump file " + dumps[0] + "\n"), std::string::npos) << console;
    // The report names the dump's thread and frame of the fault.
    const std::vector<std::string> commands = FaultCommands(text);
    ASSERT_EQ(commands.size(), 2u) << text;
    ASSERT_EQ(commands[1].rfind("frame ", 0), 0u) << commands[1];
    if (c.stackInDump) {
        std::vector<std::string> opened = commands;
        opened.push_back("bt");
        const std::string stack = DebuggerOnDump(dumps[0], service.Home(), opened);
        EXPECT_NE(FrameLine(stack, commands[1].substr(6)).find(c.function), std::string::npos) << stack;
        EXPECT_NE(stack.find(c.thread), std::string::npos) << stack;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Crashes, ServiceCrashWithDebugger,
    testing::Values(DebuggerCase{"segv", "C0000005 ACCESS_VIOLATION", "WriteThroughNull", "RunConsole",
                                 "Parameter 'faultCode' int = 29\r\n", "Local 'written' volatile int = 2A\r\n",
                                 "Local 'nowhere' volatile int * = 0\r\n", true},
                    DebuggerCase{"worker-segv", "C0000005 ACCESS_VIOLATION", "WriteThroughNull", "CCrashingWorker::Run",
                                 "Parameter 'faultCode' int = 29\r\n", "Local 'written' volatile int = 2A\r\n",
                                 "Local 'nowhere' volatile int * = 0\r\n", true},
                    DebuggerCase{"worker-overflow", "C00000FD STACK_OVERFLOW", "RunStackOut", "RunStackOut",
                                 "Parameter 'depth' int = ", "Local 'buffer' volatile char [512]\r\n", nullptr, false}),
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

// Whatever stops the report must not stop the dump file, and the other way
// round; the console says where each went or why there is none.
TEST(ServiceCrash, WhatStopsTheReportOrTheDumpLeavesTheOther) {
    struct Case {
        const char* what;
        bool reportIsFolder;  // a folder stands where the report goes
        bool folderRemoved;   // the current folder is removed under the service
    };
    const Case cases[] = {
        {"a folder where the report goes", true, false},
        {"the current folder removed", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CServiceProcess service;
        const std::string report = service.Home() + "/MarluneService.RPT";
        if (c.reportIsFolder) {
            ASSERT_EQ(mkdir(report.c_str(), 0700), 0);
        }
        const std::string folder = service.Home() + "/work";
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        service.SetWorkingFolder(folder, c.folderRemoved);
        const Crash crash =
            CrashService(service, {{"MARLUNE_TEST_CRASH", "segv"}, {"MARLUNE_CRASH_DEBUGGER_WAIT", kSlowDebuggerWait}});
        ASSERT_EQ(crash.status, 128 + SIGSEGV) << service.Output();
        const std::string console = service.Output();
        const std::string noDump = "the current folder cannot be found (getcwd: No such file or directory)";
        if (c.reportIsFolder) {
            EXPECT_NE(console.find("MarluneService: ACCESS_VIOLATION, no crash report: open(" + report +
                                   "): Is a directory\n"),
                      std::string::npos)
                << console;
        } else {
            EXPECT_NE(console.find("MarluneService: ACCESS_VIOLATION, crash report appended to " + report + "\n"),
                      std::string::npos)
                << console;
            // The debugger's part is there all the same.
            EXPECT_NE(crash.report.find("\r\nNo dump file: " + noDump + "\r\n"), std::string::npos) << crash.report;
            EXPECT_NE(crash.report.find("Local Variables And Parameters"), std::string::npos) << crash.report;
            EXPECT_NE(crash.report.find("\tLocal 'nowhere' volatile int * = 0\r\n"), std::string::npos) << crash.report;
            EXPECT_EQ(crash.report.find("No variables"), std::string::npos) << crash.report;
        }
        if (c.folderRemoved) {
            EXPECT_NE(console.find("MarluneService: no crash dump file: " + noDump + "\n"), std::string::npos)
                << console;
        } else {
            const std::vector<std::string> dumps = DumpFiles(folder);
            ASSERT_EQ(dumps.size(), 1u) << console;
            EXPECT_NE(console.find("MarluneService: crash dump file " + dumps[0] + "\n"), std::string::npos) << console;
        }
    }
}

// A signal that another process sends is no fault of the program: the
// report and the console say that it was sent, and by whom.
TEST(ServiceCrash, ASignalSentByAnotherProcessIsReportedAsSent) {
    CServiceProcess service;
    service.WriteSettings();
    // The text report alone: the debugger's part is tested above.
    const pid_t pid = service.Spawn({}, {{"MARLUNE_CRASH_DEBUGGER", "/nonexistent/gdb"}});
    ASSERT_GT(pid, 0);
    const bool listening = Marlune::Test::WaitUntil(
        [&] { return Marlune::Test::ProcessListensOn(pid, service.Port()); }, std::chrono::milliseconds(20000));
    if (listening) kill(pid, SIGSEGV);
    const int status = CServiceProcess::WaitExit(pid, listening ? kCrashWaitMs : 0);
    if (status < 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    ASSERT_TRUE(listening) << service.Output();
    ASSERT_EQ(status, 128 + SIGSEGV) << service.Output();

    std::string name = Marlune::Test::ReadFile("/proc/self/comm");
    name = name.substr(0, name.find('\n'));
    const std::string sent = "SIGSEGV sent by process " + std::to_string(getpid()) + " (" + name + ")";
    const std::string text = Marlune::Test::ReadFile(service.Home() + "/MarluneService.RPT");
    EXPECT_NE(text.find("Exception code: 0000000B " + sent + "\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("ACCESS_VIOLATION"), std::string::npos) << text;
    EXPECT_EQ(text.find("Bad memory address"), std::string::npos) << text;
    EXPECT_NE(service.Output().find("MarluneService: " + sent + ", crash report appended to "), std::string::npos)
        << service.Output();
}

}  // namespace
