#include "zorvik/base/CrashHandler.h"

#include "platform/HomeFolder.h"

#include <backtrace.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>
#include <unwind.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

// The demangler's headers would declare basename() again, clashing with
// <cstring>'s.
#define HAVE_DECL_BASENAME 1
#include <libiberty/demangle.h>

namespace Zorvik {

// The debugger's part of the report (CrashVariables.py, built in).
extern const char kCrashVariablesScript[];

namespace {

const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);

struct sigaction g_previous[kSignalCount];
bool g_installed = false;
char g_reportPath[4096];
// The program's full path, for addresses in the program itself.
char g_programPath[4096];
// Own stack for the handler, so a stack overflow can still be reported; it
// also holds what reading the debug information and demangling need.
alignas(16) char g_altStack[256 * 1024];
// Resolves program counters to function, source file and line from the
// debug information. Made before any crash; what it reads later it maps
// with mmap, never the heap, so it may run in the signal handler.
backtrace_state* g_symbols = nullptr;

struct CodeName {
    unsigned code;
    const char* name;
};

CodeName Lookup(int signo, int code) {
    switch (signo) {
        case SIGSEGV:
            return {0xC0000005u, "ACCESS_VIOLATION"};
        case SIGBUS:
            if (code == BUS_ADRALN) return {0x80000002u, "DATATYPE_MISALIGNMENT"};
            return {0xC0000006u, "IN_PAGE_ERROR"};
        case SIGILL:
            if (code == ILL_PRVOPC || code == ILL_PRVREG) return {0xC0000096u, "PRIV_INSTRUCTION"};
            return {0xC000001Du, "ILLEGAL_INSTRUCTION"};
        case SIGFPE:
            switch (code) {
                case FPE_INTDIV:
                    return {0xC0000094u, "INT_DIVIDE_BY_ZERO"};
                case FPE_INTOVF:
                    return {0xC0000095u, "INT_OVERFLOW"};
                case FPE_FLTDIV:
                    return {0xC000008Eu, "FLT_DIVIDE_BY_ZERO"};
                case FPE_FLTOVF:
                    return {0xC0000091u, "FLT_OVERFLOW"};
                case FPE_FLTUND:
                    return {0xC0000093u, "FLT_UNDERFLOW"};
                case FPE_FLTRES:
                    return {0xC000008Fu, "FLT_INEXACT_RESULT"};
                case FPE_FLTSUB:
                    return {0xC000008Cu, "ARRAY_BOUNDS_EXCEEDED"};
                default:
                    return {0xC0000090u, "FLT_INVALID_OPERATION"};
            }
        case SIGTRAP:
            if (code == TRAP_TRACE) return {0x80000004u, "SINGLE_STEP"};
            return {0x80000003u, "BREAKPOINT"};
        default:
            // No such exception on the other side: the signal's number and name.
            return {static_cast<unsigned>(signo), nullptr};
    }
}

// One piece of the report: formatted into at most 1,023 bytes and written.
void Put(int fd, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Put(int fd, const char* format, ...) {
    char buf[1024];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    if (n < 0) return;
    size_t len = static_cast<size_t>(n) < sizeof buf ? static_cast<size_t>(n) : sizeof buf - 1;
    ssize_t rc = write(fd, buf, len);
    (void)rc;
}

void TimeText(char* out, size_t size) {
    time_t now = time(nullptr);
    struct tm t;
    localtime_r(&now, &t);
    int mon = t.tm_mon + 1;
    snprintf(out, size, "%4d-%d%d-%d%d %d%d：%d%d：%d%d", t.tm_year + 1900, mon / 10, mon % 10, t.tm_mday / 10,
             t.tm_mday % 10, t.tm_hour / 10, t.tm_hour % 10, t.tm_min / 10, t.tm_min % 10, t.tm_sec / 10,
             t.tm_sec % 10);
}

struct SegmentSearch {
    uintptr_t address;
    int segment;  // loadable segment number, from 1
    uintptr_t offset;
    const char* path;
};

int FindSegment(struct dl_phdr_info* info, size_t, void* data) {
    auto* search = static_cast<SegmentSearch*>(data);
    int loadable = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD) continue;
        ++loadable;
        uintptr_t start = info->dlpi_addr + ph.p_vaddr;
        uintptr_t size = ph.p_memsz > ph.p_filesz ? ph.p_memsz : ph.p_filesz;
        if (search->address >= start && search->address < start + size) {
            search->segment = loadable;
            search->offset = search->address - start;
            search->path = info->dlpi_name;
            return 1;
        }
    }
    return 0;
}

void PutFaultAddress(int fd, uintptr_t pc) {
    SegmentSearch search{pc, 0, 0, nullptr};
    dl_iterate_phdr(FindSegment, &search);
    const char* path = search.path;
    if (path == nullptr || *path == '\0') path = g_programPath;
    Put(fd, "Fault address:  %016lX %02X:%016lX %s\r\n", static_cast<unsigned long>(pc), search.segment,
        static_cast<unsigned long>(search.offset), path);
}

