#pragma once
// Starts the real MarluneService for a test: a fresh temporary home folder
// (also its working folder), MarluneServiceConfig.ini with a free port on
// 127.0.0.1 (and whatever the test sets), standard output and error into
// <home>/out.log. Stops it with
// SIGTERM and removes the home folder at the end; when the test program is
// killed first, the kernel kills the program with it (start it from the test
// thread: see Marlune::Test::EndWithParent).
//
//   CServiceProcess service;
//   service.SetSetting("AccessCheck", "0");       // optional
//   ASSERT_TRUE(service.Start());
//   ASSERT_EQ(service.Login("admin", "809317"), "1");  // opens a session
//   Zorvik::CPack request;
//   request.SetFunNo("TBranch.Retrieve");
//   request.AddFieldValue("BranchID", 1, "-1");
//   Zorvik::CPack answer;
//   ASSERT_TRUE(service.Exchange(request, answer));
//   EXPECT_EQ(answer.GetErrNo(), "1");

#include "testsupport/TempFolder.h"
#include "zorvik/base/Pack.h"

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

class CServiceProcess {
public:
    CServiceProcess();
    // Stops a running program (SIGKILL when SIGTERM does not end it) and
    // removes the home folder.
    ~CServiceProcess();

    CServiceProcess(const CServiceProcess&) = delete;
    CServiceProcess& operator=(const CServiceProcess&) = delete;

    // A BaseInfo key for the next start.
    void SetSetting(const std::string& key, const std::string& value);
    // The folder the program starts in (its home folder unless set). With
    // `removed`, the folder is removed once the program stands in it, as when
    // an operator deletes the folder under a running service.
    void SetWorkingFolder(const std::string& folder, bool removed = false);
    // Writes the settings file (with the port) without starting.
    void WriteSettings();
    // Starts with a free port and waits until it accepts connections; false
    // when it ended first or did not listen within waitMs.
    bool Start(int waitMs = 20000);
    // Starts the program with args and waits for it to end; its exit status
    // (-1 when it did not end within waitMs, then it is killed).
    int RunToExit(const std::vector<std::string>& args, int waitMs = 20000);
    // Spawns the program without waiting (another instance, a crash).
    pid_t Spawn(const std::vector<std::string>& args = {}, const std::map<std::string, std::string>& env = {});
    // Waits for pid to end; its exit status, 128 + signal when a signal
    // ended it, -1 when it did not end within waitMs.
    static int WaitExit(pid_t pid, int waitMs);
    // SIGTERM, then the exit status (-1 when it did not end within waitMs).
    int Stop(int waitMs = 5000);

    // Sends request as one frame on the test's connection (made on first
    // use) and reads the answer; false on a connection failure or time-out.
    bool Exchange(Zorvik::CPack& request, Zorvik::CPack& answer, int64_t frameNumber = 1,
                  int64_t* answerNumber = nullptr);
    // TUser.Login from this test's address; the answer's ErrNo.
    std::string Login(const std::string& code, const std::string& password);
    void Disconnect();

    // The program's output so far; WaitForOutput waits until text shows.
    std::string Output() const;
    bool WaitForOutput(const std::string& text, int waitMs);
    // Every log file under <home>/log joined; with a name, only the files
    // of that log name (<day>/<name>.log).
    std::string LogText(const std::string& name = "") const;
    // Waits until LogText(name) holds text; false when it did not in waitMs.
    bool WaitForLog(const std::string& text, const std::string& name = "", int waitMs = 10000) const;

    const std::string& Home() const { return home_; }
    int Port() const { return port_; }
    pid_t Pid() const { return pid_; }
    static std::string ProgramPath();
    static int FreePort();

private:
    bool Listening() const;

    // Removed after the destructor has stopped the program.
    Marlune::Test::TempFolder folder_{"marlune-svc"};
    std::string home_ = folder_.Path();
    std::map<std::string, std::string> settings_;
    std::string workingFolder_;
    bool removeWorkingFolder_ = false;
    int port_ = 0;
    pid_t pid_ = -1;
    int fd_ = -1;
};
