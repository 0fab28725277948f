// The real MarluneService program, started in a fresh home folder.

#include "service/tests/ServiceProcess.h"
#include "testsupport/Wait.h"
#include "zorvik/db/DBLinkerSqlite.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

Zorvik::CPack Ask(CServiceProcess& service, const std::string& funNo, int64_t frame = 1, int64_t* echoed = nullptr) {
    Zorvik::CPack request;
    request.SetFunNo(funNo);
    Zorvik::CPack answer;
    EXPECT_TRUE(service.Exchange(request, answer, frame, echoed)) << funNo;
    return answer;
}

TEST(ServiceProgram, StartsCreatesItsDatabaseAndAnswers) {
    CServiceProcess service;
    service.SetSetting("LivenessInterval", "300");
    ASSERT_TRUE(service.Start()) << service.Output();
    EXPECT_NE(service.Output().find("ConnectAll Successful."), std::string::npos);
    EXPECT_TRUE(Exists(service.Home() + "/db/tavomarlune.db"));

    int64_t echoed = 0;
    Zorvik::CPack empty = Ask(service, "", 4711, &echoed);
    EXPECT_EQ(echoed, 4711);
    EXPECT_EQ(empty.GetErrNo(), "11");
    EXPECT_EQ(empty.GetErrMsg(), "远程对象为空");

    Zorvik::CPack unknown = Ask(service, "TUser.login", 12, &echoed);
    EXPECT_EQ(echoed, 12);
    EXPECT_EQ(unknown.GetFunNo(), "TUser.login");
    EXPECT_EQ(unknown.GetErrNo(), "13");
    EXPECT_EQ(unknown.GetErrMsg(), "远程对象不存在!");

    EXPECT_TRUE(service.WaitForOutput("CActorPool is Living! --- CActor Num = 3", 5000));
    EXPECT_TRUE(service.LogText().find("CActorPool is Living!") != std::string::npos ||
                service.WaitForOutput("CActorPool is Living! --- CActor Num = 3 \n", 5000));
    EXPECT_EQ(service.Stop(), 0);
}

// A compaction killed on the way leaves its copy behind: the next start
// removes it before anything else.
TEST(ServiceProgram, StartRemovesTheCopiesOfAKilledCompaction) {
    CServiceProcess service;
    ASSERT_TRUE(service.Start()) << service.Output();
    EXPECT_EQ(service.Stop(), 0);
    const std::string copy = service.Home() + "/db/{5D3C2B1A-0000-4000-8000-00000000ABCD}.db";
    for (const char* suffix : {"", "-wal", "-journal"}) std::ofstream(copy + suffix) << "cut short";
    ASSERT_TRUE(service.Start()) << service.Output();
    for (const char* suffix : {"", "-wal", "-journal"}) EXPECT_FALSE(Exists(copy + suffix)) << suffix;
    EXPECT_TRUE(Exists(service.Home() + "/db/tavomarlune.db"));
    EXPECT_EQ(service.Stop(), 0);
}

// A second start over the same home folder changes nothing.
TEST(ServiceProgram, SecondStartFails) {
    CServiceProcess service;
    ASSERT_TRUE(service.Start()) << service.Output();
    std::string before = service.Output();
    pid_t second = service.Spawn({"-i"});
    int rc = CServiceProcess::WaitExit(second, 10000);
    EXPECT_NE(rc, 0);
    EXPECT_NE(rc, -1);
    EXPECT_EQ(service.Output().find("ConnectAll", before.size()), std::string::npos);
    EXPECT_EQ(Ask(service, "TUser.login").GetErrNo(), "13");
}

// A start on a port another program holds says so, stays up and serves as
// soon as the port is free, without a restart.
TEST(ServiceProgram, TakenPortIsTriedAgainUntilItFrees) {
    auto holder = std::make_unique<CServiceProcess>();
    ASSERT_TRUE(holder->Start()) << holder->Output();
    const std::string port = std::to_string(holder->Port());

    CServiceProcess service;
    service.SetSetting("Port", port);
    service.SetSetting("ListenRetryMs", "100");
    service.WriteSettings();
    const pid_t pid = service.Spawn();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(service.WaitForOutput("cannot listen on port " + port, 20000)) << service.Output();
    EXPECT_TRUE(Marlune::Test::WaitUntil(
        [&] {
            const std::string log = service.LogText("CNetTCPServer_Error");
            return log.find("SVR Set Port: " + port + " Error!") != log.rfind("SVR Set Port: " + port + " Error!");
        },
        std::chrono::seconds(10)))
        << "tried once only: " << service.LogText();
    EXPECT_EQ(CServiceProcess::WaitExit(pid, 0), -1) << "the service ended";

    EXPECT_EQ(holder->Stop(), 0);
    holder.reset();
    EXPECT_TRUE(service.WaitForOutput("listening on port " + port, 10000)) << service.Output();
    EXPECT_EQ(Ask(service, "TUser.login").GetErrNo(), "13");
    kill(pid, SIGTERM);
    EXPECT_EQ(CServiceProcess::WaitExit(pid, 5000), 0);
}