// A register's bits, for %llX.
unsigned long long Bits(greg_t value) { return static_cast<unsigned long long>(value); }

void PutRegisters(int fd, const ucontext_t* uc) {
    const greg_t* r = uc->uc_mcontext.gregs;
    Put(fd, "\r\nRegisters:\r\n");
    Put(fd, "RAX:%016llX\r\nRBX:%016llX\r\nRCX:%016llX\r\nRDX:%016llX\r\nRSI:%016llX\r\nRDI:%016llX\r\n",
        Bits(r[REG_RAX]), Bits(r[REG_RBX]), Bits(r[REG_RCX]), Bits(r[REG_RDX]), Bits(r[REG_RSI]), Bits(r[REG_RDI]));
    Put(fd, "R8:%016llX\r\nR9:%016llX\r\nR10:%016llX\r\nR11:%016llX\r\n", Bits(r[REG_R8]), Bits(r[REG_R9]),
        Bits(r[REG_R10]), Bits(r[REG_R11]));
    Put(fd, "R12:%016llX\r\nR13:%016llX\r\nR14:%016llX\r\nR15:%016llX\r\n", Bits(r[REG_R12]), Bits(r[REG_R13]),
        Bits(r[REG_R14]), Bits(r[REG_R15]));
    unsigned long long csgsfs = Bits(r[REG_CSGSFS]);
    Put(fd, "CS:RIP:%04llX:%016llX\r\n", csgsfs & 0xFFFF, Bits(r[REG_RIP]));
    Put(fd, "RSP:%016llX  RBP:%016llX\r\n", Bits(r[REG_RSP]), Bits(r[REG_RBP]));
    Put(fd, "FS:%04llX  GS:%04llX\r\n", (csgsfs >> 32) & 0xFFFF, (csgsfs >> 16) & 0xFFFF);
    Put(fd, "Flags:%016llX\r\n", Bits(r[REG_EFL]));
}

// The frames of the crashing thread, innermost first: the handler's own,
// the signal's, then up to kShown from the faulting one outwards.
struct Frames {
    static constexpr int kShown = 64;
    static constexpr int kMax = kShown + 16;
    uintptr_t pc[kMax];
    uintptr_t frame[kMax];  // the frame's stack pointer at the fault or call
    int count = 0;
};

_Unwind_Reason_Code AddFrame(_Unwind_Context* context, void* data) {
    auto* frames = static_cast<Frames*>(data);
    int beforeInstruction = 0;
    uintptr_t pc = _Unwind_GetIPInfo(context, &beforeInstruction);
    if (pc == 0) return _URC_END_OF_STACK;
    // A return address: the call before it is what the frame runs.
    if (beforeInstruction == 0) --pc;
    frames->pc[frames->count] = pc;
    // Here, before the step outwards, the unwinder's frame address is the
    // stack pointer this frame had at the call (at the fault, the first).
    frames->frame[frames->count] = _Unwind_GetCFA(context);
    ++frames->count;
    return frames->count == Frames::kMax ? _URC_END_OF_STACK : _URC_NO_REASON;
}

void IgnoreError(void*, const char*, int) {}

// A C++ name made readable, without the heap: the demangler writes through
// a callback into a fixed buffer. A name that is not mangled stays as it is.
struct Readable {
    char text[512];
    size_t length = 0;
};

void AppendReadable(const char* piece, size_t size, void* data) {
    auto* out = static_cast<Readable*>(data);
    size_t room = sizeof out->text - 1 - out->length;
    if (size > room) size = room;
    memcpy(out->text + out->length, piece, size);
    out->length += size;
    out->text[out->length] = '\0';
}

// Longer names are left mangled: demangling one takes stack in proportion.
constexpr size_t kLongestDemangled = 1024;

void MakeReadable(const char* name, Readable& out) {
    out.length = 0;
    out.text[0] = '\0';
    if (strncmp(name, "_Z", 2) == 0 && strlen(name) <= kLongestDemangled &&
        cplus_demangle_v3_callback(name, DMGL_PARAMS | DMGL_ANSI, AppendReadable, &out) != 0)
        return;
    out.length = 0;
    AppendReadable(name, strlen(name), &out);
}

struct Symbol {
    char name[512];
    uintptr_t start = 0;
};

void TakeSymbol(void* data, uintptr_t, const char* name, uintptr_t start, uintptr_t) {
    auto* symbol = static_cast<Symbol*>(data);
    if (name == nullptr) return;
    snprintf(symbol->name, sizeof symbol->name, "%s", name);
    symbol->start = start;
}

// What the debug information says of one address: the functions inlined
// there (innermost first), then the function it lies in, with their source
// lines. Copied out of the reader's buffers.
struct SourcePlaces {
    static constexpr int kMax = 8;
    struct Place {
        char function[256];
        char file[256];
        int line;
    } place[kMax];
    int count = 0;
};

