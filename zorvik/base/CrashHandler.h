#pragma once
// When the process dies of a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT, SIGTRAP, SIGSYS), writes a dump file and then appends a text
// report, then lets the signal's earlier or default action run. What stops
// one of the two never stops the other.
//
// First the handler starts the debugger (gdb, in batch mode) against the
// process, which writes the dump file "DumpFile <time>.dmp" into the current
// folder and, into a file in memory, each frame's parameters and locals, the
// program's globals, and which thread and frame of the dump the fault is.
// The handler waits for it at most the debugger wait (60 s), then ends it.
//
// Then the report: the exception (or, for a signal another process sent,
// which process sent it), the registers and a call stack that starts at the
// faulting instruction and names each frame's function (inlined ones too),
// source file and line from the program's debug information; then the
// debugger's part, or one line that says why there is none.
//
// Last, one or two lines on standard error (which the system's journal keeps
// for a service) name the report and the dump file, or say why there are none.
//
// MARLUNE_CRASH_DEBUGGER names another debugger program (a path, or a name
// looked up on PATH); MARLUNE_CRASH_DEBUGGER_WAIT another wait in seconds.
// Both are read when the handler is installed.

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

    // The debugger program (a path, or a name looked up on PATH now) and how
    // many seconds a crash waits for it. Any thread, before a crash.
    static void SetDebugger(const std::string& program, int waitSeconds);
    // The debugger's full path, empty when it was not found.
    static std::string DebuggerPath();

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
