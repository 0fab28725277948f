// Speed of the whole service: the real MarluneService core (settings,
// database, actor pool, handler table, access check, TCP server) started in
// this process in a temporary home folder; N client connections on 127.0.0.1
// send a request that needs no database (an unknown request name, answered
// "13") one after the other, each waiting for its answer. Prints requests per
// second and p50/p99 latency, beside the floors of the same run: a bare server
// (one blocking thread per connection) and a minimal epoll server (one
// thread), both answering each frame with a fixed frame, with the service's
// share of the epoll server's figures; then one connection sending three
// requests in one write (pipelined) against one request at a time; also the
// threads the service started after the first second of each run, and its
// CPU while idle at the end.
//
//   ServiceBench [--seconds S] [--no-floor] [N ...]   (default: 1, 16 and 64 connections, 2 s)
//
// The soak mode runs the mixed load of SoakLoad.h for M minutes against the
// service with its default settings (trace on; send standard output
// elsewhere), or against a service already running on port P:
//
//   ServiceBench --soak M [--phase S] [--port P]
//
// The retrieve mode measures a big answer (RetrieveLoad.h):
//
//   ServiceBench --retrieve ROWS [--rounds K]
//
// With --hostile it measures 16 clients instead, first alone, then beside 60
// slow senders (a frame at one byte a second) and 20 non-readers (user
// lists asked for and never read), then beside 100 non-readers of big
// answers (each sends seven requests for a 2 MB branch list in one write,
// never reads, and does it again when closed), each at least 12 s; it
// prints the latencies and the process's memory before, at its peak and
// after the hostile peers have gone. With the non-readers of big answers
// the memory must stay below the bound it prints: what it was before, plus
// twice the answer budget (the unsent answers, and as much again for the
// allocator's slack), plus 8 MiB (the largest answer) for each request of a
// pipelining connection that may be made at once.

#include "service/PublicInfo.h"
#include "zorvik/base/Md5.h"
#include "zorvik/net/NetAnswerBudget.h"
#include "zorvik/net/NetWire.h"
#include "zorvik/base/Pack.h"
#include "zorvik/net/TCPClient.h"
#include "zorvik/base/Thread.h"
#include "BenchDriver.h"
#include "BurstNonReaders.h"
#include "EpollServer.h"
#include "HostilePeers.h"
#include "RetrieveLoad.h"
#include "SoakLoad.h"
#include "testsupport/TempFolder.h"

#include <sqlite3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

Zorvik::CPack Request() {
    Zorvik::CPack request;
    request.SetFunNo("TUser.login");
    request.AddFieldValue("Code", 1, "admin");
    return request;
}

// What the floor server answers.
Zorvik::CPack FloorAnswer() {
    Zorvik::CPack answer;
    answer.SetFunNo("TUser.login");
    answer.SetErrNo("13");
    answer.SetErrMsg("远程对象不存在!");
    return answer;
}

// The service's CPU while no client is connected, after a second to settle.
void PrintIdleCpu() {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double seconds = 5;
    double begin = Bench::CpuSeconds();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    std::printf("service idle: cpu=%.2f %% of a core\n", (Bench::CpuSeconds() - begin) * 100 / seconds);
}

// A list of every user: what the non-readers ask for (it needs a session).
Zorvik::CPack UserList() {
    Zorvik::CPack request;
    request.SetFunNo("TUser.Retrieve");
    request.AddFieldValue("Code", 1, "-1");
    return request;
}

// Opens the administrator's session for 127.0.0.1.
bool LogIn(int port) {
    auto client = Zorvik::CTCPClient::CreateWithSocket();
    if (!client->Connect("127.0.0.1", port)) return false;
    Zorvik::CPack login;
    login.SetFunNo("TUser.Login");
    login.AddFieldValue("Code", 1, "admin");
    login.AddFieldValue("Pwd", 1, Zorvik::MD5LowerHex("809317"));
    login.AddFieldValue("IP", 1, "127.0.0.1");
    login.AddFieldValue("Mac", 1, "bench");
    return client->Request(login) == 1 && login.GetErrNo() == "1";
}

