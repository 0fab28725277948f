// The user and login requests against the real service over TCP.

#include "service/tests/ServiceTestClient.h"
#include "zorvik/base/Md5.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

using namespace Service::Test;

namespace {

// Twelve rights separated by "|", with the tenth alone set to 1.
// EachAddressHasItsOwnSessionAndRights gives this string to a user whose IsAdmin is "0" and
// expects it to be enough for adding users and seeing digests.
const std::string kUserConfigOnly = "0|0|0|0|0|0|0|0|0|1|0|0";

// The base fixture supplies service_ and admin_, and its SetUp logs the administrator in, so
// log_login already holds one row when a test starts. The helpers read the database directly,
// because an answer's code alone does not show what was written or left alone.
class UserRequestsTest : public AdminSessionTest {
protected:
    // TUser.Add by the administrator; the answer's ErrNo.
    std::string AddUser(const std::string& code, const std::string& password, const std::string& isAdmin = "0",
                        const std::string& isLocked = "1", const std::string& rights = kNoRights) {
        // The fields go out in another order than the parameters: rights come before isAdmin and
        // isLocked. The password is given in plain text and ends up stored as its ClientDigest.
        // IsLocked runs against its name: a user added with "1" can log in, one with "0" is
        // refused as locked.
        return admin_->AddUser({code, password, rights, isAdmin, isLocked});
    }

