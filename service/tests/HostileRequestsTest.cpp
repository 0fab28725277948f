// Requests that reach past what their sender may do, against the real
// service with the access check on: server programs changed by users
// without the right, registrations for another address, logouts of other
// users.

#include "service/tests/RawPeer.h"
#include "testsupport/Ports.h"
#include "service/tests/ServiceTestClient.h"
#include "zorvik/net/NetWire.h"
#include "zorvik/net/tests/TcpTestSupport.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

using namespace Service::Test;

namespace {

const std::string kServerConfigOnly = "0|0|0|0|0|0|1|0|0|0|0|0";
const std::string kAllButServerConfig = "1|1|1|1|1|1|0|1|1|1|1|1";

class HostileRequests : public AdminSessionTest {
protected:
    void SetUp() override {
        service_.SetSetting("LoginWaitMs", "300");
        AdminSessionTest::SetUp();
    }

    void AddUser(const std::string& code, const std::string& rights, const std::string& isAdmin = "0") {
        ASSERT_EQ(admin_->AddUser({.code = code, .rights = rights, .isAdmin = isAdmin}), "1") << code;
    }
    // A client logged in as `code` from 127.0.0.`host`.
    std::unique_ptr<CTestClient> LoggedIn(const std::string& code, int host) {
        auto client = std::make_unique<CTestClient>(service_.Port(), "127.0.0." + std::to_string(host));
        EXPECT_EQ(client->Login(code, ClientDigest("pw")), "1") << code;
        return client;
    }
    // Waits until the service's log `name` holds text.
    bool Logged(const std::string& name, const std::string& text) { return service_.Process().WaitForLog(text, name); }
    std::string AddServer(CTestClient& client, const std::string& code, const std::string& address) {
        return client.Call("TSoftServer.Add", {Join(client.Operator(code), SoftServerRow("s-" + address, address))})
            .GetErrNo();
    }
};

// Adding, changing and removing server programs make an address a server
// address (which may read the recorders' logins): administrators and the
// server-configuration right only.
TEST_F(HostileRequests, ServerProgramsNeedTheServerConfigurationRight) {
    struct Case {
        std::string code;
        std::string rights;
        std::string isAdmin;
        std::string errNo;
    };
    const std::vector<Case> cases = {
        {"plain", kNoRights, "0", "51"},
        {"most", kAllButServerConfig, "0", "51"},
        {"srvcfg", kServerConfigOnly, "0", "1"},
        {"boss", kNoRights, "1", "1"},
    };
    int host = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        AddUser(c.code, c.rights, c.isAdmin);
        auto client = LoggedIn(c.code, host);
        const std::string address = "10.1.0." + std::to_string(host++);
        const int before = service_.Count("SELECT COUNT(*) FROM SoftServer");
        Zorvik::CPack add =
            client->Call("TSoftServer.Add", {Join(client->Operator(c.code), SoftServerRow("s-" + address, address))});
        EXPECT_EQ(add.GetErrNo(), c.errNo);
        EXPECT_EQ(service_.Count("SELECT COUNT(*) FROM SoftServer"), before + (c.errNo == "1" ? 1 : 0));
    }
    // A row the administrator made can be neither changed nor removed by a
    // user without the right.
    ASSERT_EQ(AddServer(*admin_, "admin", "10.1.9.9"), "1");
    const std::string id = service_.One("SELECT SoftServerID FROM SoftServer WHERE IPAddress = '10.1.9.9'");
    auto plain = LoggedIn("plain", 20);
    Record update = Join(Join(plain->Operator("plain"), {{"SoftServerID", id}}), SoftServerRow("renamed", "10.1.9.8"));
    EXPECT_EQ(plain->Call("TSoftServer.Update", {update}).GetErrNo(), "51");
    EXPECT_EQ(plain
                  ->Call("TSoftServer.Remove",
                         {Join(plain->Operator("plain"), {{"SoftServerID", id}, {"SoftServerName", "s"}})})
                  .GetErrNo(),
              "51");
    EXPECT_EQ(service_.Count("SELECT COUNT(*) FROM SoftServer WHERE SoftServerID = ? AND IPAddress = '10.1.9.9'", {id}),
              1);
    // An address the user tried to make a server's reads no recorder logins.
    const std::string own = Service::Test::NonLoopbackAddress();
    if (own.empty()) return;
    EXPECT_EQ(AddServer(*plain, "plain", own), "51");
    CTestClient stranger(service_.Port(), own);
    EXPECT_EQ(stranger.Call("TRemoteHost.RetrieveForServer", {{{"PluginsKind", "HK"}}}).GetErrNo(), "51");
}

