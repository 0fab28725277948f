#include "zorvik/base/CrashHandler.h"

#include "platform/HomeFolder.h"

#include <backtrace.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

// The demangler's headers would declare basename() again, clashing with
// <cstring>'s.
#define HAVE_DECL_BASENAME 1
#include <libiberty/demangle.h>

namespace Zorvik {
namespace {

const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);

struct sigaction g_previous[kSignalCount];
bool g_installed = false;
char g_reportPath[4096];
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
    if (path == nullptr || *path == '\0') path = "/proc/self/exe";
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

// The frames of the crashing thread, innermost first.
struct Frames {
    static constexpr int kMax = 64;
    uintptr_t pc[kMax];
    int count = 0;
};

int AddFrame(void* data, uintptr_t pc) {
    auto* frames = static_cast<Frames*>(data);
    if (pc == ~uintptr_t{0}) return 1;  // the unwinder's end of the stack
    frames->pc[frames->count++] = pc;
    return frames->count == Frames::kMax ? 1 : 0;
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

void PutFrame(int fd, uintptr_t pc) {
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
        Put(fd, "%016lX  %s", static_cast<unsigned long>(pc), readable.text);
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
        Put(fd, "%016lX  %s+%lX\r\n", static_cast<unsigned long>(pc), readable.text,
            static_cast<unsigned long>(pc - symbol.start));
        return;
    }
    SegmentSearch search{pc, 0, 0, nullptr};
    dl_iterate_phdr(FindSegment, &search);
    Put(fd, "%016lX  %04X:%016lX %s\r\n", static_cast<unsigned long>(pc), search.segment,
        static_cast<unsigned long>(search.offset), search.path && *search.path ? search.path : "/proc/self/exe");
}

// From the faulting instruction outwards: the handler's own frames and the
// signal's are left out when the fault address is among the frames.
void PutCallStack(int fd, uintptr_t faultPc) {
    Frames frames;
    if (g_symbols != nullptr) backtrace_simple(g_symbols, 0, AddFrame, IgnoreError, &frames);
    int first = 0;
    for (int i = 0; i < frames.count; ++i)
        if (frames.pc[i] == faultPc) {
            first = i;
            break;
        }
    Put(fd, "\r\nCall stack:\r\n");
    Put(fd, "Address           Function            SourceFile\r\n");
    for (int i = first; i < frames.count; ++i) PutFrame(fd, frames.pc[i]);
}

void WriteReport(int signo, const siginfo_t* info, const ucontext_t* uc) {
    int fd = open(g_reportPath, O_WRONLY | O_CREAT | O_APPEND | O_SYNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    char when[128];
    TimeText(when, sizeof when);
    CodeName cn = Lookup(signo, info ? info->si_code : 0);
    const char* name = cn.name ? cn.name : strsignal(signo);
    Put(fd, "//=====================================================\r\n");
    Put(fd, "//RPTFile 异常产生时间=%s\r\n\r\n", when);
    Put(fd, "Exception code: %08X %s\r\n", cn.code, name ? name : "");
    if (info != nullptr && (signo == SIGSEGV || signo == SIGBUS))
        Put(fd, "Bad memory address: %016lX\r\n", reinterpret_cast<unsigned long>(info->si_addr));
    const uintptr_t faultPc = uc != nullptr ? static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]) : 0;
    if (uc != nullptr) {
        PutFaultAddress(fd, faultPc);
        PutRegisters(fd, uc);
    }
    PutCallStack(fd, faultPc);
    Put(fd, "\r\n");
    close(fd);
}

int IndexOf(int signo) {
    for (int i = 0; i < kSignalCount; ++i)
        if (kSignals[i] == signo) return i;
    return -1;
}

void OnFatalSignal(int signo, siginfo_t* info, void* context) {
    WriteReport(signo, info, static_cast<const ucontext_t*>(context));
    // Hand the signal on: the earlier action, or the default one (core dump).
    int i = IndexOf(signo);
    if (i >= 0)
        sigaction(signo, &g_previous[i], nullptr);
    else
        signal(signo, SIG_DFL);
    raise(signo);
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