int TakeSourcePlace(void* data, uintptr_t, const char* file, int line, const char* function) {
    auto* places = static_cast<SourcePlaces*>(data);
    if (function == nullptr || places->count == SourcePlaces::kMax) return 0;
    SourcePlaces::Place& place = places->place[places->count++];
    snprintf(place.function, sizeof place.function, "%s", function);
    snprintf(place.file, sizeof place.file, "%s", file != nullptr ? file : "");
    place.line = line;
    return 0;
}

void PutFrame(int fd, uintptr_t pc, uintptr_t frame) {
    Symbol symbol;
    symbol.name[0] = '\0';
    SourcePlaces places;
    if (g_symbols != nullptr) {
        backtrace_syminfo(g_symbols, pc, TakeSymbol, IgnoreError, &symbol);
        backtrace_pcinfo(g_symbols, pc, TakeSourcePlace, IgnoreError, &places);
    }
    Readable readable;
    for (int i = 0; i < places.count; ++i) {
        const bool outermost = i == places.count - 1;
        // The symbol table names the function the address lies in in full
        // (namespaces, parameters); the debug information may not.
        MakeReadable(outermost && symbol.name[0] != '\0' ? symbol.name : places.place[i].function, readable);
        Put(fd, "%016lX  %016lX  %s", static_cast<unsigned long>(pc), static_cast<unsigned long>(frame), readable.text);
        if (!outermost)
            Put(fd, " (inlined)");
        else if (symbol.name[0] != '\0')
            Put(fd, "+%lX", static_cast<unsigned long>(pc - symbol.start));
        if (places.place[i].file[0] != '\0') Put(fd, "  %s line %d", places.place[i].file, places.place[i].line);
        Put(fd, "\r\n");
    }
    if (places.count > 0) return;
    if (symbol.name[0] != '\0') {
        // No debug information for it: the symbol alone.
        MakeReadable(symbol.name, readable);
        Put(fd, "%016lX  %016lX  %s+%lX\r\n", static_cast<unsigned long>(pc), static_cast<unsigned long>(frame),
            readable.text, static_cast<unsigned long>(pc - symbol.start));
        return;
    }
    SegmentSearch search{pc, 0, 0, nullptr};
    dl_iterate_phdr(FindSegment, &search);
    Put(fd, "%016lX  %016lX  %04X:%016lX %s\r\n", static_cast<unsigned long>(pc), static_cast<unsigned long>(frame),
        search.segment, static_cast<unsigned long>(search.offset),
        search.path && *search.path ? search.path : g_programPath);
}

// From the faulting instruction outwards: the handler's own frames and the
// signal's are left out when the fault address is among the frames.
void PutCallStack(int fd, uintptr_t faultPc) {
    Frames frames;
    _Unwind_Backtrace(AddFrame, &frames);
    int first = 0;
    for (int i = 0; i < frames.count; ++i)
        if (frames.pc[i] == faultPc) {
            first = i;
            break;
        }
    Put(fd, "\r\nCall stack:\r\n");
    Put(fd, "Address           Frame             Function            SourceFile\r\n");
    const int end = first + Frames::kShown < frames.count ? first + Frames::kShown : frames.count;
    for (int i = first; i < end; ++i) PutFrame(fd, frames.pc[i], frames.frame[i]);
}

// A fault a little below or above the stack pointer, handled on the signal
// stack: the thread's stack has run out.
bool IsStackOverflow(int signo, const siginfo_t* info, const ucontext_t* uc) {
    if (signo != SIGSEGV || info == nullptr || info->si_code <= 0 || uc == nullptr) return false;
    stack_t current{};
    if (sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_ONSTACK) == 0) return false;
    constexpr uintptr_t kNear = 64 * 1024;
    const uintptr_t address = reinterpret_cast<uintptr_t>(info->si_addr);
    const uintptr_t sp = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
    return address + kNear >= sp && address <= sp + kNear;
}

// What ended the program, in the report's terms.
struct Cause {
    unsigned code;   // the exception's number
    char text[512];  // its name, or the signal and who sent it
};

// The name a process gives itself, from /proc; empty when it cannot be read
// (it may have ended already).
void ProcessName(pid_t pid, char* name, size_t size) {
    name[0] = '\0';
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/comm", static_cast<int>(pid));
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    const ssize_t n = read(fd, name, size - 1);
    close(fd);
    name[n > 0 ? n : 0] = '\0';
    if (char* end = strchr(name, '\n')) *end = '\0';
}

// A signal that a process sent (kill, sigqueue, tgkill) rather than a fault
// the kernel raised: the report says so and names the sender, so that it is
// not taken for a fault of the program.
bool DescribeSentSignal(int signo, const siginfo_t* info, Cause& cause) {
    if (info == nullptr || (info->si_code != SI_USER && info->si_code != SI_QUEUE && info->si_code != SI_TKILL))
        return false;
    const char* abbreviation = sigabbrev_np(signo);
    char signal[32];
    snprintf(signal, sizeof signal, "SIG%s", abbreviation != nullptr ? abbreviation : "?");
    cause.code = static_cast<unsigned>(signo);
    if (info->si_pid == getpid()) {
        snprintf(cause.text, sizeof cause.text, "%s raised by the program itself", signal);
        return true;
    }
    char name[64];
    ProcessName(info->si_pid, name, sizeof name);
    if (name[0] != '\0')
        snprintf(cause.text, sizeof cause.text, "%s sent by process %d (%s)", signal, static_cast<int>(info->si_pid),
                 name);
    else
        snprintf(cause.text, sizeof cause.text, "%s sent by process %d", signal, static_cast<int>(info->si_pid));
    return true;
}