    // Counts the rows of all users and addresses, SetUp's login included, so a test has to compare
    // with a count it knows or took earlier.
    int LoginRows() { return service_.Count("SELECT COUNT(*) FROM log_login"); }
    // The context is compared as a whole, user code included, so entries about other users do not
    // disturb the count.
    int OperateRows(const std::string& context) {
        return service_.Count("SELECT COUNT(*) FROM Log_Operate WHERE Context = ?", {context});
    }
    // Gives the digest as the table holds it, letter case included, which matters when it is
    // compared with ClientDigest.
    std::string StoredPwd(const std::string& code) {
        return service_.One("SELECT Pwd FROM Employee WHERE Code = ?", {code});
    }
};

TEST_F(UserRequestsTest, AdminLogsInWithEitherCaseOfTheDefaultDigest) {
    // SetUp logged in once with the upper-case digest.
    EXPECT_EQ(LoginRows(), 1);
    // The answer is expected to return this same lower-case form in Pwd, so the string serves as
    // both the input and the expected value.
    std::string lower = Zorvik::MD5LowerHex(Service::Test::kDefaultAdminPassword);
    // The second loopback address keeps this login apart from the session admin_ holds on its own
    // address.
    CTestClient client(service_.Port(), "127.0.0.2");
    Zorvik::CPack answer =
        client.Call("TUser.Login", {{{"Code", "admin"}, {"Pwd", lower}, {"IP", "10.1.2.3"}, {"Mac", "AA-BB"}}});
    EXPECT_EQ(answer.GetErrNo(), "1");
    EXPECT_EQ(answer.GetErrMsg(), "OK");
    // Stops the test here if no record came back, since the lines below read record 1. Records
    // count from 1, while field names count from 0.
    ASSERT_EQ(answer.GetRecordCount(), 1);
    EXPECT_EQ(answer.GetFieldValue("Code", 1), "admin");
    EXPECT_EQ(answer.GetFieldValue("EmployeeName", 1), "管理员");
    EXPECT_EQ(answer.GetFieldValue("Pwd", 1), lower);
    EXPECT_EQ(answer.GetFieldValue("IsAdmin", 1), "1");
    EXPECT_EQ(answer.GetFieldValue("IsLocked", 1), "1");
    EXPECT_EQ(answer.GetFieldValue("CompetenceString", 1), kAllRights);
    EXPECT_EQ(LoginRows(), 2);
    // The newest row comes first through the descending rowid. SQLite gives 1 for the comparison
    // when both dates are equal, which is how a login that has not been logged out looks.
    auto row = service_.Rows("SELECT Code, IP, Mac, LoginDate = LogoutDate FROM log_login ORDER BY rowid DESC");
    ASSERT_FALSE(row.rows.empty());
    EXPECT_EQ(row.rows[0], (std::vector<std::string>{"admin", "10.1.2.3", "AA-BB", "1"}));
}

TEST_F(UserRequestsTest, FailedLoginsAnswerTheirCodeAndOpenNothing) {
    // The last argument "0" creates the user already locked, which the 001003 case below needs.
    ASSERT_EQ(AddUser("locked", "pw", "0", "0"), "1");
    // The right digest is used wherever the password is not the point of a case, so that one fault
    // alone can explain the answer.
    const std::string good = ClientDigest(Service::Test::kDefaultAdminPassword);
    struct Case {
        std::vector<Record> records;
        std::string errNo;
        std::string errMsg;
    };
    // Mac stays empty in every case. LoginWithEmptyMacSucceeds shows that this is accepted, so the
    // "21" answers below come from the empty IP or Pwd.
    auto login = [](const std::string& code, const std::string& pwd, const std::string& ip) {
        return Record{{"Code", code}, {"Pwd", pwd}, {"IP", ip}, {"Mac", ""}};
    };
    // A login takes exactly one record: both two records and none give "23". The texts with quotes
    // must be handled as plain values, so as a Code one finds no user (001001) and as a Pwd it
    // fits no digest (001002).
    const std::vector<Case> cases = {
        {{login("nobody", good, "10.0.0.9")}, "001001", "用户不存在!"},
        {{login("admin", ClientDigest("wrong"), "10.0.0.9")}, "001002", "密码错误!"},
        {{login("locked", ClientDigest("pw"), "10.0.0.9")}, "001003", "该用户已被锁定!"},
        {{login("admin", good, "")}, "21", "参数错误!"},
        {{login("admin", "", "10.0.0.9")}, "21", "参数错误!"},
        {{login("admin", good, "10.0.0.9"), login("admin", good, "10.0.0.9")}, "23", "参数个数错误!"},
        {{}, "23", "参数个数错误!"},
        {{login("x' OR '1'='1", good, "10.0.0.9")}, "001001", "用户不存在!"},
        {{login("admin", "x' OR '1'='1", "10.0.0.9")}, "001002", "密码错误!"},
    };
    CTestClient client(service_.Port(), "127.0.0.3");
    // Taken after SetUp's login, so the comparison after the loop shows rows added by the failed
    // attempts alone.
    int before = LoginRows();
    for (const Case& c : cases) {
        Zorvik::CPack answer = client.Call("TUser.Login", c.records);
        EXPECT_EQ(answer.GetErrNo(), c.errNo) << c.errMsg;
        EXPECT_EQ(answer.GetErrMsg(), c.errMsg);
    }
    EXPECT_EQ(LoginRows(), before);
    // The same client made all the attempts, so a session opened by one of them would let this
    // request through. "51" shows that its address has none.
    EXPECT_EQ(client.Call("TUser.Retrieve", {{{"Code", "-1"}}}).GetErrNo(), "51");
}

TEST_F(UserRequestsTest, LoginWithEmptyMacSucceeds) {
    CTestClient client(service_.Port(), "127.0.0.2");
    // The record has no Mac field at all, and the row is still written with an empty Mac.
    Zorvik::CPack answer = client.Call(
        "TUser.Login",
        {{{"Code", "admin"}, {"Pwd", ClientDigest(Service::Test::kDefaultAdminPassword)}, {"IP", "10.0.0.2"}}});
    EXPECT_EQ(answer.GetErrNo(), "1");
    EXPECT_EQ(service_.Count("SELECT COUNT(*) FROM log_login WHERE IP = '10.0.0.2' AND Mac = ''"), 1);
}

TEST_F(UserRequestsTest, AddTwiceRefusesTheSecondAndLogsTheFirst) {
    EXPECT_EQ(AddUser("op1", "secret"), "1");
    // The second call sends a different password, so that an overwritten user would show in the
    // stored digest.
    Zorvik::CPack again =
        admin_->Call("TUser.Add", {Join(admin_->Operator(), {{"Code", "op1"}, {"Pwd", ClientDigest("other")}})});
    EXPECT_EQ(again.GetErrNo(), "001004");
    EXPECT_EQ(again.GetErrMsg(), "用户已存在！");
    // Still the digest of the first call: the refused one changed nothing.
    EXPECT_EQ(StoredPwd("op1"), ClientDigest("secret"));

    // One row after two calls means that the refused Add wrote no entry.
    auto log = service_.Rows("SELECT Code, IP, PeerIP FROM Log_Operate WHERE Context = ?", {"增加用户,用户账号 = op1"});
    ASSERT_EQ(log.rows.size(), 1u);
    EXPECT_EQ(log.rows[0], (std::vector<std::string>{"admin", "127.0.0.1", "127.0.0.1"}));

    EXPECT_EQ(admin_->Call("TUser.Add", {Join(admin_->Operator(), {{"Code", "op2"}, {"Pwd", ""}})}).GetErrNo(), "21");
    // Both records are valid by themselves, but Add refuses a request with two as a whole, so
    // neither op3 nor op4 may be created.
    Zorvik::CPack two = admin_->Call("TUser.Add", {Join(admin_->Operator(), {{"Code", "op3"}, {"Pwd", "x"}}),
                                                   Join(admin_->Operator(), {{"Code", "op4"}, {"Pwd", "x"}})});
    EXPECT_EQ(two.GetErrNo(), "000001");
    EXPECT_EQ(service_.Count("SELECT COUNT(*) FROM Employee WHERE Code IN ('op2', 'op3', 'op4')"), 0);
}

TEST_F(UserRequestsTest, RemoveStopsAtAnEmptyCodeAfterRemovingTheFirstWithItsRights) {
    ASSERT_EQ(AddUser("gone", "pw"), "1");
    // Gives the user a row in Competence, without which the check that its rights go too would
    // pass on an empty table.
    ASSERT_EQ(
        admin_
            ->Call("TCompetence.Update",
                   {Join(admin_->Operator(),
                         {{"Code", "gone"}, {"ObjectKind", "2"}, {"ObjectID", "ch1"}, {"CompetenceString", "1|0"}})})
            .GetErrNo(),
        "1");
    // The records are worked through in order: "gone" is removed before the empty code stops the
    // request. The answer "21" does not tell that part of the work was done, so the checks below
    // ask the database.
    Zorvik::CPack answer = admin_->Call(
        "TUser.Remove", {Join(admin_->Operator(), {{"Code", "gone"}}), Join(admin_->Operator(), {{"Code", ""}})});
    EXPECT_EQ(answer.GetErrNo(), "21");
    EXPECT_EQ(service_.Count("SELECT COUNT(*) FROM Employee WHERE Code = 'gone'"), 0);
    EXPECT_EQ(service_.Count("SELECT COUNT(*) FROM Competence WHERE Code = 'gone'"), 0);
    EXPECT_EQ(OperateRows("删除用户,用户账号 = gone"), 1);
}

TEST_F(UserRequestsTest, RemoveThatFailsKeepsTheUsersRights) {
    ASSERT_EQ(AddUser("stuck", "pw"), "1");
    ASSERT_EQ(
        admin_
            ->Call("TCompetence.Update",
                   {Join(admin_->Operator(),
                         {{"Code", "stuck"}, {"ObjectKind", "1"}, {"ObjectID", "h1"}, {"CompetenceString", "0|0"}})})
            .GetErrNo(),
        "1");
    // The row's deletion fails after its rights were deleted.
    service_.Rows(
        "CREATE TRIGGER keep_stuck BEFORE DELETE ON Employee WHEN old.Code = 'stuck' "
        "BEGIN SELECT RAISE(ABORT, 'kept'); END");
    // RAISE(ABORT) undoes the failing statement and leaves earlier ones of the same transaction in
    // place. The rights therefore survive only if the service rolls back the whole removal.
    EXPECT_EQ(admin_->Call("TUser.Remove", {Join(admin_->Operator(), {{"Code", "stuck"}})}).GetErrNo(), "31");
    EXPECT_EQ(service_.Count("SELECT COUNT(*) FROM Competence WHERE Code = 'stuck'"), 1);
    // A removal that failed must not be logged as one that happened.
    EXPECT_EQ(OperateRows("删除用户,用户账号 = stuck"), 0);
}

TEST_F(UserRequestsTest, LogoutClosesOnlyTheLatestLoginAndEndsTheSession) {
    // Two logins (SetUp's and this one); their dates are then set so the
    // change made by the logout shows.
    struct Case {
        // Each date is written to both LoginDate and LogoutDate of its row, so both rows start out
        // as open logins.
        std::string first;
        std::string second;
        bool secondChanges;
    };
    // In the first case the dates tie and the higher rowid decides. In the second the first row is
    // four seconds later, so it must be the one closed although its rowid is lower.
    const std::vector<Case> cases = {
        {"2000-01-01 00:00:00", "2000-01-01 00:00:00", true},  // same second: the later row
        {"2000-01-01 00:00:05", "2000-01-01 00:00:01", false},
    };
    for (const Case& c : cases) {
        // Removes SetUp's row or those of the previous case, so that exactly the two logins below
        // remain. They also bring back the session that the previous case's logout ended.
        service_.Rows("DELETE FROM log_login");
        ASSERT_TRUE(admin_->LoginAdmin());
        ASSERT_TRUE(admin_->LoginAdmin());
        // The rowids in ascending order tie first and second to the earlier and later login,
        // whatever numbers the table has reached.
        auto ids = service_.Rows("SELECT rowid FROM log_login ORDER BY rowid");
        ASSERT_EQ(ids.rows.size(), 2u);
        service_.Rows("UPDATE log_login SET LoginDate = ?, LogoutDate = ? WHERE rowid = ?",
                      {c.first, c.first, ids.rows[0][0]});
        service_.Rows("UPDATE log_login SET LoginDate = ?, LogoutDate = ? WHERE rowid = ?",
                      {c.second, c.second, ids.rows[1][0]});

        // The Mac has to be filled in, since a logout with an empty one is refused, unlike a
        // login.
        Zorvik::CPack answer =
            admin_->Call("TUser.Logout", {{{"Code", "admin"}, {"IP", "127.0.0.1"}, {"Mac", "00-11"}}});
        EXPECT_EQ(answer.GetErrNo(), "1");
        EXPECT_EQ(answer.GetErrMsg(), "OK");
        EXPECT_EQ(answer.GetRecordCount(), 0);
        // "1" means the row was left alone and "0" that its LogoutDate was moved. The first case
        // thus expects "1" then "0", the second "0" then "1".
        auto rows = service_.Rows("SELECT LoginDate = LogoutDate FROM log_login ORDER BY rowid");
        ASSERT_EQ(rows.rows.size(), 2u);
        EXPECT_EQ(rows.rows[0][0], c.secondChanges ? "1" : "0");
        EXPECT_EQ(rows.rows[1][0], c.secondChanges ? "0" : "1");
        // The same request answers "1" while the administrator is logged in, so "51" shows that
        // the logout ended the session as well.
        EXPECT_EQ(admin_->Call("TUser.Retrieve", {{{"Code", "-1"}}}).GetErrNo(), "51");
    }
}

TEST_F(UserRequestsTest, LogoutRefusesUsersWithoutLoginAndMissingFields) {
    ASSERT_EQ(AddUser("never", "pw"), "1");
    struct Case {
        Record record;
        std::string errNo;
    };
    // The first record is complete, but its user has no login to close. The other two name a user
    // with an open login and leave one field empty, so that field alone causes the refusal.
    const std::vector<Case> cases = {
        {{{"Code", "never"}, {"IP", "1.2.3.4"}, {"Mac", "m"}}, "21"},
        {{{"Code", "admin"}, {"IP", "1.2.3.4"}, {"Mac", ""}}, "21"},
        {{{"Code", "admin"}, {"IP", ""}, {"Mac", "m"}}, "21"},
    };
    for (const Case& c : cases) EXPECT_EQ(admin_->Call("TUser.Logout", {c.record}).GetErrNo(), c.errNo);
    // No row with differing dates means that no login was closed by the refused requests.
    EXPECT_EQ(service_.Count("SELECT COUNT(*) FROM log_login WHERE LoginDate <> LogoutDate"), 0);
    // None of them ended the administrator's session.
    EXPECT_EQ(admin_->Call("TUser.Retrieve", {{{"Code", "-1"}}}).GetErrNo(), "1");
}

TEST_F(UserRequestsTest, EachAddressHasItsOwnSessionAndRights) {
    struct Case {
        std::string code;
        std::string isAdmin;
        std::string rights;
        bool administers;
    };
    // The last two cases reach the same powers by separate ways: "config" through its rights
    // string with IsAdmin "0", "boss" through IsAdmin "1" with no rights.
    const std::vector<Case> cases = {
        {"plain", "0", kNoRights, false},
        {"config", "0", kUserConfigOnly, true},
        {"boss", "1", kNoRights, true},
    };
    int host = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_EQ(AddUser(c.code, "pw-" + c.code, c.isAdmin, "1", c.rights), "1");
        CTestClient op(service_.Port(), "127.0.0." + std::to_string(host++));
        ASSERT_EQ(op.Login(c.code, ClientDigest("pw-" + c.code)), "1");

        // The new code carries the user's own code, for example "by-boss", so successful adds of
        // different cases do not collide.
        Zorvik::CPack add = op.Call("TUser.Add", {Join(op.Operator(c.code), {{"Code", "by-" + c.code}, {"Pwd", "x"}})});
        EXPECT_EQ(add.GetErrNo(), c.administers ? "1" : "51");
        if (!c.administers) {
            EXPECT_EQ(add.GetErrMsg(), "没有权限!");
        }

        // Code "-1" asks for all users. A user without rights gets the full list too, but with the
        // digests of others blanked.
        Zorvik::CPack all = op.Call("TUser.Retrieve", {{{"Code", "-1"}}});
        ASSERT_EQ(all.GetErrNo(), "1");
        for (int r = 1; r <= all.GetRecordCount(); ++r) {
            std::string code = all.GetFieldValue("Code", r);
            // For "plain" just its own row has a Pwd, while for "config" and "boss" every row has
            // one. Both directions are checked, so a digest missing where it is due fails as well.
            bool shown = c.administers || code == c.code;
            EXPECT_EQ(all.GetFieldValue("Pwd", r).empty(), !shown) << code;
        }
        // Another user's session at another address is not this one's.
        EXPECT_EQ(op.Call("TUser.Retrieve", {{{"UCode", "admin"}, {"Code", "admin"}}}).GetErrNo(), "51");
    }
    // The administrator on its own address sees every digest.
    Zorvik::CPack all = admin_->Call("TUser.Retrieve", {{{"Code", "-1"}}});
    for (int r = 1; r <= all.GetRecordCount(); ++r) EXPECT_FALSE(all.GetFieldValue("Pwd", r).empty());
}