// A registration sent from another address changes nothing of a registered
// program's row; from its own address it goes through.
TEST_F(HostileRequests, RegistrationChangesOnlyItsOwnAddressRow) {
    const std::string own = Service::Test::NonLoopbackAddress();
    if (own.empty()) GTEST_SKIP() << "no address but loopback on this machine";
    ASSERT_EQ(AddServer(*admin_, "admin", "10.0.0.9"), "1");
    ASSERT_EQ(AddServer(*admin_, "admin", own), "1");

    CTestClient program(service_.Port(), own);
    ASSERT_TRUE(program.Connected());
    EXPECT_EQ(program.Call("TSoftServer.Register", {ServerRegistration("10.0.0.9", "1")}).GetErrNo(), "51");
    EXPECT_EQ(service_.One("SELECT TCP_Port || '|' || DriverInfo FROM SoftServer WHERE IPAddress = '10.0.0.9'"),
              "9000|C");
    EXPECT_EQ(service_.Count("SELECT COUNT(*) FROM tmp_SoftServer WHERE IP = '10.0.0.9'"), 0);

    EXPECT_EQ(program.Call("TSoftServer.Register", {ServerRegistration(own, "9300")}).GetErrNo(), "1");
    EXPECT_EQ(service_.One("SELECT TCP_Port FROM SoftServer WHERE IPAddress = ?", {own}), "9300");
    // Loopback (the programs on the service's own machine) registers any.
    EXPECT_EQ(admin_->Call("TSoftServer.Register", {ServerRegistration("10.0.0.9", "9400")}).GetErrNo(), "1");
}

// A session logs out only its own user; an administrator logs out anyone.
TEST_F(HostileRequests, LogoutClosesOnlyTheSessionsOwnUser) {
    AddUser("plain", kNoRights);
    AddUser("other", kNoRights);
    auto plain = LoggedIn("plain", 2);
    auto other = LoggedIn("other", 3);
    // An old date, so that the logout's change shows whatever the clock says.
    service_.Rows("UPDATE log_login SET LoginDate = '2000-01-01 00:00:00', LogoutDate = '2000-01-01 00:00:00'");
    const std::string openRows =
        "SELECT COUNT(*) FROM log_login WHERE Code = 'other' AND LogoutDate = '2000-01-01 00:00:00'";
    ASSERT_EQ(service_.Count(openRows), 1);

    Record logout{{"Code", "other"}, {"IP", "127.0.0.3"}, {"Mac", "m"}};
    Zorvik::CPack refused = plain->Call("TUser.Logout", {logout});
    EXPECT_EQ(refused.GetErrNo(), "51");
    EXPECT_EQ(refused.GetErrMsg(), "没有权限!");
    EXPECT_EQ(service_.Count(openRows), 1);
    EXPECT_EQ(other->Call("TUser.Retrieve", {{{"Code", "other"}}}).GetErrNo(), "1");

    EXPECT_EQ(admin_->Call("TUser.Logout", {logout}).GetErrNo(), "1");
    EXPECT_EQ(service_.Count(openRows), 0);
    EXPECT_EQ(plain->Call("TUser.Logout", {{{"Code", "plain"}, {"IP", "127.0.0.2"}, {"Mac", "m"}}}).GetErrNo(), "1");
}

}  // namespace