void DescribeCause(int signo, const siginfo_t* info, const ucontext_t* uc, Cause& cause) {
    if (DescribeSentSignal(signo, info, cause)) return;
    const CodeName cn = IsStackOverflow(signo, info, uc) ? CodeName{0xC00000FDu, "STACK_OVERFLOW"}
                                                         : Lookup(signo, info ? info->si_code : 0);
    const char* name = cn.name ? cn.name : strsignal(signo);
    cause.code = cn.code;
    snprintf(cause.text, sizeof cause.text, "%s", name ? name : "");
}

// The handler's part of the report, up to the call stack.
void WriteReport(int fd, const siginfo_t* info, const ucontext_t* uc, const char* when, int signo, const Cause& cause) {
    Put(fd, "//=====================================================\r\n");
    Put(fd, "//RPTFile 异常产生时间=%s\r\n\r\n", when);
    Put(fd, "Exception code: %08X %s\r\n", cause.code, cause.text);
    // Only a fault the kernel raised has an address (a signal sent by a
    // process carries the sender's id there).
    if (info != nullptr && info->si_code > 0 && (signo == SIGSEGV || signo == SIGBUS))
        Put(fd, "Bad memory address: %016lX\r\n", reinterpret_cast<unsigned long>(info->si_addr));
    const uintptr_t faultPc = uc != nullptr ? static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]) : 0;
    if (uc != nullptr) {
        PutFaultAddress(fd, faultPc);
        PutRegisters(fd, uc);
    }
    PutCallStack(fd, faultPc);
}

// ---- the debugger ----------------------------------------------------------
//
// Everything it is started with is made when the handler is installed, or
// formatted into fixed buffers in the handler: no heap there. It is started
// by a watchdog process that bounds its time from outside, since the
// debugger stops every thread of this process (the waiting one too) while
// it works.

constexpr int kDefaultDebuggerWait = 60;  // seconds
// Exit statuses of the debugger and the watchdog beside gdb's own (0, 1).
constexpr int kDebuggerDone = 0;
constexpr int kDebuggerWroteWhy = 3;  // the script said in its part of the report why not
constexpr int kExecFailed = 127;
constexpr int kWatchdogTimedOut = 200;
constexpr int kWatchdogNoFork = 201;
constexpr int kWatchdogDebuggerKilled = 202;

char g_debuggerName[4096] = "gdb";
char g_debuggerPath[4096];  // empty: not found
int g_debuggerWait = kDefaultDebuggerWait;
std::string* g_debuggerEnvironment = nullptr;  // fixed entries, NUL-separated

char g_envPid[48];
char g_envThread[48];
char g_envSignal[64];
char g_envDump[4096 + 256];
char g_envNoDump[640];
char g_envVariables[48];
char g_envOutcome[48];
constexpr int kMaxEnvironment = 16;
char* g_environment[kMaxEnvironment];
char* g_arguments[12];

std::atomic<pid_t> g_crashingThread{0};

void Copy(char* out, size_t size, const char* text) { snprintf(out, size, "%s", text); }

// Resolves the debugger's name now (the handler cannot search PATH freely).
void FindDebugger() {
    g_debuggerPath[0] = '\0';
    if (g_debuggerName[0] == '\0') return;
    if (strchr(g_debuggerName, '/') != nullptr) {
        if (access(g_debuggerName, X_OK) == 0) Copy(g_debuggerPath, sizeof g_debuggerPath, g_debuggerName);
        return;
    }
    const char* path = getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    size_t from = 0;
    for (;;) {
        size_t colon = folders.find(':', from);
        std::string folder = folders.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
        std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + g_debuggerName;
        if (access(candidate.c_str(), X_OK) == 0) {
            Copy(g_debuggerPath, sizeof g_debuggerPath, candidate.c_str());
            return;
        }
        if (colon == std::string::npos) return;
        from = colon + 1;
    }
}