// Branches whose list (TBranch.Retrieve) is about `kib` KiB long.
bool AddWideBranches(const std::string& database, int kib) {
    const std::string name(1000, 'n');
    return Bench::InsertRows(database, "INSERT INTO Branch (BranchID, BranchName, ParentID) VALUES (?, ?, '-1')", kib,
                             [&name](sqlite3_stmt* insert, int i) {
                                 const std::string id = "{wide-" + std::to_string(i) + "}";
                                 sqlite3_bind_text(insert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
                                 sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_STATIC);
                             });
}

// 100 non-readers of 2 MB answers beside the measured clients.
int RunBigNonReaders(int port, double seconds, const Service::CServiceConfig& config, const Bench::Result& calm) {
    if (!AddWideBranches(config.DatabasePath(), 2000)) {
        std::fprintf(stderr, "ServiceBench: cannot add the branches\n");
        return 1;
    }
    Zorvik::CPack retrieve;
    retrieve.SetFunNo("TBranch.Retrieve");
    retrieve.AddFieldValue("BranchID", 1, "-1");
    std::string burst;
    for (int i = 1; i <= 7; ++i) burst += Zorvik::NetWire::BuildFrame(i, retrieve);
    const int clients = 16;
    const long before = Bench::ResidentKiB();
    const long bound =
        before + 2L * config.AnswerBudgetMB * 1024 + 8L * 1024 * Zorvik::CNetAnswerBudget::PipelinedLimit();
    Bench::Result stormy;
    long peak = 0, closed = 0, bursts = 0;
    {
        Bench::CBurstNonReaders peers(port, 100, burst);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        stormy = Bench::Measure(port, clients, seconds, Request());
        peak = peers.PeakKiB();
        closed = peers.Closed();
        bursts = peers.Bursts();
    }
    Bench::Print("big non-readers", clients, stormy);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    std::printf(
        "p99 beside 100 non-readers of 2 MB answers: %.2f x alone; bursts of 7 sent: %ld, closed by the service: "
        "%ld\n",
        calm.p99 > 0 ? stormy.p99 / calm.p99 : 0.0, bursts, closed);
    std::printf("resident memory: before %ld KiB, peak %ld KiB, bound %ld KiB (%s), after %ld KiB\n", before, peak,
                bound, peak < bound ? "below it" : "OVER IT", Bench::ResidentKiB());
    return peak < bound ? 0 : 1;
}

int RunHostile(int port, double seconds, const Service::CServiceConfig& config) {
    seconds = std::max(seconds, 12.0);
    if (!LogIn(port)) {
        std::fprintf(stderr, "ServiceBench: the administrator's login failed\n");
        return 1;
    }
    const int clients = 16;
    Bench::Result calm = Bench::Measure(port, clients, seconds, Request());
    Bench::Print("alone", clients, calm);
    const long before = Bench::ResidentKiB();
    Bench::Result stormy;
    long closed = 0;
    {
        Bench::CHostilePeers peers(port, 60, 20, UserList());
        std::this_thread::sleep_for(std::chrono::seconds(1));
        stormy = Bench::Measure(port, clients, seconds, Request());
        closed = peers.Closed();
    }
    Bench::Print("hostile", clients, stormy);
    const long peak = Bench::PeakResidentKiB();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    std::printf(
        "p99 beside 60 slow senders and 20 non-readers: %.2f x alone; hostile connections closed by the "
        "service: %ld\n",
        calm.p99 > 0 ? stormy.p99 / calm.p99 : 0.0, closed);
    std::printf("resident memory: before %ld KiB, peak %ld KiB, after %ld KiB\n", before, peak, Bench::ResidentKiB());
    return RunBigNonReaders(port, seconds, config, calm);
}