namespace {

// A text value longer than the limit (4,096 bytes by default) is refused
// "21" before anything is written, so no retrieve can grow past a frame.
TEST_F(HostileRequests, LongTextValuesAreRefusedBeforeAnythingIsWritten) {
    struct Case {
        size_t length;
        std::string errNo;
    };
    const std::vector<Case> cases = {{4096, "1"}, {4097, "21"}, {1u << 20, "21"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const int before = service_.Count("SELECT COUNT(*) FROM Branch");
        Zorvik::CPack answer =
            admin_->Call("TBranch.Add",
                         {Join(admin_->Operator(), {{"BranchName", std::string(c.length, 'n')}, {"ParentID", "-1"}})});
        EXPECT_EQ(answer.GetErrNo(), c.errNo);
        EXPECT_EQ(service_.Count("SELECT COUNT(*) FROM Branch"), before + (c.errNo == "1" ? 1 : 0));
    }
    EXPECT_EQ(admin_->Call("TBranch.Retrieve", {{{"BranchID", "-1"}}}).GetErrNo(), "1");
}

// A text value holding the body's own tags (in any letter case) would be
// stored whole and read back cut: it is refused "21" before anything is
// written, whichever request carries it. Other angle brackets are kept.
TEST_F(HostileRequests, TextHoldingTheBodysTagsIsRefusedBeforeAnythingIsWritten) {
    struct Case {
        std::string request;
        std::vector<std::pair<std::string, std::string>> fields;
        std::string table;
    };
    const std::vector<Case> cases = {
        {"TBranch.Add", {{"BranchName", "{}"}, {"ParentID", "-1"}, {"Comment", ""}}, "Branch"},
        {"TBranch.Add", {{"BranchName", "n"}, {"ParentID", "-1"}, {"Comment", "{}"}}, "Branch"},
        {"TPreviewGroup.Add",
         {{"Code", "admin"}, {"Kind", "0"}, {"PreviewGroupName", "{}"}, {"Intervals", "5"}, {"Comment", ""}},
         "PreviewGroup"},
        {"TScene.Add", {{"SceneName", "{}"}, {"Code", "admin"}, {"WindowsMode", "4"}, {"Comment", ""}}, "Scene"},
    };
    const struct {
        std::string text;
        std::string errNo;
    } texts[] = {
        {"组</RecordSet></RecordSets></Frame>", "21"}, {"a<fields>b", "21"}, {"<RecordSet>", "21"}, {"A<B>C", "1"}};
    for (const Case& c : cases)
        for (const auto& t : texts) {
            SCOPED_TRACE(c.request + " " + t.text);
            std::vector<std::pair<std::string, std::string>> fields;
            for (const auto& [name, value] : c.fields) fields.emplace_back(name, value == "{}" ? t.text : value);
            const int before = service_.Count("SELECT COUNT(*) FROM " + c.table);
            Zorvik::CPack answer = admin_->Call(c.request, {Join(admin_->Operator(), fields)});
            EXPECT_EQ(answer.GetErrNo(), t.errNo) << answer.GetErrMsg();
            EXPECT_EQ(service_.Count("SELECT COUNT(*) FROM " + c.table), before + (t.errNo == "1" ? 1 : 0));
        }
}

}  // namespace

namespace {

// The answer of a login that was not checked: a wrong password's code with a
// message to wait and try again.
bool IsWait(const Zorvik::CPack& answer) {
    return answer.GetErrNo() == "001002" && answer.GetErrMsg().rfind("登录失败次数过多，请等待", 0) == 0 &&
           answer.GetErrMsg().find("秒后再试!") != std::string::npos;
}

Zorvik::CPack LoginAnswer(CTestClient& client, const std::string& code, const std::string& password) {
    return client.Call("TUser.Login", {{{"Code", code}, {"Pwd", ClientDigest(password)}, {"IP", client.Address()}}});
}

// Failed logins are limited per address and per user at an address: after
// five in a row the address, and the user there, wait; a login there is not
// checked meanwhile and is told to wait. A stranger's failures never refuse
// the right password from an address that has not failed, but while a user
// is guessed at, one failure at a new address starts a wait there.
TEST_F(HostileRequests, FailedLoginsMakeTheirAddressWaitAndLockNoOneOut) {
    AddUser("victim", kNoRights);
    CTestClient guesser(service_.Port(), "127.0.0.5");
    for (int i = 0; i < 5; ++i) {
        Zorvik::CPack wrong = LoginAnswer(guesser, "victim", "guess" + std::to_string(i));
        EXPECT_EQ(wrong.GetErrNo(), "001002");
        EXPECT_EQ(wrong.GetErrMsg(), "密码错误!");
    }
    EXPECT_TRUE(IsWait(LoginAnswer(guesser, "victim", "pw")));
    EXPECT_TRUE(IsWait(LoginAnswer(guesser, "admin", Service::Test::kDefaultAdminPassword)));
    CTestClient owner(service_.Port(), "127.0.0.6");
    EXPECT_EQ(owner.Login("victim", ClientDigest("pw")), "1");
    EXPECT_EQ(service_.Count("SELECT COUNT(*) FROM log_login WHERE Code = 'victim'"), 1);

    // Guessed at from another address: there one wrong password is enough to wait.
    CTestClient typo(service_.Port(), "127.0.0.7");
    EXPECT_EQ(LoginAnswer(typo, "victim", "typo").GetErrMsg(), "密码错误!");
    EXPECT_TRUE(IsWait(LoginAnswer(typo, "victim", "pw")));
    EXPECT_TRUE(Logged("Login", "login of victim from 127.0.0.7 not checked: waiting after failed logins"));

    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(guesser.Login("victim", ClientDigest("pw")), "1");
    EXPECT_EQ(typo.Login("victim", ClientDigest("pw")), "1");
}

// A stranger trying the administrator's password once a second from one
// address never keeps the administrator out at another.
TEST_F(HostileRequests, AStrangersSteadyGuessingKeepsNoOneOut) {
    CTestClient stranger(service_.Port(), "127.0.0.8");
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 6; ++i) LoginAnswer(stranger, "admin", "guess");
        EXPECT_TRUE(IsWait(LoginAnswer(stranger, "admin", Service::Test::kDefaultAdminPassword))) << "round " << round;
        CTestClient administrator(service_.Port(), "127.0.0." + std::to_string(20 + round));
        EXPECT_TRUE(administrator.LoginAdmin()) << "round " << round;
    }
}