// The fixed part of the debugger's environment and command line.
void PrepareDebugger() {
    if (g_debuggerEnvironment == nullptr) {
        // Kept for the process's lifetime: the handler may need it at its end.
        auto* environment = new std::string;
        auto add = [environment](const std::string& entry) { environment->append(entry).push_back('\0'); };
        const char* path = getenv("PATH");
        add(std::string("PATH=") + (path != nullptr ? path : "/usr/bin:/bin"));
        if (const char* home = getenv("HOME")) add(std::string("HOME=") + home);
        // The report and the dump file's name are UTF-8.
        add("LC_ALL=C.UTF-8");
        add(std::string("MARLUNE_CRASH_SCRIPT=") + kCrashVariablesScript);
        g_debuggerEnvironment = environment;
    }
    int n = 0;
    for (size_t at = 0; at < g_debuggerEnvironment->size(); at += strlen(g_debuggerEnvironment->data() + at) + 1)
        g_environment[n++] = g_debuggerEnvironment->data() + at;
    for (char* entry : {g_envPid, g_envThread, g_envSignal, g_envDump, g_envNoDump, g_envVariables, g_envOutcome})
        g_environment[n++] = entry;
    g_environment[n] = nullptr;

    static char noInit[] = "-nx";
    static char batch[] = "-batch";
    static char early[] = "-iex";
    static char noDownloads[] = "set debuginfod enabled off";
    static char command[] = "-ex";
    static char script[] = "python import os; exec(os.environ['MARLUNE_CRASH_SCRIPT'])";
    char* arguments[] = {g_debuggerPath, noInit, batch, early, noDownloads, command, script, nullptr};
    static_assert(sizeof arguments <= sizeof g_arguments);
    memcpy(g_arguments, arguments, sizeof arguments);
}

// fork() without the C library's fork handlers, which may wait for locks
// that the crashed thread or another one holds.
pid_t RawFork() { return static_cast<pid_t>(syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0)); }

void Pause(long ms) {
    timespec pause{ms / 1000, (ms % 1000) * 1000000};
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

long NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

void SetDefaultAction(int signo) {
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    sigemptyset(&defaults.sa_mask);
    sigaction(signo, &defaults, nullptr);
}

// ---- what the dump file leaves out ------------------------------------------
//
// The debugger writes every private anonymous mapping whole, also address
// space that was only reserved (each malloc arena reserves 64 MB it cannot
// read) and the untouched bulk of every thread's 8 MB stack: hundreds of
// megabytes of zeros. Memory that cannot be read, and pages that were never
// touched (or were given back), hold nothing to diagnose: they are marked
// to be left out, which the debugger heeds as the kernel does.

// Pages looked at per mincore call.
constexpr size_t kResidencyPages = 4096;

void LeaveOutUntouched(uintptr_t start, uintptr_t end, size_t page) {
    unsigned char resident[kResidencyPages];
    uintptr_t runStart = 0;  // 0: not in a run of untouched pages
    for (uintptr_t chunk = start; chunk < end; chunk += kResidencyPages * page) {
        const size_t length = end - chunk < kResidencyPages * page ? end - chunk : kResidencyPages * page;
        if (mincore(reinterpret_cast<void*>(chunk), length, resident) != 0) return;
        for (size_t i = 0; i < length / page; ++i) {
            const uintptr_t at = chunk + i * page;
            if ((resident[i] & 1) == 0) {
                if (runStart == 0) runStart = at;
            } else if (runStart != 0) {
                madvise(reinterpret_cast<void*>(runStart), at - runStart, MADV_DONTDUMP);
                runStart = 0;
            }
        }
    }
    if (runStart != 0) madvise(reinterpret_cast<void*>(runStart), end - runStart, MADV_DONTDUMP);
}

// One line of /proc/self/maps: "start-end perms offset dev inode [path]".
void LeaveOutOfDump(const char* line, size_t page) {
    char* rest = nullptr;
    const uintptr_t start = strtoul(line, &rest, 16);
    if (*rest != '-') return;
    const uintptr_t end = strtoul(rest + 1, &rest, 16);
    const char* perms = rest + 1;
    if (strlen(perms) < 4 || perms[3] != 'p') return;  // shared mappings are not dumped
    // The path, when there is one, is the sixth field.
    const char* path = perms;
    for (int field = 0; field < 4 && path != nullptr; ++field) {
        path = strchr(path, ' ');
        if (path != nullptr)
            while (*path == ' ') ++path;
    }
    if (path != nullptr && *path != '\0' && strcmp(path, "[heap]") != 0 && strncmp(path, "[stack", 6) != 0)
        return;  // files and the kernel's own pages
    // No access, or an address-space reservation far beyond any data (a
    // sanitizer's shadow memory): no data; looking at each page would take long.
    constexpr uintptr_t kReservation = uintptr_t{64} << 30;
    if ((perms[0] == '-' && perms[1] == '-' && perms[2] == '-') || end - start >= kReservation)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTDUMP);
    else if (perms[0] == 'r')
        LeaveOutUntouched(start, end, page);
}

void LeaveEmptyMemoryOutOfDump() {
    const int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    char buffer[8192];
    size_t held = 0;
    for (;;) {
        const ssize_t n = read(fd, buffer + held, sizeof buffer - 1 - held);
        if (n <= 0) break;
        held += static_cast<size_t>(n);
        buffer[held] = '\0';
        char* line = buffer;
        for (char* newline = strchr(line, '\n'); newline != nullptr; newline = strchr(line, '\n')) {
            *newline = '\0';
            LeaveOutOfDump(line, page);
            line = newline + 1;
        }
        held = static_cast<size_t>(buffer + held - line);
        memmove(buffer, line, held);
        if (held == sizeof buffer - 1) held = 0;  // a line longer than the buffer: skipped
    }
    close(fd);
}

