#include "SoakLoad.h"

#include "BenchDriver.h"

#include "zorvik/base/Md5.h"
#include "zorvik/net/NetWire.h"
#include "zorvik/base/Pack.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Bench {
namespace {

using Clock = std::chrono::steady_clock;
using Fields = std::vector<std::pair<std::string, std::string>>;

constexpr int kMaxConnections = 256;
constexpr std::array<int, 6> kPhaseCounts{16, 64, 256, 32, 128, 256};
constexpr int kAnswerWaitSeconds = 30;  // longer without an answer: the service stalled

// The answer codes a request may soundly get under load: success, or the
// code of its family for "no free database connection" (and for a login,
// what a failed look-up of the user answers).
using Codes = std::vector<std::string>;
const Codes kCommonCodes{"1", "31"};
const Codes kSixDigitCodes{"1", "000003"};
const Codes kLoginCodes{"1", "31", "001001", "001002", "001004"};
const Codes kUnknownName{"13"};
const Codes kEmptyName{"11"};

enum Outcome { kAnswered, kWrongAnswer, kNoAnswer, kOutcomes };  // no answer: closed, or none in 30 s

struct Counters {
    std::atomic<long> requests{0};
    std::atomic<long> outcome[kOutcomes]{};
    std::atomic<long> busy{0};  // "31": no free database connection, a sound answer under load
    std::atomic<long> connects{0};
    std::atomic<long> abandoned{0};
    std::atomic<int> shown{0};  // wrong answers printed so far
};

std::string AdminDigest() {
    std::string digest = Zorvik::MD5LowerHex("809317");
    for (char& c : digest) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return digest;
}

Zorvik::CPack Body(const std::string& funNo, const Fields& fields) {
    Zorvik::CPack pack;
    pack.SetFunNo(funNo);
    for (const auto& [name, value] : fields) pack.AddFieldValue(name, 1, value);
    return pack;
}

const Fields& OperatorFields() {
    static const Fields fields{{"UCode", "admin"}, {"UIP", "127.0.0.1"}, {"UMac", "00-00-00-00-00-00"}};
    return fields;
}

Fields WithOperator(Fields fields) {
    for (const auto& field : OperatorFields()) fields.push_back(field);
    return fields;
}

// One client connection's requests, each checked against its answer.
class CSoakClient {
public:
    // code: the user code of this client's heartbeats (an online user is one
    // code at one address; a heartbeat of the same user on another
    // connection closes the one before).
    CSoakClient(int port, std::string code, uint32_t seed, Counters& counters)
        : port_(port), code_(std::move(code)), random_(seed), counters_(counters) {}
    ~CSoakClient() { Disconnect(); }

    bool Connected() const { return fd_ >= 0; }
    bool Reconnect() {
        Disconnect();
        beating_ = false;
        fd_ = Connect(port_, kAnswerWaitSeconds);
        if (fd_ >= 0) ++counters_.connects;
        return fd_ >= 0;
    }
    void Disconnect() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    bool Login() {
        return Call("TUser.Login", {{"Code", "admin"}, {"Pwd", AdminDigest()}, {"IP", "127.0.0.1"}, {"Mac", "soak"}},
                    kLoginCodes);
    }

    // One step of the mix; false when the connection is to be made anew.
    bool Step() {
        // A connection that carries heartbeats sends one every 10 s, as the
        // client does: the service closes an online user's connection 30 s
        // after its last heartbeat.
        if (beating_ && Clock::now() - lastBeat_ > std::chrono::seconds(10)) return Heartbeat();
        switch (Pick()) {
            case 0:
                return Login();
            case 1:
                return Heartbeat();
            case 2:
                return Call("TBranch.Retrieve", {{"BranchID", "-1"}});
            case 3:
                return Call("TRemoteChannel.Retrieve", {{"ChannelID", "-1"}});
            case 4:
                return Call("TUser.Retrieve", {{"Code", "-1"}}, kSixDigitCodes);
            case 5:
                return Call("TMonitor.Retrieve_OnlineUser", {});
            case 6:
                return Call("TLog.Retrieve_OperationLog", {{"Code", "-1"},
                                                           {"OffSet", "1"},
                                                           {"Begin_Datetime", "2000-01-01 00:00:00"},
                                                           {"End_Datetime", "2100-01-01 00:00:00"}});
            case 7:
                return AddAndRemoveBranch();
            case 8:
                return Call("TUser.login", {{"Code", "admin"}}, kUnknownName);
            case 9:
                return Call("", {{"Code", "admin"}}, kEmptyName);
            case 10:
                return Pipelined();
            case 11:
                return Abandon();
            default:
                return NotAFrame();
        }
    }

private:
    int Pick() {
        // Weights of the cases of Step, in order.
        static constexpr std::array<int, 13> kWeights{2, 6, 10, 6, 6, 4, 3, 2, 20, 4, 4, 2, 1};
        static const int total = [] {
            int sum = 0;
            for (int w : kWeights) sum += w;
            return sum;
        }();
        int r = std::uniform_int_distribution<int>(0, total - 1)(random_);
        for (int i = 0; i < static_cast<int>(kWeights.size()); ++i) {
            if (r < kWeights[i]) return i;
            r -= kWeights[i];
        }
        return 0;
    }