// TUser.ChangePwd is no password oracle: another user's password is an
// administrator's to change, and wrong old passwords count as failed logins
// (the same answers, the same wait).
TEST_F(HostileRequests, PasswordChangesAreNoWayToGuessPasswords) {
    AddUser("plain", kNoRights);
    auto plain = LoggedIn("plain", 9);
    auto change = [](CTestClient& client, const std::string& by, const std::string& code, const std::string& oldPwd) {
        return client.Call(
            "TUser.ChangePwd",
            {Join(client.Operator(by),
                  {{"Code", code}, {"UOldPwd", ClientDigest(oldPwd)}, {"UNewPwd", ClientDigest("taken")}})});
    };
    const std::string adminPwd = Service::Test::kDefaultAdminPassword;
    for (const std::string& guess : {std::string("guess"), adminPwd}) {
        Zorvik::CPack refused = change(*plain, "plain", "admin", guess);
        EXPECT_EQ(refused.GetErrNo(), "51");
        EXPECT_EQ(refused.GetErrMsg(), "没有权限!");
    }
    CTestClient check(service_.Port(), "127.0.0.10");
    EXPECT_TRUE(check.LoginAdmin());

    for (int i = 0; i < 5; ++i) {
        Zorvik::CPack wrong = change(*plain, "plain", "plain", "guess");
        EXPECT_EQ(wrong.GetErrNo(), "001002");
        EXPECT_EQ(wrong.GetErrMsg(), "密码错误!");
    }
    EXPECT_TRUE(IsWait(change(*plain, "plain", "plain", "pw")));
    EXPECT_TRUE(IsWait(LoginAnswer(*plain, "plain", "pw")));
    EXPECT_TRUE(Logged("Login", "failed logins of plain from 127.0.0.9: no check for"));
    EXPECT_EQ(service_.One("SELECT Pwd FROM Employee WHERE Code = 'plain'"), ClientDigest("pw"));

    // An administrator changes another user's password.
    EXPECT_EQ(change(*admin_, "admin", "plain", "pw").GetErrNo(), "1");
    EXPECT_EQ(service_.One("SELECT Pwd FROM Employee WHERE Code = 'plain'"), ClientDigest("taken"));
}

}  // namespace