// An older database is upgraded at start from the file shipped beside the
// program, also with the home folder elsewhere; a copy in the home folder
// takes its place. The log names the file applied.
TEST(ServiceProgram, OlderDatabaseIsUpgradedFromTheShippedOrTheHomeFile) {
    struct Case {
        const char* homeCopy;  // UpdateDB.sql written into the home folder; null: none
        const char* table;     // a table the applied file creates
    } cases[] = {
        {nullptr, "log_device"},
        {"[UpdateRecordNUM]\nRecordNUM=1\n[Record1]\nDBVersion=20261217\nSQLNUM=1\n"
         "SQL1=CREATE TABLE HomeRecords (ID TEXT)\n",
         "HomeRecords"},
    };
    for (const Case& c : cases) {
        CServiceProcess service;
        ASSERT_TRUE(service.Start()) << service.Output();
        ASSERT_EQ(service.Stop(), 0);
        const std::string database = service.Home() + "/db/tavomarlune.db";
        {
            Zorvik::CDBLinkerSqlite old;
            old.SetConnection("", database, "", "");
            ASSERT_TRUE(old.Open());
            // As the schema stood before the shipped records.
            ASSERT_TRUE(old.Execute("DROP TABLE log_device", {}));
            ASSERT_TRUE(old.Execute("ALTER TABLE RemoteHost DROP COLUMN AlarmChannelCount", {}));
            ASSERT_TRUE(old.Execute("UPDATE DBVersion SET DatabaseVersion = '20100101'", {}));
        }
        std::string applied = CServiceProcess::ProgramPath();
        applied = applied.substr(0, applied.rfind('/') + 1) + "UpdateDB.sql";
        if (c.homeCopy != nullptr) {
            applied = service.Home() + "/UpdateDB.sql";
            std::ofstream(applied) << c.homeCopy;
        }
        ASSERT_TRUE(service.Start()) << service.Output();
        ASSERT_EQ(service.Stop(), 0);

        Zorvik::CDBLinkerSqlite upgraded;
        upgraded.SetConnection("", database, "", "");
        ASSERT_TRUE(upgraded.Open());
        Zorvik::CDBRows rows;
        ASSERT_TRUE(upgraded.Select("SELECT name FROM sqlite_master WHERE name = ?", {c.table}, rows));
        EXPECT_EQ(rows.rows.size(), 1u) << c.table;
        ASSERT_TRUE(upgraded.Select("SELECT DatabaseVersion FROM DBVersion", {}, rows));
        EXPECT_EQ(rows.Value(0, "DatabaseVersion"), "20261217");
        EXPECT_NE(service.LogText("CInitDatabase").find("applied " + applied + " to version 20100101, now 20261217"),
                  std::string::npos)
            << service.LogText();
    }
}

