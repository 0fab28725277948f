/*
 * Checks the crash report from outside the crashing process, and the static lookups that feed it.
 * Each death test runs its crash in a child process, which inherits the report path and the
 * debugger setting made beforehand. The parent survives, reads the file the children left behind
 * and examines its text. The expected strings include line ends and spacing, so a change of the
 * report's layout must be made here too.
 */
#include "zorvik/base/CrashHandler.h"

#include "testsupport/Files.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using Marlune::Test::ReadFile;
using Zorvik::CCrashHandler;

namespace {

// Inlining would merge this function into its caller and take its name off the top of the stack.
// The core limit is lowered in the child alone and ends with it.
__attribute__((noinline)) void CrashWithNullWrite() {
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);  // no core file from the test
    CCrashHandler handler;
    // Volatile keeps the compiler from dropping the write. The constant below the function counts
    // back two lines from its own, so no line may be put between the write and that constant.
    volatile int* p = nullptr;
    *p = 1;  // the line kFaultLine names
}
constexpr int kFaultLine = __LINE__ - 2;

// The search resumes one byte after each hit, so overlapping hits count: "aa" is found twice in
// "aaa".
int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(CrashHandler, EachCrashAppendsAReportAndStillDiesOfItsSignal) {
    Marlune::Test::TempFolder dir("crash");
    const std::string report = dir.File("MarluneService.RPT");
    CCrashHandler::SetReportPath(report);
    // The debugger's part is tested with the service; here it is missing.
    setenv("MARLUNE_CRASH_DEBUGGER", "/nonexistent/gdb", 1);

    EXPECT_EXIT(CrashWithNullWrite(), testing::KilledBySignal(SIGSEGV), "");
    // The second crash shows that a report is appended: the counts of 2 below would be 1 if it
    // replaced the first.
    EXPECT_EXIT(CrashWithNullWrite(), testing::KilledBySignal(SIGSEGV), "");

    std::string text = ReadFile(report);
    // With start position 0, rfind can match at the very beginning only, which makes this a test
    // of the file's first bytes.
    EXPECT_EQ(text.rfind("//=====================================================\r\n//RPTFile 异常产生时间=", 0), 0u);
    EXPECT_EQ(Count(text, "//RPTFile"), 2);
    EXPECT_EQ(Count(text, "Exception code: C0000005 ACCESS_VIOLATION\r\n"), 2);
    EXPECT_NE(text.find("Fault address:  "), std::string::npos);
    EXPECT_NE(text.find("Registers:\r\nRAX:"), std::string::npos);
    // The stack starts at the faulting function, named with its source line.
    const std::string header = "Address           Frame             Function            SourceFile\r\n";
    const size_t stack = text.find("Call stack:\r\n" + header);
    // Must end the test on failure, since the offsets below are computed from this position.
    ASSERT_NE(stack, std::string::npos) << text;
    // Skips the title and the column header; top is then the first stack row, up to its line end.
    const size_t first = stack + std::string("Call stack:\r\n").size() + header.size();
    const std::string top = text.substr(first, text.find("\r\n", first) - first);
    EXPECT_NE(top.find("(anonymous namespace)::CrashWithNullWrite()"), std::string::npos) << text;
    EXPECT_NE(top.find("CrashHandlerTest.cpp line " + std::to_string(kFaultLine)), std::string::npos) << text;
    // The caller's frame must be there as well. GoogleTest builds this class name from the suite
    // and test names, so renaming the test changes the text.
    EXPECT_NE(text.find("CrashHandler_EachCrashAppendsAReportAndStillDiesOfItsSignal_Test::TestBody()"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("：", text.find("RPTFile")), std::string::npos);  // full-width colons in the time
    // After each stack, why there are no variables; then the report's end.
    EXPECT_EQ(Count(text, "\r\nNo variables and no dump file: the debugger \"/nonexistent/gdb\" was not found\r\n\r\n"),
              2)
        << text;
    unsetenv("MARLUNE_CRASH_DEBUGGER");
}

TEST(CrashHandler, SignalNamesAndReportPaths) {
    // The signal alone does not settle the result: SIGFPE appears twice and its code tells integer
    // from floating-point division.
    struct {
        int signo;
        int code;
        unsigned exception;
        const char* name;
    } cases[] = {
        {SIGSEGV, SEGV_MAPERR, 0xC0000005u, "ACCESS_VIOLATION"},
        {SIGFPE, FPE_INTDIV, 0xC0000094u, "INT_DIVIDE_BY_ZERO"},
        {SIGFPE, FPE_FLTDIV, 0xC000008Eu, "FLT_DIVIDE_BY_ZERO"},
        {SIGILL, ILL_ILLOPC, 0xC000001Du, "ILLEGAL_INSTRUCTION"},
        {SIGBUS, BUS_ADRALN, 0x80000002u, "DATATYPE_MISALIGNMENT"},
        {SIGTRAP, TRAP_BRKPT, 0x80000003u, "BREAKPOINT"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CCrashHandler::ExceptionCode(c.signo, c.code), c.exception) << c.name;
        EXPECT_STREQ(CCrashHandler::ExceptionCodeName(c.signo, c.code), c.name);
    }
    // SIGABRT has no exception name here and gets the system's own signal text.
    EXPECT_STREQ(CCrashHandler::ExceptionCodeName(SIGABRT, 0), strsignal(SIGABRT));

    EXPECT_EQ(CCrashHandler::ReportPathFor("/opt/m/MarluneService"), "/opt/m/MarluneService.RPT");
    EXPECT_EQ(CCrashHandler::ReportPathFor("/opt/m/svc.exe"), "/opt/m/svc.RPT");
    // Only ".exe" gives way to ".RPT" in these cases; another ending stays, and so does a dot in a
    // folder name.
    EXPECT_EQ(CCrashHandler::ReportPathFor("/opt/m.d/svc.x"), "/opt/m.d/svc.x.RPT");
}
