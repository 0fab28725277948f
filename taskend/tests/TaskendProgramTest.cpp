// Runs the built Taskend against copies of a sleeping program. Tests run in
// parallel, so every test but one gives its copies a name of its own.
#include "testsupport/TempFolder.h"

#include <filesystem>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

extern char** environ;

namespace Taskend {
namespace {

namespace fs = std::filesystem;

constexpr int kRunDeadlineMs = 20000;

struct RunResult {
    int status = -1;
    std::string output;
};

class TaskendProgramTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(temp_.Path().empty()) << "no temporary folder"; }

    void TearDown() override {
        for (pid_t pid : running_) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    static std::string Unique(const std::string& base) { return base + "_" + std::to_string(getpid()); }

    fs::path Install(const fs::path& program, const std::string& folder, const std::string& fileName) {
        fs::create_directories(fs::path(temp_.Path()) / folder);
        const fs::path target = fs::path(temp_.Path()) / folder / fileName;
        fs::copy_file(program, target);
        return target;
    }

    pid_t Start(const fs::path& program) {
        const std::string path = program.string();
        char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
        pid_t pid = 0;
        const int rc = posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ);
        EXPECT_EQ(rc, 0) << "posix_spawn " << path;
        if (rc != 0) return -1;
        running_.push_back(pid);
        // posix_spawn returns once the program runs, so its link is in place.
        std::error_code ec;
        EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec), program);
        return pid;
    }

    // Runs `program` with `args`, waits for it with a deadline and collects
    // what it wrote on standard output and error.
    RunResult Run(const fs::path& program, const std::vector<std::string>& args) {
        RunResult result;
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "pipe2 failed";
            return result;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        std::vector<std::string> words{program.string()};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        const int rc = posix_spawn(&pid, words[0].c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (rc != 0) {
            close(fds[0]);
            ADD_FAILURE() << "posix_spawn " << words[0];
            return result;
        }
        if (!WaitForExit(pid, &result.status))
            ADD_FAILURE() << words[0] << " did not end within " << kRunDeadlineMs << " ms";
        char buffer[256];
        ssize_t n = 0;
        while ((n = read(fds[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, static_cast<size_t>(n));
        close(fds[0]);
        return result;
    }

    RunResult RunTaskend(const std::vector<std::string>& args) { return Run(TASKEND_PROGRAM, args); }

    // Ends a started process with SIGTERM and returns the signal that ended
    // it. A process that was already sent SIGKILL dies by SIGKILL: the
    // kernel drops any later signal to a process that is exiting.
    int EndingSignal(pid_t pid) {
        kill(pid, SIGTERM);
        int status = 0;
        const pid_t waited = waitpid(pid, &status, 0);
        std::erase(running_, pid);
        if (waited != pid || !WIFSIGNALED(status)) return -1;
        return WTERMSIG(status);
    }

    static void ExpectQuietSuccess(const RunResult& run) {
        EXPECT_TRUE(WIFEXITED(run.status)) << "status " << run.status;
        EXPECT_EQ(WEXITSTATUS(run.status), 0);
        EXPECT_EQ(run.output, "");
    }

    Marlune::Test::TempFolder temp_{"taskend_test"};

private:
    static bool WaitForExit(pid_t pid, int* status) {
        // The C library's own declaration of pidfd_open lacks C linkage here.
        const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
        bool ended = true;
        if (pidfd >= 0) {
            pollfd p{pidfd, POLLIN, 0};
            ended = poll(&p, 1, kRunDeadlineMs) == 1;
            close(pidfd);
        }
        if (!ended) kill(pid, SIGKILL);
        waitpid(pid, status, 0);
        return ended;
    }

    std::vector<pid_t> running_;
};

TEST_F(TaskendProgramTest, BareNameInOtherCaseEndsEveryCopyAndNothingElse) {
    const fs::path a = Install(TASKEND_SLEEPER, "dirA", "MarluneT");
    const fs::path b = Install(TASKEND_SLEEPER, "dirB", "MarluneT");
    const fs::path other = Install(TASKEND_SLEEPER, "dirA", "other");
    const pid_t a1 = Start(a), a2 = Start(a), b1 = Start(b), o1 = Start(other);

    ExpectQuietSuccess(RunTaskend({"MARLUNET"}));

    EXPECT_EQ(EndingSignal(a1), SIGKILL);
    EXPECT_EQ(EndingSignal(a2), SIGKILL);
    EXPECT_EQ(EndingSignal(b1), SIGKILL);
    EXPECT_EQ(EndingSignal(o1), SIGTERM);
}

TEST_F(TaskendProgramTest, FullPathEndsOnlyCopiesStartedFromThatFolder) {
    const std::string name = Unique("TaskendPath");
    const fs::path a = Install(TASKEND_SLEEPER, "dirA", name);
    const fs::path b = Install(TASKEND_SLEEPER, "dirB", name);
    const pid_t a1 = Start(a), a2 = Start(a), b1 = Start(b);

    ExpectQuietSuccess(RunTaskend({a.string()}));

    EXPECT_EQ(EndingSignal(a1), SIGKILL);
    EXPECT_EQ(EndingSignal(a2), SIGKILL);
    EXPECT_EQ(EndingSignal(b1), SIGTERM);
}

TEST_F(TaskendProgramTest, ArgumentsDecideWhetherTheCopyEnds) {
    // "ä" folds to nothing: only a to z are matched without regard to case.
    const std::string name = Unique("Märlune");
    const std::string asciiUpper = Unique("MäRLUNE");
    const std::string nonAsciiUpper = Unique("MÄrlune");
    const fs::path program = Install(TASKEND_SLEEPER, "dirA", name);
    const struct {
        std::vector<std::string> args;
        int endingSignal;
    } cases[] = {
        {{}, SIGTERM},
        {{""}, SIGTERM},
        {{Unique("NoSuchProgram")}, SIGTERM},
        {{nonAsciiUpper}, SIGTERM},
        {{(fs::path(temp_.Path()) / "dirA" / nonAsciiUpper).string()}, SIGTERM},
        {{asciiUpper}, SIGKILL},
        {{asciiUpper, Unique("Ignored")}, SIGKILL},
    };
    for (const auto& c : cases) {
        const std::string label = c.args.empty() ? "(no argument)" : "\"" + c.args[0] + "\"";
        SCOPED_TRACE(label);
        const pid_t pid = Start(program);
        ExpectQuietSuccess(RunTaskend(c.args));
        EXPECT_EQ(EndingSignal(pid), c.endingSignal);
    }
}

TEST_F(TaskendProgramTest, NeverEndsItself) {
    const std::string name = Unique("TaskendSelf");
    const fs::path tool = Install(TASKEND_PROGRAM, "dirA", name);
    const pid_t sleeper = Start(Install(TASKEND_SLEEPER, "dirB", name));

    ExpectQuietSuccess(Run(tool, {name}));

    EXPECT_EQ(EndingSignal(sleeper), SIGKILL);
}

}  // namespace
}  // namespace Taskend