// The service beside the two references of the same run at each count,
// then pipelined bursts of three requests against one request at a time.
void RunSpeed(int port, const std::vector<int>& counts, double seconds, bool floor) {
    for (int n : counts) {
        Bench::Result reference;
        if (floor) {
            {
                Bench::CBareServer bare(FloorAnswer());
                Bench::Print("floor", n, Bench::Measure(bare.Port(), n, seconds, Request()));
            }
            Bench::CEpollServer epoll(FloorAnswer());
            reference = Bench::Measure(epoll.Port(), n, seconds, Request());
            Bench::Print("epoll", n, reference);
        }
        Bench::Result service = Bench::Measure(port, n, seconds, Request(), &Zorvik::CThread::StartedCount);
        Bench::Print("service", n, service);
        if (reference.perSecond > 0 && reference.p50 > 0)
            std::printf("service/epoll at %d connections: requests/s %.2f x, p50 %.2f x\n", n,
                        service.perSecond / reference.perSecond, service.p50 / reference.p50);
    }
    if (floor) {
        // What three requests in one write cost where nothing waits between them.
        Bench::CEpollServer epoll(FloorAnswer());
        Bench::Print("epoll-1", 1, Bench::Measure(epoll.Port(), 1, seconds, Request()));
        Bench::Print("epoll-b3", 1, Bench::Measure(epoll.Port(), 1, seconds, Request(), nullptr, 3));
    }
    Bench::Result single = Bench::Measure(port, 1, seconds, Request());
    Bench::Print("single", 1, single);
    Bench::Result burst = Bench::Measure(port, 1, seconds, Request(), nullptr, 3);
    Bench::Print("burst3", 1, burst);
    std::printf("pipelined burst of 3: p50 %.1f us, %.2f x one request's p50 of %.1f us\n", burst.p50,
                single.p50 > 0 ? burst.p50 / single.p50 : 0.0, single.p50);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 2;
    bool floor = true;
    bool soak = false;
    int retrieveRows = 0, rounds = 20;
    Bench::SoakSettings soakSettings;
    bool hostile = false;
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-floor") == 0) {
            floor = false;
        } else if (std::strcmp(argv[i], "--soak") == 0 && i + 1 < argc) {
            soak = true;
            soakSettings.minutes = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--retrieve") == 0 && i + 1 < argc) {
            retrieveRows = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--phase") == 0 && i + 1 < argc) {
            soakSettings.phaseSeconds = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            soakSettings.port = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--hostile") == 0) {
            hostile = true;
        } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else {
            int n = std::atoi(argv[i]);
            if (n < 1 || n > 256) {
                std::fprintf(stderr,
                             "usage: ServiceBench [--seconds S] [--no-floor] [--hostile] [connections 1-256 ...]\n"
                             "       ServiceBench --soak M [--phase S] [--port P]\n"
                             "       ServiceBench --retrieve ROWS [--rounds K]\n");
                return 2;
            }
            counts.push_back(n);
        }
    }
    if (counts.empty()) counts = {1, 16, 64};
    if (soak && soakSettings.port != 0) return Bench::RunSoak(soakSettings) == 0 ? 0 : 1;

    std::optional<Marlune::Test::TempFolder> folder;
    try {
        folder.emplace("marlune-bench");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ServiceBench: %s\n", error.what());
        return 1;
    }
    const std::string home = folder->Path();
    setenv("MARLUNE_HOME", home.c_str(), 1);
    int port = Bench::FreePort();
    // The soak keeps the default settings (the trace too); speed runs turn
    // the trace off.
    std::ofstream(home + "/MarluneServiceConfig.ini")
        << "[BaseInfo]\r\nPort=" << port << "\r\n"
        << (soak ? "" : "Trace=0\r\nStartRunCompress=0\r\n") << (retrieveRows > 0 ? "AccessCheck=0\r\n" : "");

    int status = 0;
    {
        Service::PublicInfo service;
        service.LoadConfig();
        if (!service.Initialize() || !service.Start()) {
            std::fprintf(stderr, "ServiceBench: the service did not start\n");
            status = 1;
        } else if (retrieveRows > 0) {
            if (!Bench::RunRetrieve(port, service.Config().DatabasePath(), retrieveRows, rounds)) status = 1;
        } else if (soak) {
            soakSettings.port = port;
            if (Bench::RunSoak(soakSettings) != 0) status = 1;
        } else if (hostile) {
            status = RunHostile(port, seconds, service.Config());
        } else {
            RunSpeed(port, counts, seconds, floor);
            PrintIdleCpu();
        }
        service.Shutdown();
    }
    return status;
}