// What the debugger leaves for the handler, in memory files rather than in
// the report or the current folder, so that neither stops the other: its
// part of the report, and one line on the dump file ("dump=" and its path,
// or "nodump=" and why not).
int g_variablesFd = -1;
int g_outcomeFd = -1;

[[noreturn]] void ExecDebugger() {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The dump holds whatever the program held, passwords too.
    umask(077);
    // The current folder may be gone, which the debugger does not survive;
    // the dump file's path is absolute.
    if (chdir("/") != 0) _exit(kExecFailed);
    // Its chatter stays out of the program's output; what matters goes into
    // the report.
    int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
    }
    for (int fd : {g_variablesFd, g_outcomeFd}) fcntl(fd, F_SETFD, 0);
    execve(g_debuggerPath, g_arguments, g_environment);
    _exit(kExecFailed);
}

// The watchdog: starts the debugger, ends it when it overruns the wait and
// then wakes the program, which the debugger may have left stopped.
[[noreturn]] void RunWatchdog(pid_t program) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    SetDefaultAction(SIGCHLD);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const pid_t debugger = RawFork();
    if (debugger == 0) ExecDebugger();
    if (debugger < 0) _exit(kWatchdogNoFork);
    const long deadline = NowMs() + g_debuggerWait * 1000L;
    int status = 0;
    for (;;) {
        pid_t ended = waitpid(debugger, &status, WNOHANG);
        if (ended == debugger) break;
        if (ended < 0 && errno != EINTR) _exit(kWatchdogDebuggerKilled);
        if (NowMs() >= deadline) {
            kill(debugger, SIGKILL);
            while (waitpid(debugger, &status, 0) < 0 && errno == EINTR) {
            }
            kill(program, SIGCONT);
            _exit(kWatchdogTimedOut);
        }
        Pause(20);
    }
    if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
    kill(program, SIGCONT);
    _exit(kWatchdogDebuggerKilled);
}

// What became of the debugger's run, for the report and the console.
struct DebuggerRun {
    char failure[1024];     // why it wrote no variables (empty: it wrote them, or its own reason)
    char dump[4096 + 256];  // the dump file's path, when it was written
    char noDump[1024];      // else why there is none
};
DebuggerRun g_run;

// The dump file's full path in the current folder, or why there can be none.
bool DumpPath(const char* when, char* path, size_t size, char* why, size_t whySize) {
    char folder[4096];
    // The system call itself: the C library's getcwd may take the heap.
    if (syscall(SYS_getcwd, folder, sizeof folder) < 0) {
        snprintf(why, whySize, "the current folder cannot be found (getcwd: %s)", strerrordesc_np(errno));
        return false;
    }
    if (folder[0] != '/') {
        snprintf(why, whySize, "the current folder cannot be reached (%.400s)", folder);
        return false;
    }
    const int n = snprintf(path, size, "%s%sDumpFile %s.dmp", folder, strcmp(folder, "/") == 0 ? "" : "/", when);
    if (n < 0 || static_cast<size_t>(n) >= size) {
        snprintf(why, whySize, "the current folder's path is too long");
        path[0] = '\0';
        return false;
    }
    return true;
}

void PrepareRun(int signo, const char* when) {
    snprintf(g_envPid, sizeof g_envPid, "MARLUNE_CRASH_PID=%d", static_cast<int>(getpid()));
    snprintf(g_envThread, sizeof g_envThread, "MARLUNE_CRASH_THREAD=%d", static_cast<int>(gettid()));
    const char* abbreviation = sigabbrev_np(signo);
    snprintf(g_envSignal, sizeof g_envSignal, "MARLUNE_CRASH_SIGNAL=SIG%s", abbreviation ? abbreviation : "SEGV");
    char path[4096 + 128];
    char why[512];
    path[0] = why[0] = '\0';
    DumpPath(when, path, sizeof path, why, sizeof why);
    snprintf(g_envDump, sizeof g_envDump, "MARLUNE_CRASH_DUMP=%s", path);
    snprintf(g_envNoDump, sizeof g_envNoDump, "MARLUNE_CRASH_NO_DUMP=%s", why);
    snprintf(g_envVariables, sizeof g_envVariables, "MARLUNE_CRASH_VARIABLES_FD=%d", g_variablesFd);
    snprintf(g_envOutcome, sizeof g_envOutcome, "MARLUNE_CRASH_OUTCOME_FD=%d", g_outcomeFd);
}