    bool Send(const std::string& funNo, const Fields& fields, int32_t& number) {
        number = ++number_ % 99999999;
        Zorvik::CPack body = Body(funNo, fields);
        last_ = funNo;
        ++counters_.requests;
        return WriteAll(fd_, Zorvik::NetWire::BuildFrame(number, body));
    }

    // Reads one answer and checks it: the request's number, and one of the
    // accepted codes.
    bool Receive(int32_t number, const Codes& accepted, Zorvik::CPack* answer = nullptr) {
        std::string body;
        int32_t answered = 0;
        if (!ReadFrame(fd_, body, answered)) return Missing(number);
        return Check(body, accepted, number, answered, answer);
    }

    bool Check(const std::string& body, const Codes& accepted, int32_t number, int32_t answered,
               Zorvik::CPack* answer = nullptr) {
        Zorvik::CPack local;
        Zorvik::CPack& pack = answer != nullptr ? *answer : local;
        Zorvik::NetWire::LoadBody(pack, body);
        std::string code = pack.GetErrNo();
        if (code == "31" || code == "000003") ++counters_.busy;
        if (answered != number || std::find(accepted.begin(), accepted.end(), code) == accepted.end())
            return Wrong(answered, code, accepted.front());
        ++counters_.outcome[kAnswered];
        return true;
    }

    // The connection ended, or no answer came within the wait.
    bool Missing(int32_t number) {
        const int error = errno;
        ++counters_.outcome[kNoAnswer];
        if (counters_.shown++ < 20)
            std::fprintf(stderr, "soak: no answer to %d (%s) after %s (%s)\n", number, last_.c_str(),
                         error == EAGAIN || error == EWOULDBLOCK ? "the wait" : "the connection ended",
                         std::strerror(error));
        return false;
    }

    bool Wrong(int32_t answered, const std::string& code, const std::string& expected) {
        ++counters_.outcome[kWrongAnswer];
        if (counters_.shown++ < 20)
            std::fprintf(stderr, "soak: answer %d came with code \"%s\" (expected \"%s\")\n", answered, code.c_str(),
                         expected.c_str());
        return false;
    }

    bool Call(const std::string& funNo, const Fields& fields, const Codes& accepted = kCommonCodes,
              Zorvik::CPack* answer = nullptr) {
        int32_t number;
        if (!Send(funNo, fields, number)) return false;
        return Receive(number, accepted, answer);
    }

    bool Heartbeat() {
        beating_ = true;
        lastBeat_ = Clock::now();
        return Call("THeartBeat.OnlineUser", {{"Code", code_}, {"IsAdmin", "1"}});
    }

    bool AddAndRemoveBranch() {
        Zorvik::CPack answer;
        if (!Call("TBranch.Add", WithOperator({{"BranchName", "soak"}, {"ParentID", ""}}), kCommonCodes, &answer))
            return false;
        std::string id = answer.GetFieldValue("BranchID", 1);
        if (id.empty()) return true;  // busy: nothing was added
        return Call("TBranch.Remove", WithOperator({{"BranchID", id}}));
    }

