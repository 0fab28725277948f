/*
 * Runs the real control library in a temporary home folder and talks to it through its C exports,
 * as a client would. Reports come back on a callback, which puts them in one queue for the whole
 * process; WaitForReport takes them out again. A test constructs the harness, calls Init, and only
 * then uses Call and WaitForReport. XServer is independent of this: it starts an Xvfb child and
 * points DISPLAY at it.
 */
#include "plugins/sim/tests/SimHarness.h"

#include "platform/TextCodec.h"
#include "testsupport/Children.h"

#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

namespace SimTest {
namespace {

using QORN_Init_t = uint32_t (*)(const char*, int32_t);
using QORN_DeInit_t = uint32_t (*)();
using QORN_SetMessageCallBack_t = uint32_t (*)(intptr_t);
using QORN_CallFuction_t = int32_t (*)(const char*, const char*, const char*);

struct Reports {
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<std::string> texts;  // UTF-8
};

// The callback receives nothing but the text, so it has no way to find a harness object; the queue
// is therefore static and shared by successive harnesses.
Reports& Collected() {
    static Reports reports;
    return reports;
}

void Collect(const char* body) {
    Reports& r = Collected();
    {
        std::lock_guard lock(r.lock);
        // Reports arrive in GB encoding and are kept as UTF-8, so tests can compare with plain
        // literals. A null body is kept as an empty report.
        r.texts.push_back(Platform::GbToUtf8(body ? body : ""));
    }
    r.arrived.notify_all();
}

template <class T>
T Symbol(void* library, const char* name) {
    return reinterpret_cast<T>(dlsym(library, name));
}

}  // namespace

std::string Body(const std::vector<std::pair<std::string, std::string>>& fields) {
    Zorvik::CPack pack;
    for (const auto& [name, value] : fields) pack.AddFieldValue(name, 1, value);
    std::string text;
    pack.GetText(text);
    return text;  // the control takes UTF-8 and hands the plug-in GB2312
}

SimHarness::SimHarness(const std::string& settings) {
    home_.CopyIn(SIM_PLUGIN, "Plug-Ins/Sim/Kovi_Sim.so");
    home_.Write("Plug-Ins/Sim/Sim.ini", settings);
    setenv("KOVI_SIM_LOG", (home_.Path() + "/sim.log").c_str(), 1);
    {
        // Reports left over from an earlier test in the same process would otherwise satisfy this
        // one's waits.
        std::lock_guard lock(Collected().lock);
        Collected().texts.clear();
    }
    library_ = dlopen(PELLIX_LIBRARY, RTLD_NOW | RTLD_LOCAL);
}

SimHarness::~SimHarness() {
    if (library_) {
        // The control is shut down before its code is unloaded, and only if Init succeeded.
        if (initialised_) Symbol<QORN_DeInit_t>(library_, "QORN_DeInit")();
        dlclose(library_);
    }
    unsetenv("KOVI_SIM_LOG");
}

bool SimHarness::Init(int mode) {
    if (!library_) return false;
    initialised_ = Symbol<QORN_Init_t>(library_, "QORN_Init")(home_.Path().c_str(), mode) == 1;
    Symbol<QORN_SetMessageCallBack_t>(library_, "QORN_SetMessageCallBack")(reinterpret_cast<intptr_t>(&Collect));
    return initialised_;
}

int32_t SimHarness::Call(const std::string& command, const std::string& body) {
    return Symbol<QORN_CallFuction_t>(library_, "QORN_CallFuction")("SIM", command.c_str(), body.c_str());
}

// Looks at queued reports first, then at new ones as they arrive; seen keeps it from parsing the
// same text twice. A match removes itself and everything queued before it, so tests must wait for
// reports in the order they come. On a timeout the queue is left as it was, but report may hold
// the last one looked at.
bool SimHarness::WaitForReport(const std::string& funNo, Zorvik::CPack& report,
                               const std::function<bool(Zorvik::CPack&)>& accept, std::chrono::milliseconds limit) {
    Reports& r = Collected();
    std::unique_lock lock(r.lock);
    size_t seen = 0;
    auto found = [&] {
        for (; seen < r.texts.size(); ++seen) {
            report.LoadFromText(r.texts[seen]);
            if (report.GetFunNo() == funNo && (!accept || accept(report))) {
                // Consumed: a later wait for the same name looks at later reports only.
                r.texts.erase(r.texts.begin(), r.texts.begin() + static_cast<long>(seen) + 1);
                return true;
            }
        }
        return false;
    };
    return r.arrived.wait_for(lock, limit, found);
}

std::vector<std::string> SimHarness::JournalLines() const {
    std::ifstream in(home_.Path() + "/sim.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// With -displayfd, Xvfb picks a free display and writes its number and a newline to the pipe once
// it is ready, so reading the number also waits for the start.
XServer::XServer() {
    if (const char* display = std::getenv("DISPLAY")) {
        previous_ = display;
        hadPrevious_ = true;
    }
    int fds[2];
    if (pipe(fds) != 0) return;
    const pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        Marlune::Test::EndWithParent(parent);
        close(fds[0]);
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent must drop its write end, or the read below would not see end of file when Xvfb
    // cannot be started and the child exits.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return;
    }
    pid_ = pid;
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    // No number means that the server did not come up; the child is reaped and Running() stays
    // false, so a test can skip itself.
    if (number.empty()) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
}

XServer::~XServer() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    if (hadPrevious_)
        setenv("DISPLAY", previous_.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

}  // namespace SimTest