// Starts the watchdog and waits for it; its exit status.
int WaitForDebugger() {
    const pid_t self = getpid();
    // The debugger is a descendant of this process; where the system lets
    // only a process's ancestors trace it, this lets them.
    prctl(PR_SET_PTRACER, self, 0, 0, 0);
    struct sigaction child {};
    sigaction(SIGCHLD, nullptr, &child);
    if (child.sa_handler == SIG_IGN) SetDefaultAction(SIGCHLD);  // else no exit status to wait for

    const pid_t watchdog = RawFork();
    if (watchdog == 0) RunWatchdog(self);
    if (watchdog < 0) return kWatchdogNoFork;
    // The watchdog bounds the debugger; this bound only covers a watchdog
    // that cannot run.
    const long deadline = NowMs() + (g_debuggerWait + 30) * 1000L;
    int status = 0;
    for (;;) {
        pid_t ended = waitpid(watchdog, &status, WNOHANG);
        if (ended == watchdog) break;
        if ((ended < 0 && errno != EINTR) || NowMs() >= deadline) {
            kill(watchdog, SIGKILL);
            waitpid(watchdog, &status, 0);
            return kWatchdogTimedOut;
        }
        Pause(20);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : kWatchdogDebuggerKilled;
}

void SayWhyNot(int code, char* why, size_t whySize) {
    switch (code) {
        case kDebuggerDone:
        case kDebuggerWroteWhy:
            why[0] = '\0';
            return;
        case kExecFailed:
            snprintf(why, whySize, "the debugger %.900s could not be started", g_debuggerPath);
            return;
        case kWatchdogTimedOut:
            snprintf(why, whySize, "the debugger did not finish within %d s and was ended", g_debuggerWait);
            return;
        case kWatchdogNoFork:
            snprintf(why, whySize, "the debugger could not be started (clone failed)");
            return;
        default:
            snprintf(why, whySize, "the debugger %.900s ended (status %d) before it wrote them", g_debuggerPath, code);
            return;
    }
}

// The debugger's line on the dump file: its path, or why there is none.
void ReadDumpOutcome(DebuggerRun& run) {
    char line[sizeof run.dump];
    const ssize_t n = g_outcomeFd >= 0 ? pread(g_outcomeFd, line, sizeof line - 1, 0) : -1;
    line[n > 0 ? n : 0] = '\0';
    if (char* end = strchr(line, '\n')) *end = '\0';
    if (strncmp(line, "dump=", 5) == 0)
        Copy(run.dump, sizeof run.dump, line + 5);
    else if (strncmp(line, "nodump=", 7) == 0)
        snprintf(run.noDump, sizeof run.noDump, "%.1000s", line + 7);
    else
        Copy(run.noDump, sizeof run.noDump, run.failure[0] != '\0' ? run.failure : "the debugger did not say why");
}

// Runs the debugger against this process: it writes the dump file and its
// part of the report into g_variablesFd.
void RunDebugger(int signo, const char* when, DebuggerRun& run) {
    run.failure[0] = run.dump[0] = run.noDump[0] = '\0';
    if (g_debuggerPath[0] == '\0') {
        snprintf(run.failure, sizeof run.failure, "the debugger \"%.900s\" was not found", g_debuggerName);
    } else {
        g_variablesFd = static_cast<int>(syscall(SYS_memfd_create, "crash-variables", MFD_CLOEXEC));
        g_outcomeFd = static_cast<int>(syscall(SYS_memfd_create, "crash-dump", MFD_CLOEXEC));
        if (g_variablesFd < 0 || g_outcomeFd < 0) {
            snprintf(run.failure, sizeof run.failure, "the debugger could not be given its files (memfd_create: %s)",
                     strerrordesc_np(errno));
        } else {
            PrepareRun(signo, when);
            LeaveEmptyMemoryOutOfDump();
            SayWhyNot(WaitForDebugger(), run.failure, sizeof run.failure);
        }
    }
    ReadDumpOutcome(run);
}

// The debugger's part of the report, as it left it.
void CopyDebuggerPart(int fd) {
    if (g_variablesFd < 0) return;
    char buffer[4096];
    off_t at = 0;
    for (ssize_t n; (n = pread(g_variablesFd, buffer, sizeof buffer, at)) > 0; at += n)
        if (write(fd, buffer, static_cast<size_t>(n)) != n) return;
}

void CloseDebuggerFiles() {
    for (int* fd : {&g_variablesFd, &g_outcomeFd}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}

// Appends the report: the handler's part, then the debugger's. False, and
// why in `why`, when the report file cannot be opened.
bool AppendReport(int signo, const siginfo_t* info, const ucontext_t* uc, const char* when, const Cause& cause,
                  const DebuggerRun& run, char* why, size_t whySize) {
    const int fd = open(g_reportPath, O_WRONLY | O_CREAT | O_APPEND | O_SYNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        snprintf(why, whySize, "open(%.3000s): %s", g_reportPath, strerrordesc_np(errno));
        return false;
    }
    WriteReport(fd, info, uc, when, signo, cause);
    CopyDebuggerPart(fd);
    if (run.failure[0] != '\0')
        Put(fd, "%s: %s\r\n\r\n", run.dump[0] != '\0' ? "No variables" : "No variables and no dump file", run.failure);
    close(fd);
    return true;
}

// One or two lines on the program's error output (which the system's
// journal keeps for a service): where the report and the dump file went,
// or why there are none.
void TellConsole(const Cause& cause, bool reported, const char* reportWhy, const DebuggerRun& run) {
    const char* slash = strrchr(g_programPath, '/');
    const char* program = slash != nullptr ? slash + 1 : g_programPath;
    if (reported)
        Put(STDERR_FILENO, "%s: %s, crash report appended to %s\n", program, cause.text, g_reportPath);
    else
        Put(STDERR_FILENO, "%s: %s, no crash report: %s\n", program, cause.text, reportWhy);
    if (run.dump[0] != '\0')
        Put(STDERR_FILENO, "%s: crash dump file %s\n", program, run.dump);
    else
        Put(STDERR_FILENO, "%s: no crash dump file: %s\n", program, run.noDump);
}

int IndexOf(int signo) {
    for (int i = 0; i < kSignalCount; ++i)
        if (kSignals[i] == signo) return i;
    return -1;
}

// One crash is reported at a time: another thread that crashes meanwhile
// waits for the process to end; the reporting thread itself faulting again
// ends it at once.
bool TakeTurn() {
    const pid_t self = gettid();
    pid_t none = 0;
    if (g_crashingThread.compare_exchange_strong(none, self)) return true;
    if (none == self) return false;
    for (;;) pause();
}

void HandOn(int signo) {
    // The earlier action, or the default one.
    int i = IndexOf(signo);
    if (i >= 0)
        sigaction(signo, &g_previous[i], nullptr);
    else
        SetDefaultAction(signo);
    raise(signo);
}

void OnFatalSignal(int signo, siginfo_t* info, void* context) {
    if (!TakeTurn()) {
        SetDefaultAction(signo);
        raise(signo);
        return;
    }
    const auto* uc = static_cast<const ucontext_t*>(context);
    char when[128];
    TimeText(when, sizeof when);
    Cause cause;
    DescribeCause(signo, info, uc, cause);
    // The dump first, then the report: what stops one must not stop the other.
    RunDebugger(signo, when, g_run);
    char why[4096];
    const bool reported = AppendReport(signo, info, uc, when, cause, g_run, why, sizeof why);
    TellConsole(cause, reported, why, g_run);
    CloseDebuggerFiles();
    g_crashingThread.store(0);
    HandOn(signo);
}

}  // namespace

CCrashHandler::CCrashHandler() {
    if (g_reportPath[0] == '\0') {
        std::string program = Platform::ExecutableFolder();
        char exe[4096];
        ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        std::string name = n > 0 ? std::string(exe, static_cast<size_t>(n)) : "program";
        name = name.substr(name.rfind('/') + 1);
        SetReportPath(ReportPathFor(Platform::HomeFolder() + name));
    }
    if (g_programPath[0] == '\0') {
        ssize_t n = readlink("/proc/self/exe", g_programPath, sizeof g_programPath - 1);
        g_programPath[n > 0 ? n : 0] = '\0';
    }
    const char* debugger = getenv("MARLUNE_CRASH_DEBUGGER");
    const char* wait = getenv("MARLUNE_CRASH_DEBUGGER_WAIT");
    SetDebugger(debugger != nullptr ? debugger : "gdb", wait != nullptr ? atoi(wait) : kDefaultDebuggerWait);
    // Made once for the process (it cannot be freed), here rather than in
    // the handler: making it takes the heap.
    if (g_symbols == nullptr) g_symbols = backtrace_create_state(nullptr, 1, IgnoreError, nullptr);

    stack_t ss{};
    ss.ss_sp = g_altStack;
    ss.ss_size = sizeof g_altStack;
    sigaltstack(&ss, nullptr);

    struct sigaction sa {};
    sa.sa_sigaction = OnFatalSignal;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &sa, &g_previous[i]);
    g_installed = true;
}

