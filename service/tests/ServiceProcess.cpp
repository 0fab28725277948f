/*
 * Runs the real service program as a child process for a test and talks to it over a loopback
 * connection. The settings are written to a file in the home folder first, then fork and exec
 * start the program with its output appended to a log there, and the start polls until that very
 * process listens. One process id, one port and one socket are shared by the calls, so starting,
 * exchanging and stopping act on the same instance. Programs launched by a bare spawn or a run to
 * exit are not recorded there, and their caller must wait for them.
 */
#include "service/tests/ServiceProcess.h"

#include "testsupport/Children.h"
#include "testsupport/Files.h"
#include "testsupport/Ports.h"
#include "testsupport/Programs.h"
#include "testsupport/Wait.h"
#include "zorvik/base/Md5.h"
#include "zorvik/net/FrameIo.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

using Marlune::Test::ReadFile;

// POSIX leaves it to the program to declare this variable.
extern char** environ;

CServiceProcess::CServiceProcess() { settings_["Trace"] = "0"; }

// Stop() keeps pid_ when the program outlives the wait, which is what lets SIGKILL reach it here.
// The second wait reaps it, so no zombie stays and nothing still writes to the home folder when
// that is removed.
CServiceProcess::~CServiceProcess() {
    Disconnect();
    if (pid_ > 0 && Stop() < 0) {
        kill(pid_, SIGKILL);
        WaitExit(pid_, 5000);
    }
}

std::string CServiceProcess::ProgramPath() { return Marlune::Test::ProgramPath("MarluneService"); }

int CServiceProcess::FreePort() { return Marlune::Test::FreeLoopbackPort(); }

void CServiceProcess::SetSetting(const std::string& key, const std::string& value) { settings_[key] = value; }

void CServiceProcess::SetWorkingFolder(const std::string& folder, bool removed) {
    workingFolder_ = folder;
    removeWorkingFolder_ = removed;
}

// A port set by the test wins over a picked one, and port_ then follows the setting. A picked port
// is stored as a setting too, so a later start of the same object reuses it. The file is closed on
// return, before any spawn reads it.
void CServiceProcess::WriteSettings() {
    if (port_ == 0) port_ = FreePort();
    if (settings_.count("Port") == 0)
        settings_["Port"] = std::to_string(port_);
    else
        port_ = std::atoi(settings_["Port"].c_str());
    std::ofstream ini(home_ + "/MarluneServiceConfig.ini", std::ios::trunc);
    ini << "[BaseInfo]\r\n";
    for (const auto& [key, value] : settings_) ini << key << "=" << value << "\r\n";
}

// Everything the child needs is built before the fork. envp and argv point into the strings of
// envText and argText, so those vectors must not change once the pointers are taken.
pid_t CServiceProcess::Spawn(const std::vector<std::string>& args, const std::map<std::string, std::string>& env) {
    std::vector<std::string> envText;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        // Never look as if systemd had started the program.
        if (name == "MARLUNE_HOME" || name == "INVOCATION_ID" || env.count(name) != 0) continue;
        envText.push_back(entry);
    }
    envText.push_back("MARLUNE_HOME=" + home_);
    for (const auto& [name, value] : env) envText.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& entry : envText) envp.push_back(entry.data());
    envp.push_back(nullptr);

    std::string program = ProgramPath();
    if (access(program.c_str(), X_OK) != 0) {
        std::cerr << "CServiceProcess: access(" << program << "): " << std::strerror(errno) << "\n";
        return -1;
    }
    std::vector<std::string> argText{program};
    argText.insert(argText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argText) argv.push_back(arg.data());
    argv.push_back(nullptr);

    // fork and exec rather than posix_spawn: the child must ask to be ended
    // with this test program before it becomes the service.
    const std::string out = home_ + "/out.log";
    // In its home folder, as systemd runs it: crash dumps land there.
    const std::string folder = workingFolder_.empty() ? home_ : workingFolder_;
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // Comes first in the child, so that little time is left in which the parent could die
        // unnoticed.
        Marlune::Test::EndWithParent(parent);
        // O_APPEND keeps the output of earlier runs, which Start() relies on when it searches from
        // an offset. O_CLOEXEC closes this descriptor at exec, while the copies made by dup2 stay
        // open.
        const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (chdir(folder.c_str()) != 0) _exit(127);
        // rmdir removes only an empty folder; with anything in it the child ends with 127, the
        // status for every failed step before the program runs. _exit skips the exit handlers and
        // stream buffers inherited from the test program.
        if (removeWorkingFolder_ && rmdir(folder.c_str()) != 0) _exit(127);
        if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0 || dup2(fd, STDERR_FILENO) < 0) _exit(127);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    if (pid < 0) std::cerr << "CServiceProcess: fork: " << std::strerror(errno) << "\n";
    return pid;
}

// waitpid gives 0 while the child runs, so the poll goes on until it returns pid itself, and that
// call also reaps the child. A pid can therefore be waited for successfully only once. A program
// ended by SIGSEGV (11) gives 128 + 11 = 139.
int CServiceProcess::WaitExit(pid_t pid, int waitMs) {
    int status = 0;
    bool ended = Marlune::Test::WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; },
                                          std::chrono::milliseconds(waitMs));
    if (!ended) return -1;
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

bool CServiceProcess::Listening() const {
    const int fd = Marlune::Test::ConnectLoopback(port_);
    if (fd >= 0) close(fd);
    return fd >= 0;
}