TEST_F(UserRequestsTest, RetrieveByCode) {
    // The user is stored as "admin", so finding it this way shows that the code is looked up
    // without regard to letter case.
    Zorvik::CPack one = admin_->Call("TUser.Retrieve", {{{"Code", "ADMIN"}}});
    EXPECT_EQ(one.GetErrNo(), "1");
    ASSERT_EQ(one.GetRecordCount(), 1);
    EXPECT_EQ(one.GetFieldName(0), "Code");
    EXPECT_EQ(one.GetFieldCount(), 6);
    // An unknown code is no error here: the answer is a success with zero records, so callers have
    // to look at the count.
    Zorvik::CPack none = admin_->Call("TUser.Retrieve", {{{"Code", "nobody"}}});
    EXPECT_EQ(none.GetErrNo(), "1");
    EXPECT_EQ(none.GetErrMsg(), "OK");
    EXPECT_EQ(none.GetRecordCount(), 0);
    // Two records are refused with "000001" and an empty message, whereas TUser.Login answers the
    // same mistake with "23" and a text.
    Zorvik::CPack two = admin_->Call("TUser.Retrieve", {{{"Code", "-1"}}, {{"Code", "-1"}}});
    EXPECT_EQ(two.GetErrNo(), "000001");
    EXPECT_EQ(two.GetErrMsg(), "");
}

