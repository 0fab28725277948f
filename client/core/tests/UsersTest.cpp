// Users and rights: the right strings, the object rights, and the user
// requests against a stand-in service.

#include "client/core/tests/CoreTestSupport.h"

#include "client/lib/ZorvikWithStringUtility.h"

#include <gtest/gtest.h>

using namespace Client;
using namespace ClientTest;
using Client::Lib::TZorvikPack;

// Flag k is the character at index 2k, because a bar follows each digit. Flag 11 sits at index 22,
// so a full string of twelve flags has 23 characters. A shorter string grants nothing, not even
// the flags it does contain.
TEST(TUser, RightFlagsSitAtEvenPositions) {
    struct Case {
        const char* rights;
        int k;
        bool expected;
    } cases[] = {
        {"1|0|0|0|0|0|0|0|0|0|0|0", 0, true},
        {"1|0|0|0|0|0|0|0|0|0|0|0", 1, false},
        {"0|0|0|0|0|0|0|0|0|0|0|1", 11, true},
        {"0|0|0|0|0|0|0|0|0|1|0|0", 9, true},
        {"1|1|1|1|1|1|1|1|1|1|1", 0, false},  // 21 characters: too short to hold 12 flags
        {"", 0, false},
    };
    for (const Case& c : cases) {
        TUser user;
        user.CompetenceString = c.rights;
        EXPECT_EQ(user.HasRight(c.k), c.expected) << c.rights << " k=" << c.k;
    }
    TUser manager;
    // Only flag 4 is set. Both bounds of HasAnyRight belong to the range: 0 to 4 finds the flag at
    // its upper end, while 5 to 9 misses it.
    manager.CompetenceString = "0|0|0|0|1|0|0|0|0|0|0|0";
    EXPECT_TRUE(manager.HasAnyRight(0, 4));
    EXPECT_FALSE(manager.HasAnyRight(5, 9));
}

TEST(TCompetenceList, FirstEntryDecidesAndObjectsWithoutEntryAreOpen) {
    TempHome home;
    auto info = MakeInfo(home, 1);
    TCompetenceList& list = info->CompetenceList;
    // The list takes ownership of each entry through the move, so the tests keep no pointer to it.
    auto add = [&](const char* code, int kind, const char* id, const char* rights) {
        auto entry = std::make_unique<TCompetence>();
        entry->Code = code;
        entry->ObjectKind = kind;
        entry->ObjectID = id;
        entry->CompetenceString = rights;
        list.Append(std::move(entry));
    };
    // Nine flags and eight bars make 17 characters, enough for the string to be used. The first
    // flag refuses playing; the others leave PTZ and download allowed.
    add("op", 2, "{CH1}", "0|1|1|1|1|1|1|1|1");
    add("op", 2, "{CH2}", "0|0|0|0|0|0|0|0");  // 15 characters: allows everything
    EXPECT_FALSE(list.CanPlay("op", 2, "{CH1}"));
    EXPECT_TRUE(list.CanPTZ("op", 2, "{CH1}"));
    EXPECT_TRUE(list.CanDownload("op", 2, "{CH1}"));
    EXPECT_TRUE(list.CanPlay("op", 2, "{CH2}"));
    EXPECT_TRUE(list.CanPlay("op", 2, "{ch1}"));  // ids compare exactly
    // The user code is part of the lookup too: the entry for "op" does not bind "other", who has
    // no entry and is therefore allowed.
    EXPECT_TRUE(list.CanPlay("other", 2, "{CH1}"));
}

TEST(TUser, LoginSendsTheDigestAndTakesTheAnswer) {
    FakeService service;
    // The number the handler returns is what Login gives back: 1 for success, 1002 here for a
    // wrong password. The comparison with the MD5 text also proves that the password is not sent
    // in clear.
    service.On("TUser.Login", [](TZorvikPack& request, TZorvikPack& answer) {
        if (request.FieldByName(1, "Pwd").AsString() != Lib::MD5String("pw")) return 1002;
        answer.SetFieldValue(1, "EmployeeName", "值班员");
        answer.SetFieldValue(1, "IsAdmin", "1");
        answer.SetFieldValue(1, "IsLocked", "1");
        answer.SetFieldValue(1, "CompetenceString", "1|1|1|1|1|1|1|1|1|1|1|1");
        return 1;
    });
    TempHome home;
    auto info = MakeInfo(home, service.Port());
    TUser& user = *info->CurrentUser;
    user.Code = "op";
    user.SetPassword("wrong");
    // A refused login must leave the user as it was, with no name and no rights, since the answer
    // holds no usable fields.
    EXPECT_EQ(user.Login(*info), 1002);
    EXPECT_EQ(user.EmployeeName, "");
    EXPECT_FALSE(user.HasRight(0));

    user.SetPassword("pw");
    EXPECT_EQ(user.Login(*info), 1);
    EXPECT_EQ(user.EmployeeName, "值班员");
    EXPECT_TRUE(user.IsAdmin);
    // The service's IsLocked and the client's Disabled run opposite ways: "1" in the answer gives
    // Disabled false. The list tests below rely on the same inversion in both directions.
    EXPECT_FALSE(user.Disabled);
    EXPECT_TRUE(user.HasRight(11));
    EXPECT_EQ(service.Requests("TUser.Login").back()->pack.FieldByName(1, "Code").AsString(), "op");

    // A remembered login holds only the digest and still logs in.
    user.SetPasswordDigest(Lib::MD5String("pw"));
    EXPECT_EQ(user.Login(*info), 1);
    // With only a digest at hand the typed text has to be hashed for the comparison. The second
    // argument asks for case to be ignored; with false, "PW" does not match.
    EXPECT_TRUE(user.PasswordMatches("pw", false));
    EXPECT_FALSE(user.PasswordMatches("PW", false));
}