TEST(ServiceProgram, SigtermEndsWithStatusZero) {
    CServiceProcess service;
    ASSERT_TRUE(service.Start()) << service.Output();
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(service.Stop(5000), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

// Whether pid is a process that has not ended (a zombie has ended).
bool Running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t end = text.rfind(')');
    return end != std::string::npos && end + 2 < text.size() && text[end + 2] != 'Z' && text[end + 2] != 'X';
}

// A test program killed mid-run (a time-out of ctest) cannot stop the
// service it started: the service ends with it all the same.
TEST(ServiceProgram, EndsWhenTheTestProgramThatStartedItIsKilled) {
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t testProgram = fork();
    ASSERT_GE(testProgram, 0);
    if (testProgram == 0) {
        // Stands in for a test program: starts the service, says its pid and
        // home, and waits to be killed.
        close(report[0]);
        CServiceProcess service;
        const std::string line = (service.Start() ? std::to_string(service.Pid()) : "0") + " " + service.Home() + "\n";
        if (write(report[1], line.data(), line.size()) < 0) _exit(1);
        for (;;) pause();
    }
    close(report[1]);
    std::string line;
    char c = 0;
    while (read(report[0], &c, 1) == 1 && c != '\n') line += c;
    close(report[0]);
    kill(testProgram, SIGKILL);
    waitpid(testProgram, nullptr, 0);

    pid_t pid = 0;
    std::string home;
    std::istringstream(line) >> pid >> home;
    ASSERT_GT(pid, 0) << "the stand-in test program could not start the service: " << line;
    EXPECT_TRUE(Marlune::Test::WaitUntil([&] { return !Running(pid); }, std::chrono::seconds(10)))
        << "MarluneService " << pid << " outlived the test program that started it";
    if (Running(pid)) kill(pid, SIGKILL);
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
}

TEST(ServiceProgram, CrashAppendsReportBlock) {
    CServiceProcess service;
    service.WriteSettings();
    // The text report alone: the debugger's part has tests of its own.
    pid_t pid = service.Spawn({}, {{"MARLUNE_TEST_CRASH", "segv"}, {"MARLUNE_CRASH_DEBUGGER", "/nonexistent/gdb"}});
    int rc = CServiceProcess::WaitExit(pid, 20000);
    EXPECT_EQ(rc, 128 + SIGSEGV) << service.Output();
    std::ifstream report(service.Home() + "/MarluneService.RPT");
    std::string text((std::istreambuf_iterator<char>(report)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("//====================================================="), std::string::npos);
    EXPECT_NE(text.find("ACCESS_VIOLATION"), std::string::npos) << text;
    // The program's own frames by function, source file and line (the name
    // is qualified where the function was not inlined, as in a Debug build).
    EXPECT_NE(text.find("CrashWhenTestAsks"), std::string::npos) << text;
    EXPECT_NE(text.find("service/main.cpp line "), std::string::npos) << text;
}

TEST(ServiceProgram, InstallAndUninstallTheUnitFile) {
    CServiceProcess service;
    std::string units = service.Home() + "/units";
    ASSERT_EQ(mkdir(units.c_str(), 0700), 0);
    service.SetSetting("RunMode", "0");
    service.SetSetting("UnitFolder", units);
    service.SetSetting("UnitUser", "marlune");
    ASSERT_EQ(service.RunToExit({"-i"}), 0) << service.Output();
    std::ifstream unit(units + "/MarluneService.service");
    std::string text((std::istreambuf_iterator<char>(unit)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("ExecStart=\"" + CServiceProcess::ProgramPath()), std::string::npos) << text;
    EXPECT_NE(text.find("WorkingDirectory=\"" + service.Home() + "/\""), std::string::npos) << text;
    EXPECT_NE(text.find("Restart=on-failure"), std::string::npos);
    EXPECT_NE(text.find("User=marlune"), std::string::npos);

    ASSERT_EQ(service.RunToExit({"/u"}), 0) << service.Output();
    EXPECT_FALSE(Exists(units + "/MarluneService.service"));
}

TEST(ServiceProgram, ServiceModeOutsideSystemdEndsWithZero) {
    CServiceProcess service;
    service.SetSetting("RunMode", "0");
    EXPECT_EQ(service.RunToExit({}), 0);
    EXPECT_NE(service.Output().find("Register Service Main Function Error!"), std::string::npos);
    EXPECT_FALSE(Exists(service.Home() + "/db/tavomarlune.db"));
}

TEST(ServiceProgram, UnopenableDatabaseRetriesUntilStopped) {
    CServiceProcess service;
    service.SetSetting("DataBaseName", "");
    service.WriteSettings();
    pid_t pid = service.Spawn();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(service.WaitForOutput("ConnectAll failed.\n_DBName =" + service.Home() + "/db/", 10000))
        << service.Output();
    kill(pid, SIGTERM);
    EXPECT_EQ(CServiceProcess::WaitExit(pid, 5000), 0);
}

// A user-class request from an address without a session is refused; the
// check can be turned off for old peers. Loopback counts as a server address.
TEST(ServiceProgram, AccessCheckRefusesRequestsWithoutSession) {
    struct Case {
        const char* accessCheck;
        const char* funNo;
        const char* expected;
    } cases[] = {
        {"1", "TBranch.Retrieve", "51"},      {"1", "TSystem.InitializeData", "51"},
        {"1", "TFile.AddRecord", "23"},   // server class: loopback is let through to the handler
        {"0", "TBranch.Retrieve", "23"},  // reaches its handler: no record
        {"0", "TSystem.InitializeData", "1"},
    };
    for (const char* check : {"1", "0"}) {
        CServiceProcess service;
        service.SetSetting("AccessCheck", check);
        ASSERT_TRUE(service.Start()) << service.Output();
        for (const Case& c : cases) {
            if (std::string(c.accessCheck) != check) continue;
            Zorvik::CPack answer = Ask(service, c.funNo);
            EXPECT_EQ(answer.GetErrNo(), c.expected) << c.funNo << " AccessCheck=" << check;
            if (std::string(c.expected) == "51") {
                EXPECT_EQ(answer.GetErrMsg(), "没有权限!");
            }
        }
    }
}

}  // namespace