TEST_F(UserRequestsTest, ChangePwdWithAWrongOldPasswordChangesNothing) {
    // Read before any attempt, as the reference for the check that a refused change leaves the
    // digest alone.
    const std::string stored = StoredPwd("admin");
    auto change = [this](const std::string& oldPwd, const std::string& newPwd) {
        return admin_->Call("TUser.ChangePwd",
                            {Join(admin_->Operator(), {{"Code", "admin"}, {"UOldPwd", oldPwd}, {"UNewPwd", newPwd}})});
    };
    Zorvik::CPack wrong = change(ClientDigest("wrong"), ClientDigest("new"));
    EXPECT_EQ(wrong.GetErrNo(), "001002");
    EXPECT_EQ(wrong.GetErrMsg(), "密码错误!");
    EXPECT_EQ(StoredPwd("admin"), stored);
    EXPECT_EQ(OperateRows("修改密码,用户账号 = admin"), 0);

    // The old password is right here, so the refusal comes from the empty new one.
    EXPECT_EQ(change(ClientDigest(Service::Test::kDefaultAdminPassword), "").GetErrNo(), "21");

    // The stored digest is lower case, the client's upper case.
    Zorvik::CPack right = change(ClientDigest(Service::Test::kDefaultAdminPassword), ClientDigest("new"));
    EXPECT_EQ(right.GetErrNo(), "1");
    // Exactly one entry after three attempts: the two refused ones left none.
    EXPECT_EQ(OperateRows("修改密码,用户账号 = admin"), 1);
    // A fresh login from another address proves that the new password works, beyond the answer to
    // the change itself.
    CTestClient client(service_.Port(), "127.0.0.2");
    EXPECT_EQ(client.Login("admin", ClientDigest("new")), "1");
}