TEST(TUser, ChangePwdSendsBothDigestsAndKeepsTheNewPassword) {
    FakeService service;
    TempHome home;
    auto info = MakeInfo(home, service.Port());
    TUser& user = *info->CurrentUser;
    user.SetPassword("old");
    ASSERT_TRUE(user.ChangePwd(*info, "old", "New1"));
    auto request = service.Requests("TUser.ChangePwd").at(0);
    EXPECT_EQ(request->pack.FieldByName(1, "UOldPwd").AsString(), Lib::MD5String("old"));
    EXPECT_EQ(request->pack.FieldByName(1, "UNewPwd").AsString(), Lib::MD5String("New1"));
    EXPECT_EQ(request->pack.FieldByName(1, "UCode").AsString(), "admin");
    // After the service accepts the change, the object holds the new password in clear, which is
    // what lets "new1" match "New1" without regard to case.
    EXPECT_EQ(user.Pwd, "New1");
    EXPECT_TRUE(user.PasswordMatches("new1", true));
}

TEST(TUserList, RetrieveMergesAndAFailedRetrieveChangesNothing) {
    FakeService service;
    std::vector<std::string> codes = {"a", "b"};
    int errNo = 1;
    // The handler captures codes and errNo by reference, so the test changes what the service
    // answers by assigning to them between two calls.
    service.On("TUser.Retrieve", [&](TZorvikPack&, TZorvikPack& answer) {
        int rec = 1;
        for (const std::string& code : codes) {
            answer.SetFieldValue(rec, "Code", code);
            answer.SetFieldValue(rec, "IsLocked", "0");
            ++rec;
        }
        return errNo;
    });
    TempHome home;
    auto info = MakeInfo(home, service.Port());
    TUserList& list = info->UserList;
    ASSERT_EQ(list.Retrieve(), 1);
    ASSERT_EQ(list.Count(), 2);
    // The pointer is kept to compare identity after the next Retrieve. Other code may hold such
    // pointers, so a merge has to update a user in place and not replace it.
    TUser* b = list.FindByID("b");
    EXPECT_TRUE(b->Disabled);

    codes = {"b", "c"};
    // From a, b to b, c: a is removed, b stays and c is added, so the count is 2 again.
    ASSERT_EQ(list.Retrieve(), 1);
    EXPECT_EQ(list.FindByID("a"), nullptr);
    EXPECT_EQ(list.FindByID("b"), b);  // the same object survives
    EXPECT_EQ(list.Count(), 2);

    // The failing answer has no rows. If it were merged like a good one, the list would be
    // emptied; Retrieve must look at the error number first and return 0.
    errNo = 3;
    codes = {};
    EXPECT_EQ(list.Retrieve(), 0);
    EXPECT_EQ(list.Count(), 2);
}

TEST(TUserList, AddSendsTheDigestAndTheListOwnsTheUserOnlyOnSuccess) {
    FakeService service;
    int errNo = 1;
    service.On("TUser.Add", [&](TZorvikPack&, TZorvikPack&) { return errNo; });
    TempHome home;
    auto info = MakeInfo(home, service.Port());
    auto user = std::make_unique<TUser>();
    user->Code = "new";
    user->Pwd = "pw";
    user->Disabled = true;
    // On failure Add returns 0 and the unique_ptr still owns the user, so the same object can be
    // offered again.
    errNo = 1003;
    EXPECT_EQ(info->UserList.Add(user.get()), 0);
    EXPECT_EQ(info->UserList.Count(), 0);
    errNo = 1;
    ASSERT_EQ(info->UserList.Add(user.get()), 1);
    // After a successful Add the list owns the object. The release has to follow, or the user
    // would be deleted twice.
    TUser* owned = user.release();
    EXPECT_EQ(info->UserList.FindByID("new"), owned);
    auto sent = service.Requests("TUser.Add").back();
    EXPECT_EQ(sent->pack.FieldByName(1, "Pwd").AsString(), Lib::MD5String("pw"));
    EXPECT_EQ(sent->pack.FieldByName(1, "IsLocked").AsString(), "0");
}
