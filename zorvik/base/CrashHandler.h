#pragma once
// Writes a text report when the process dies of a fatal signal (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS), then lets the signal's
// default action run, so the system still writes its core dump. The report's
// call stack starts at the faulting instruction and names each frame's
// function (inlined ones too), source file and line from the program's
// debug information.

#include <string>

namespace Zorvik {

class CCrashHandler {
public:
    // Installs the handler at once, remembering the actions it replaces.
    // Report path: the program's home folder + program name + ".RPT".
    // Any thread; normally once, while the program's global state is built.
    CCrashHandler();
    // Puts the remembered actions back.
    ~CCrashHandler();

    CCrashHandler(const CCrashHandler&) = delete;
    CCrashHandler& operator=(const CCrashHandler&) = delete;

    // Where reports are appended; the path is copied into a fixed buffer, so
    // the signal handler itself never allocates.
    static void SetReportPath(const std::string& path);
    static std::string ReportPath();

    // The name of a signal and its code in the terms the reports use
    // ("ACCESS_VIOLATION", "INT_DIVIDE_BY_ZERO", ...), and the exception
    // number written beside it.
    static const char* ExceptionCodeName(int signo, int code);
    static unsigned ExceptionCode(int signo, int code);

    // Report file name for a program file: the extension (if any) replaced by
    // "RPT", never the program file itself.
    static std::string ReportPathFor(const std::string& programPath);
};

}  // namespace Zorvik