namespace {

std::string Frame(const std::string& funNo, const Record& record) {
    Zorvik::CPack body;
    body.SetFunNo(funNo);
    for (const auto& [name, value] : record) body.AddFieldValue(name, 1, value);
    return Zorvik::NetWire::BuildFrame(1, body);
}

// 60 peers trickling a frame and 20 asking for the user list without ever
// reading it: an operator's requests are still answered at once, and the
// service's memory stays within a few megabytes of what each connection may
// have waiting (4 answers, 256 KiB), far from the hundreds of megabytes
// unread answers used to take.
TEST_F(HostileRequests, SlowSendersAndNonReadersLeaveOthersServedAndMemoryBounded) {
    const long before = ResidentKiB(service_.Process().Pid());
    ASSERT_GT(before, 0);
    std::vector<int> fds;
    const std::string slow = Frame("TUser.Retrieve", {{"Code", "-1"}});
    for (int i = 0; i < 60; ++i) {
        fds.push_back(Marlune::Test::ConnectLoopback(service_.Port(), 0));
        ASSERT_GE(fds.back(), 0);
        ASSERT_EQ(send(fds.back(), slow.data(), 10, MSG_NOSIGNAL), 10);
    }
    // Each non-reader sends until the service stops taking its requests.
    std::string flood;
    for (int i = 0; i < 20000; ++i) flood += slow;
    std::atomic<int> stopped{0};
    std::vector<std::thread> senders;
    for (int i = 0; i < 20; ++i) {
        int fd = Marlune::Test::ConnectLoopback(service_.Port(), 4096);
        ASSERT_GE(fd, 0);
        fds.push_back(fd);
        senders.emplace_back([fd, &flood, &stopped] {
            size_t sent = 0;
            while (sent < flood.size()) {
                pollfd p{fd, POLLOUT, 0};
                if (poll(&p, 1, 1000) <= 0) break;  // held: it takes nothing more
                ssize_t put = send(fd, flood.data() + sent, flood.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
                if (put <= 0) break;
                sent += static_cast<size_t>(put);
            }
            ++stopped;
        });
    }
    for (int r = 0; r < 20; ++r) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(admin_->Call("TBranch.Retrieve", {{{"BranchID", "-1"}}}).GetErrNo(), "1");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "request " << r;
    }
    for (auto& sender : senders) sender.join();
    EXPECT_EQ(stopped.load(), 20);
    const long during = ResidentKiB(service_.Process().Pid());
    std::printf("service memory: %ld KiB before, %ld KiB beside the hostile peers\n", before, during);
    EXPECT_LT(during - before, 64 * 1024) << before << " KiB before, " << during << " KiB with the hostile peers";
    for (int fd : fds) close(fd);
    // Gone, they leave nothing waiting: the operator goes on as before.
    EXPECT_EQ(admin_->Call("TBranch.Retrieve", {{{"BranchID", "-1"}}}).GetErrNo(), "1");
}

}  // namespace

namespace {

// Rows stored before the limit existed can still add up past a frame: the
// retrieve is answered "41" in a frame of its own size, and the connection
// stays in step for the next request.
TEST_F(HostileRequests, AnAnswerLargerThanAFrameIsAnsweredWithAnError) {
    for (int i = 0; i < 30; ++i)
        service_.Rows("INSERT INTO Branch (BranchID, BranchName, ParentID) VALUES (?, ?, '-1')",
                      {"{big-" + std::to_string(i) + "}", std::string(300 * 1024, 'n')});
    Zorvik::CPack answer = admin_->Call("TBranch.Retrieve", {{{"BranchID", "-1"}}});
    EXPECT_EQ(answer.GetErrNo(), "41");
    EXPECT_EQ(answer.GetErrMsg(), "超过空间限制!");
    EXPECT_EQ(answer.GetFunNo(), "TBranch.Retrieve");
    EXPECT_EQ(admin_->Call("TBranch.Retrieve", {{{"BranchID", "{big-1}"}}}).GetErrNo(), "1");
}

}  // namespace