CCrashHandler::~CCrashHandler() {
    if (!g_installed) return;
    for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
    g_installed = false;
}

void CCrashHandler::SetReportPath(const std::string& path) {
    snprintf(g_reportPath, sizeof g_reportPath, "%s", path.c_str());
}

std::string CCrashHandler::ReportPath() { return g_reportPath; }

void CCrashHandler::SetDebugger(const std::string& program, int waitSeconds) {
    Copy(g_debuggerName, sizeof g_debuggerName, program.c_str());
    g_debuggerWait = waitSeconds > 0 ? waitSeconds : kDefaultDebuggerWait;
    FindDebugger();
    PrepareDebugger();
}

std::string CCrashHandler::DebuggerPath() { return g_debuggerPath; }

const char* CCrashHandler::ExceptionCodeName(int signo, int code) {
    CodeName cn = Lookup(signo, code);
    return cn.name ? cn.name : strsignal(signo);
}

unsigned CCrashHandler::ExceptionCode(int signo, int code) { return Lookup(signo, code).code; }

std::string CCrashHandler::ReportPathFor(const std::string& programPath) {
    std::string::size_type slash = programPath.rfind('/');
    std::string::size_type dot = programPath.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash) && programPath.size() - dot == 4)
        return programPath.substr(0, dot + 1) + "RPT";
    // No three-letter extension: append one, so the report never lands in the program itself.
    return programPath + ".RPT";
}

}  // namespace Zorvik