    // Three requests on the wire before the first answer is read. Their
    // answers may come in any order (each has its own actor); each is matched
    // to its request by number.
    bool Pipelined() {
        struct Sent {
            int32_t number;
            const Codes* accepted;
        } sent[3] = {{0, &kCommonCodes}, {0, &kUnknownName}, {0, &kCommonCodes}};
        if (!Send("TBranch.Retrieve", {{"BranchID", "-1"}}, sent[0].number) ||
            !Send("TUser.login", {{"Code", "admin"}}, sent[1].number) ||
            !Send("THeartBeat.OnlineUser", {{"Code", code_}, {"IsAdmin", "1"}}, sent[2].number))
            return false;
        beating_ = true;
        lastBeat_ = Clock::now();
        for (int i = 0; i < 3; ++i) {
            std::string body;
            int32_t answered = 0;
            if (!ReadFrame(fd_, body, answered)) return Missing(sent[0].number);
            auto it =
                std::find_if(std::begin(sent), std::end(sent), [&](const Sent& s) { return s.number == answered; });
            if (it == std::end(sent)) return Wrong(answered, "", "one of the three");
            it->number = -1;  // answered once
            if (!Check(body, *it->accepted, answered, answered)) return false;
        }
        return true;
    }

    // A request whose connection closes before its answer can go out.
    bool Abandon() {
        int32_t number;
        Send(std::uniform_int_distribution<int>(0, 1)(random_) ? "TBranch.Retrieve" : "TUser.login",
             {{"BranchID", "-1"}}, number);
        ++counters_.abandoned;
        return false;
    }

    // 64 bytes that are no header, then the connection goes.
    bool NotAFrame() {
        WriteAll(fd_, std::string(Zorvik::NetWire::kHeaderSize, 'x'));
        ++counters_.abandoned;
        return false;
    }

    int port_;
    std::string code_;
    std::mt19937 random_;
    Counters& counters_;
    int fd_ = -1;
    int32_t number_ = 0;
    std::string last_;      // name of the request sent last
    bool beating_ = false;  // this connection carries heartbeats
    Clock::time_point lastBeat_;
};

long ProcessValue(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::string(key).size());
    return -1;
}

void Report(int phase, int connections, double seconds, const Counters& c, long previousRequests) {
    long requests = c.requests.load();
    std::fprintf(stderr,
                 "soak phase %3d  connections=%3d  requests/s=%8.0f  answered=%ld wrong=%ld missing=%ld busy31=%ld "
                 "connects=%ld abandoned=%ld  threads=%ld rss=%ld kB\n",
                 phase, connections, static_cast<double>(requests - previousRequests) / seconds,
                 c.outcome[kAnswered].load(), c.outcome[kWrongAnswer].load(), c.outcome[kNoAnswer].load(),
                 c.busy.load(), c.connects.load(), c.abandoned.load(), ProcessValue("Threads:"),
                 ProcessValue("VmRSS:"));
    std::fflush(stderr);
}

}  // namespace

long RunSoak(const SoakSettings& settings) {
    Counters counters;
    std::atomic<int> active{0};
    std::atomic<bool> done{false};

    // One session for the whole soak (every client comes from 127.0.0.1).
    {
        CSoakClient login(settings.port, "admin", settings.seed, counters);
        if (!login.Reconnect() || !login.Login()) {
            std::fprintf(stderr, "soak: cannot connect to port %d\n", settings.port);
            return 1;
        }
    }
    std::vector<std::thread> clients;
    for (int c = 0; c < kMaxConnections; ++c) {
        clients.emplace_back([&, c] {
            CSoakClient client(settings.port, "soak" + std::to_string(c),
                               settings.seed * 1000003u + static_cast<uint32_t>(c), counters);
            std::mt19937 random(settings.seed + static_cast<uint32_t>(c));
            while (!done) {
                if (c >= active) {
                    client.Disconnect();
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    continue;
                }
                if (!client.Connected() && !client.Reconnect()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    continue;
                }
                // Each connection lives for a random number of requests.
                int left = std::uniform_int_distribution<int>(1, 300)(random);
                while (left-- > 0 && !done && c < active)
                    if (!client.Step()) break;
                client.Disconnect();
            }
        });
    }

    const auto end = Clock::now() + std::chrono::duration<double>(settings.minutes * 60);
    long previous = 0;
    for (int phase = 0; Clock::now() < end; ++phase) {
        int connections = kPhaseCounts[static_cast<size_t>(phase) % kPhaseCounts.size()];
        active = connections;
        auto begin = Clock::now();
        std::this_thread::sleep_until(std::min(end, begin + std::chrono::duration<double>(settings.phaseSeconds)));
        double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
        Report(phase, connections, seconds, counters, previous);
        previous = counters.requests.load();
    }
    done = true;
    for (auto& client : clients) client.join();
    long faults = counters.outcome[kWrongAnswer].load() + counters.outcome[kNoAnswer].load();
    std::fprintf(stderr, "soak done: %ld requests, %ld wrong or missing answers\n", counters.requests.load(), faults);
    return faults;
}

}  // namespace Bench