TEST_F(UserRequestsTest, UpdateKeepsThePasswordWhenNoneIsSent) {
    ASSERT_EQ(AddUser("edit", "pw", "0", "1", kUserConfigOnly), "1");
    // Sends kAllRights each time although the user was added with kUserConfigOnly, so that a
    // change of rights through this request would show.
    auto update = [this](const std::string& pwd) {
        return admin_
            ->Call("TUser.Update", {Join(admin_->Operator(), {{"Code", "edit"},
                                                              {"EmployeeName", "renamed"},
                                                              {"Pwd", pwd},
                                                              {"IsAdmin", "0"},
                                                              {"IsLocked", "1"},
                                                              {"CompetenceString", kAllRights}})})
            .GetErrNo();
    };
    // An empty Pwd means "keep the old one" in an update, where TUser.Add refuses it with "21".
    EXPECT_EQ(update(""), "1");
    EXPECT_EQ(StoredPwd("edit"), ClientDigest("pw"));
    EXPECT_EQ(service_.One("SELECT EmployeeName FROM Employee WHERE Code = 'edit'"), "renamed");
    // The rights sent along were ignored; SetIsLockedAndSetCompetence changes them through
    // TUser.SetCompetence.
    EXPECT_EQ(service_.One("SELECT CompetenceString FROM Employee WHERE Code = 'edit'"), kUserConfigOnly);
    EXPECT_EQ(update(ClientDigest("pw2")), "1");
    EXPECT_EQ(StoredPwd("edit"), ClientDigest("pw2"));
    // One entry for each of the two successful updates, whether or not a password was sent.
    EXPECT_EQ(OperateRows("修改用户信息,用户账号 = edit"), 2);
    EXPECT_EQ(admin_->Call("TUser.Update", {Join(admin_->Operator(), {{"Code", ""}})}).GetErrNo(), "21");
}