bool CServiceProcess::Start(int waitMs) {
    // A port picked as free may be taken by another test's program before
    // this one binds it: this one then says it cannot listen (and waits for
    // the port), and whoever answers on the port is not this program. A port
    // this object picked is picked again.
    constexpr int kAttempts = 5;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // Must be read before WriteSettings(), which stores a picked port under the same key.
        const bool picked = settings_.count("Port") == 0;
        WriteSettings();
        // The log grows over several runs, so only text after this offset belongs to the new
        // attempt.
        const size_t before = Output().size();
        pid_ = Spawn();
        if (pid_ <= 0) return false;
        int status = 0;
        bool ended = false;
        bool portTaken = false;
        bool up = Marlune::Test::WaitUntil(
            [&] {
                ended = waitpid(pid_, &status, WNOHANG) == pid_;
                portTaken = Output().find("cannot listen on port", before) != std::string::npos;
                // A successful connection alone could come from another program on the port, so
                // the listening socket must also belong to pid_.
                return ended || portTaken || (Listening() && Marlune::Test::ProcessListensOn(pid_, port_));
            },
            std::chrono::milliseconds(waitMs));
        // On a time-out pid_ stays set, so Stop() or the destructor can still end the slow
        // program.
        if (!ended && !portTaken) {
            if (!up)
                std::cerr << "CServiceProcess: MarluneService did not listen on port " << port_ << " within " << waitMs
                          << " ms; its output:\n"
                          << Output();
            return up;
        }
        // A program that reported a taken port is still running and must be killed and reaped; one
        // that ended was already reaped by the poll.
        if (!ended) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
        if (!picked) {
            std::cerr << "CServiceProcess: MarluneService could not listen on port " << port_ << "; its output:\n"
                      << Output();
            return false;
        }
        // Forgetting both values makes the next WriteSettings() pick another port.
        settings_.erase("Port");
        port_ = 0;
    }
    return false;
}

// The process id stays local, so pid_ and an instance begun by Start() are left alone.
int CServiceProcess::RunToExit(const std::vector<std::string>& args, int waitMs) {
    WriteSettings();
    pid_t pid = Spawn(args);
    if (pid <= 0) return -1;
    int rc = WaitExit(pid, waitMs);
    if (rc == -1) {
        kill(pid, SIGKILL);
        WaitExit(pid, 5000);
    }
    return rc;
}

int CServiceProcess::Stop(int waitMs) {
    Disconnect();
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    int rc = WaitExit(pid_, waitMs);
    if (rc != -1) pid_ = -1;
    return rc;
}

void CServiceProcess::Disconnect() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

// Any failure closes the connection, so a late answer cannot be read as the reply to the next
// request, which connects anew. The request is changed too: its current record is ended here.
bool CServiceProcess::Exchange(Zorvik::CPack& request, Zorvik::CPack& answer, int64_t frameNumber,
                               int64_t* answerNumber) {
    if (fd_ < 0) {
        fd_ = Marlune::Test::ConnectLoopback(port_);
        if (fd_ < 0) return false;
    }
    request.EndRecord();
    std::string body;
    request.GetText(body);
    if (Zorvik::WriteFrame(fd_, frameNumber, body) != Zorvik::SendOutcome::Complete) {
        Disconnect();
        return false;
    }
    Zorvik::Frame frame;
    if (Zorvik::ReadFrame(fd_, frame) != Zorvik::ReadOutcome::Frame) {
        Disconnect();
        return false;
    }
    if (answerNumber != nullptr) *answerNumber = frame.Number;
    answer.LoadFromText(frame.Body);
    return true;
}

// The password travels as an upper-case MD5 digest. An empty result means that no answer came.
std::string CServiceProcess::Login(const std::string& code, const std::string& password) {
    std::string digest = Zorvik::MD5LowerHex(password);
    std::transform(digest.begin(), digest.end(), digest.begin(), [](unsigned char c) { return std::toupper(c); });
    Zorvik::CPack request;
    request.SetFunNo("TUser.Login");
    request.AddFieldValue("Code", 1, code);
    request.AddFieldValue("Pwd", 1, digest);
    request.AddFieldValue("IP", 1, "127.0.0.1");
    request.AddFieldValue("Mac", 1, "00-00-00-00-00-00");
    Zorvik::CPack answer;
    if (!Exchange(request, answer)) return "";
    return answer.GetErrNo();
}

std::string CServiceProcess::Output() const { return ReadFile(home_ + "/out.log"); }

// Searches the whole log, so text from an earlier run of this object also matches.
bool CServiceProcess::WaitForOutput(const std::string& text, int waitMs) {
    return Marlune::Test::WaitUntil([&] { return Output().find(text) != std::string::npos; },
                                    std::chrono::milliseconds(waitMs));
}

bool CServiceProcess::WaitForLog(const std::string& text, const std::string& name, int waitMs) const {
    return Marlune::Test::WaitUntil([&] { return LogText(name).find(text) != std::string::npos; },
                                    std::chrono::milliseconds(waitMs));
}

// A missing log folder gives an empty text, which lets WaitForLog() poll before the program has
// logged anything. Files are joined in directory order, which is unspecified, so text from
// different files has no reliable sequence.
std::string CServiceProcess::LogText(const std::string& name) const {
    std::string text;
    std::error_code ec;
    std::filesystem::path logs = home_ + "/log";
    if (!std::filesystem::exists(logs, ec)) return text;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(logs, ec))
        if (entry.is_regular_file() && (name.empty() || entry.path().filename() == name + ".log"))
            text += ReadFile(entry.path().string());
    return text;
}