namespace {

// The body of a request no handler serves: answered "13" to anyone.
std::string UnknownRequestText(const std::string& name = "TNope.X") {
    Zorvik::CPack body;
    body.SetFunNo(name);
    body.AddFieldValue("A", 1, "1");
    std::string text;
    body.GetText(text);
    return text;
}

std::string Header(const std::string& number, const std::string& length) {
    return std::string(Zorvik::FrameMagic) + number + std::string(22, '0') + length + "00000000" + "00000000";
}

// Header numbers as peers write them: leading blanks and one sign skipped,
// digits up to the first other character, no digit 0. A negative length is
// refused, and so is nothing: the header is passed over without its body,
// which a peer sends no more, and the connection goes on in step.
TEST_F(HostileRequests, HeaderNumbersAreReadAsPeersWriteThem) {
    const std::string text = UnknownRequestText();
    const std::string n = std::to_string(text.size());
    ASSERT_LE(n.size(), 5u);
    struct Case {
        const char* what;
        std::string number;
        std::string length;
        int64_t answered;  // the answer's frame number; -1: the header is passed over
    };
    const Case cases[] = {
        {"zero padding", "00000042", std::string(8 - n.size(), '0') + n, 42},
        {"a plus sign", "+0000043", "+" + std::string(7 - n.size(), '0') + n, 43},
        {"leading blanks", "      44", std::string(8 - n.size(), ' ') + n, 44},
        {"blanks and a sign", "  +00045", "  +" + std::string(5 - n.size(), '0') + n, 45},
        {"garbage after the digits", "46abcdef", n + std::string(8 - n.size(), 'x'), 46},
        {"a number of garbage", "garbage!", std::string(8 - n.size(), '0') + n, 0},
        {"a negative length", "00000047", "-" + std::string(7 - n.size(), '0') + n, -1},
        {"a length of garbage", "00000048", "garbage!", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TcpTest::CRawPeer peer(service_.Port());
        ASSERT_TRUE(peer.IsOpen());
        const std::string header = Header(c.number, c.length);
        ASSERT_EQ(header.size(), Zorvik::FrameHeaderSize);
        // A header passed over is followed by a frame of its own.
        ASSERT_TRUE(peer.Send(c.answered >= 0 ? header + text : header + Zorvik::EncodeFrame(900, text)));
        const std::optional<TcpTest::RawFrame> answer = peer.ReadFrame(std::chrono::seconds(30));
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->number, c.answered >= 0 ? c.answered : 900);
        Zorvik::CPack read;
        read.LoadFromText(answer->text);
        EXPECT_EQ(read.GetFunNo(), "TNope.X");
        EXPECT_EQ(read.GetErrNo(), "13");
    }
}

// The answer carries its request's name as it came, byte for byte, whether
// or not the bytes are GB2312 text: no code page stands between them.
TEST_F(HostileRequests, AnswersEchoTheRequestNameByteForByte) {
    const std::string names[] = {
        "TNope\x80\xFF.X",  // bytes no code page has
        "TNope\x81.X",      // a lead byte without its second byte
        "TNope.\xD7\xDC",   // a GB2312 character
        "TNope\r.X",        // a carriage return inside the line
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        TcpTest::CRawPeer peer(service_.Port());
        ASSERT_TRUE(peer.IsOpen());
        std::string text = UnknownRequestText("NAME");
        text.replace(text.find("NAME"), 4, name);
        ASSERT_TRUE(peer.Send(Zorvik::BuildFrameHeader({7, text.size(), 0, 0}) + text));
        const std::optional<TcpTest::RawFrame> answer = peer.ReadFrame(std::chrono::seconds(30));
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->number, 7);
        EXPECT_NE(answer->bytes.find("\r\n  <FunNo>" + name + "</FunNo>\r\n"), std::string::npos) << answer->bytes;
        EXPECT_NE(answer->bytes.find("<ErrNo>13</ErrNo>"), std::string::npos) << answer->bytes;
    }
}

}  // namespace