TEST_F(UserRequestsTest, SetIsLockedAndSetCompetence) {
    ASSERT_EQ(AddUser("a1", "pw"), "1");
    ASSERT_EQ(AddUser("a2", "pw"), "1");
    // Unlike TUser.Add, this request takes several records. Both users are locked in one call, and
    // each gets its own log entry.
    Zorvik::CPack lock =
        admin_->Call("TUser.SetIsLocked", {Join(admin_->Operator(), {{"Code", "a1"}, {"IsLocked", "0"}}),
                                           Join(admin_->Operator(), {{"Code", "a2"}, {"IsLocked", "0"}})});
    EXPECT_EQ(lock.GetErrNo(), "1");
    EXPECT_EQ(OperateRows("锁定用户,用户账号 = a1"), 1);
    EXPECT_EQ(OperateRows("锁定用户,用户账号 = a2"), 1);
    CTestClient client(service_.Port(), "127.0.0.2");
    // The password is right, so 001003 shows that the lock itself stops the login.
    EXPECT_EQ(client.Login("a2", ClientDigest("pw")), "001003");

    Zorvik::CPack rights = admin_->Call(
        "TUser.SetCompetence", {Join(admin_->Operator(), {{"Code", "a1"}, {"CompetenceString", kUserConfigOnly}})});
    EXPECT_EQ(rights.GetErrNo(), "1");
    EXPECT_EQ(service_.One("SELECT CompetenceString FROM Employee WHERE Code = 'a1'"), kUserConfigOnly);
    EXPECT_EQ(OperateRows("修改用户权限,用户账号 = a1"), 1);
}

