#include "testsupport/TempFolder.h"

#include "testsupport/Files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Marlune::Test::TempFolder;

const std::string kKeptSays = "kept the test folder ";
const std::string kProbeSays = "the failing test's folder ";

TEST(TempFolder, EachIsNewAndGoesWithEverythingInIt) {
    std::string first, second;
    {
        TempFolder a("marlune-tf"), b("marlune-tf");
        first = a.Path();
        second = b.Path();
        EXPECT_NE(first, second);
        EXPECT_TRUE(fs::is_directory(first));
        EXPECT_EQ(fs::path(first).filename().string().rfind("marlune-tf-", 0), 0u) << first;
        EXPECT_EQ(a.File("x/y.txt"), first + "/x/y.txt");
        fs::create_directories(first + "/x");
        std::ofstream(a.File("x/y.txt")) << "text";
    }
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));
}

TEST(TempFolder, AKeptFolderStaysAndSaysWhere) {
    std::string path;
    testing::internal::CaptureStderr();
    {
        TempFolder folder("marlune-tf");
        path = folder.Path();
        folder.Keep();
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_NE(said.find(kKeptSays + path), std::string::npos) << said;
    fs::remove_all(path);
}

// Run by the next test in a child program: fails while its folder exists.
TEST(TempFolder, DISABLED_FailingTestWithAFolder) {
    TempFolder folder("marlune-tf");
    std::fprintf(stderr, "%s%s\n", kProbeSays.c_str(), folder.Path().c_str());
    ADD_FAILURE() << "failing on purpose";
}

// The rest of the line of text that starts with what; empty when none does.
std::string LineAfter(const std::string& text, const std::string& what) {
    const size_t at = text.find(what);
    if (at == std::string::npos) return "";
    const size_t from = at + what.size();
    return text.substr(from, text.find('\n', from) - from);
}

// The child's stderr.
std::string RunFailingTest(const std::string& keepValue, const std::string& stderrFile) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::string(*e).rfind("MARLUNE_KEEP_TEST_DIRS=", 0) != 0) env.push_back(*e);
    if (!keepValue.empty()) env.push_back("MARLUNE_KEEP_TEST_DIRS=" + keepValue);
    std::vector<std::string> args = {"/proc/self/exe", "--gtest_filter=TempFolder.DISABLED_FailingTestWithAFolder",
                                     "--gtest_also_run_disabled_tests"};
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(rc, 0) << "posix_spawn /proc/self/exe";
    if (rc != 0) return "";
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "the child test should fail";

    return Marlune::Test::ReadFile(stderrFile);
}

TEST(TempFolder, AFailedTestKeepsItsFoldersOnlyWhenAsked) {
    const struct {
        const char* keep;
        bool kept;
    } cases[] = {{"", false}, {"0", false}, {"1", true}, {"yes", true}};
    TempFolder logs("marlune-tf-logs");
    for (const auto& c : cases) {
        const std::string said = RunFailingTest(c.keep, logs.File("stderr.txt"));
        const std::string folder = LineAfter(said, kProbeSays);
        ASSERT_FALSE(folder.empty()) << said;
        EXPECT_EQ(fs::is_directory(folder), c.kept) << "MARLUNE_KEEP_TEST_DIRS=" << c.keep << "\n" << said;
        EXPECT_EQ(LineAfter(said, kKeptSays), c.kept ? folder : "") << said;
        fs::remove_all(folder);
    }
}

}  // namespace