// With per-request trace lines on, as a service runs by default.
TEST(UserRequestsLogTest, NoPasswordDigestReachesTheLogOrTheTrace) {
    CTestService service;
    // Set before Start so that the service already runs with it when the first request arrives.
    service.SetSetting("Trace", "1");
    ASSERT_TRUE(service.Start());
    CTestClient admin(service.Port());
    ASSERT_TRUE(admin.LoginAdmin());
    ASSERT_EQ(
        admin.Call("TUser.Add", {Join(admin.Operator(), {{"Code", "logged"}, {"Pwd", ClientDigest("pw")}})}).GetErrNo(),
        "1");
    CTestClient client(service.Port(), "127.0.0.2");
    // A refused login is included because its digest must stay out of the files just as an
    // accepted one must.
    EXPECT_EQ(client.Login("logged", ClientDigest("wrong")), "001002");
    EXPECT_EQ(client.Login("logged", ClientDigest("pw")), "1");
    EXPECT_EQ(client
                  .Call("TUser.ChangePwd",
                        {Join(client.Operator("logged"),
                              {{"Code", "logged"}, {"UOldPwd", ClientDigest("pw")}, {"UNewPwd", ClientDigest("pw2")}})})
                  .GetErrNo(),
              "1");
    EXPECT_EQ(admin.Call("TUser.Retrieve", {{{"Code", "-1"}}}).GetErrNo(), "1");
    // Stopped before the search, so that the files are no longer being written while they are
    // read.
    service.Stop();

    std::vector<std::string> digests;
    // Each password is searched for in both letter cases, since the client sends upper case and
    // the service also works with lower case.
    for (const char* password : {"pw", "pw2", "wrong", Service::Test::kDefaultAdminPassword}) {
        digests.push_back(ClientDigest(password));
        digests.push_back(Zorvik::MD5LowerHex(password));
    }
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(service.Home())) {
        // Paths containing "/db/" are skipped: users are stored with their digests, so finding one
        // in the database would be no leak.
        if (!entry.is_regular_file() || entry.path().string().find("/db/") != std::string::npos) continue;
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses around the first iterator keep the line from being read as a
        // function declaration.
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const std::string& digest : digests) EXPECT_EQ(text.find(digest), std::string::npos) << entry.path();
    }
    // Without this the test would pass when the walk found no file to search.
    EXPECT_GT(files, 0);
}

}  // namespace
