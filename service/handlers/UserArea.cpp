/*
 * Answers the requests on operator accounts, which live in the Employee table. A handler checks
 * the request's fields, runs its statements with bound values and, for changes to an account,
 * writes an operation-log row before it answers. Login and logout also keep two records in step: a
 * log_login row and the session held in memory for the peer address. Retrieval later reads those
 * sessions to decide whose password digests the asker may see. Both login and password change go
 * through CPasswordCheck, which must be asked whether to wait before a password is compared and
 * told the outcome afterwards.
 */
#include "service/AccessCheck.h"
#include "service/HandlerContext.h"
#include "service/HandlerTable.h"
#include "service/OperateLog.h"
#include "service/PasswordCheck.h"
#include "service/PublicInfo.h"
#include "service/ServiceLog.h"
#include "service/UserSessions.h"
#include "service/handlers/Areas.h"
#include "zorvik/db/DBLinkerPool.h"
#include "zorvik/net/NetPacket.h"
#include "zorvik/base/Pack.h"

#include <cctype>

namespace Service {
namespace {

using Zorvik::AnswerCode;
using Zorvik::CDBRows;

// TUser.Add answers a wrong record count in the six-digit form, the rest in
// the two-digit one.
constexpr CodeFamily AddCodes{{"", "000001"}, Zorvik::ErrParameter, Zorvik::ErrExecute};

constexpr AnswerCode ErrUnknownUser{"用户不存在!", "001001"};

constexpr AnswerCode ErrUserLocked{"该用户已被锁定!", "001003"};

// Shares code 001004 with ErrUserExists. The two belong to different requests, login and add, so a
// client must read the code together with the request it sent.
constexpr AnswerCode ErrLoginRow{"添加登陆日志失败", "001004"};

constexpr AnswerCode ErrUserExists{"用户已存在！", "001004"};

// LogoutDate starts equal to LoginDate, so a login that is never closed reads as one of zero
// length. TUserLogout later writes the real time.
const char* const kLoginRowInsert =
    "INSERT INTO log_login (Code, LoginDate, LogoutDate, IP, Mac) "
    "VALUES (?, datetime('now','localtime'), datetime('now','localtime'), ?, ?)";

// Null when no PublicInfo exists, so callers must test the result before use.
CUserSessions* Sessions() {
    PublicInfo* info = PublicInfo::Instance();
    return info != nullptr ? &info->Sessions() : nullptr;
}

// Rows held in memory into the answer body, as Query would have put them.
void PutRows(Zorvik::CPack& answer, const CDBRows& rows) {
    answer.Reset();
    // Rows of the answer count from 1, those in memory from 0. The second bound on c keeps a row
    // shorter than the column list from being read past its end.
    for (size_t r = 0; r < rows.rows.size(); ++r)
        for (size_t c = 0; c < rows.columns.size() && c < rows.rows[r].size(); ++c)
            answer.AddFieldValue(rows.columns[c], static_cast<int>(r + 1), rows.rows[r][c]);
    answer.EndRecord();
}

// User codes compare as the database compares them: A-Z without case.
bool SameCode(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Who asks a retrieval: the users logged in at the peer address, and
// whether one of them may administer users (and so see every digest).
struct Viewer {
    std::vector<std::string> Codes;
    bool Administrator = false;
};

// The viewer is known by peer address, not by a code in the request, so operators logged in from
// one address share a view. With one administrator among them, all requests from that address see
// every digest.
Viewer ViewerAt(CHandlerContext& h) {
    Viewer viewer;
    if (CUserSessions* sessions = Sessions()) viewer.Codes = sessions->Users(h.PeerAddress());
    for (const std::string& code : viewer.Codes) {
        CDBRows rows;
        // A code that cannot be read or has no row any more adds no rights. An error here thus
        // hides digests rather than showing them.
        if (!h.Pool().Select("SELECT IsAdmin, CompetenceString FROM Employee WHERE Code = ?", {code}, rows) ||
            rows.rows.empty())
            continue;
        if (rows.Value(0, "IsAdmin") == "1" ||
            CAccessCheck::HasGlobalRight(rows.Value(0, "CompetenceString"), GlobalRight::UserConfig))
            viewer.Administrator = true;
    }
    return viewer;
}

// A password digest is as good as the password for logging in, so a
// non-administrator sees only the digests of the users logged in with it.
void HideOtherDigests(const Viewer& viewer, CDBRows& rows) {
    if (viewer.Administrator) return;
    // The column count stands for "not found". Without a Pwd column there is nothing to hide.
    // Without a Code column no row can count as the viewer's own, so all digests are blanked.
    size_t pwd = rows.columns.size();
    size_t code = rows.columns.size();
    for (size_t c = 0; c < rows.columns.size(); ++c) {
        if (rows.columns[c] == "Pwd")
            pwd = c;
        else if (rows.columns[c] == "Code")
            code = c;
    }
    if (pwd == rows.columns.size()) return;
    for (auto& row : rows.rows) {
        bool own = false;
        for (const std::string& viewerCode : viewer.Codes)
            own = own || (code < row.size() && SameCode(row[code], viewerCode));
        // Blanked, not removed, so the answer keeps the same columns for every viewer.
        if (!own && pwd < row.size()) row[pwd].clear();
    }
}

// One operation-log row for record `row` of a multi-record request.
void WriteRecordLog(CHandlerContext& h, int row, const std::string& context) {
    // Takes the operator's details from the record itself, since each record of such a request
    // carries its own UCode, UIP and UMac.
    WriteOperateLog(h.Pool(), h.Field("UCode", row), h.Field("UIP", row), h.Field("UMac", row), context,
                    h.PeerAddress());
}

bool TUserRetrieve(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, SixDigitCodes);
    h.Answer().Reset();
    if (!h.RequireOneRecord()) return false;
    std::string code = h.Field("Code");
    // Read into memory instead of straight into the answer, so that digests can be blanked before
    // anything is put in the packet.
    CDBRows rows;
    bool ok = CHandlerContext::IsAll(code) ? h.Select("SELECT * FROM Employee", {}, rows)
                                           : h.Select("SELECT * FROM Employee WHERE Code = ?", {code}, rows);
    if (!ok) return false;
    HideOtherDigests(ViewerAt(h), rows);
    PutRows(h.Answer(), rows);
    return h.Ok();
}

bool TUserAdd(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, AddCodes);
    h.Answer().Reset();
    std::string code;
    std::string pwd;
    if (!h.RequireOneRecord() || !h.RequireField("Code", code) || !h.RequireField("Pwd", pwd)) return false;
    CDBRows existing;
    // Looked up first so that a taken code gets its own answer instead of the general execution
    // error of a failed insert.
    if (!h.Select("SELECT Code FROM Employee WHERE Code = ?", {code}, existing)) return false;
    if (!existing.rows.empty()) return h.Fail(ErrUserExists);
    if (!h.Execute(
            "INSERT INTO Employee (Code, EmployeeName, Pwd, IsAdmin, IsLocked, CompetenceString) "
            "VALUES (?, ?, ?, ?, ?, ?)",
            {code, h.Field("EmployeeName"), pwd, h.Field("IsAdmin"), h.Field("IsLocked"), h.Field("CompetenceString")}))
        return false;
    h.WriteOperateLog("增加用户,用户账号 = " + code);
    return h.Ok();
}

// Leaves CompetenceString alone; the global rights change only through TUserSetCompetence. The
// other columns are overwritten with what the request holds, so a field left out does not keep its
// stored value.
bool TUserUpdate(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    h.Answer().Reset();
    std::string code;
    if (!h.RequireOneRecord() || !h.RequireField("Code", code)) return false;
    std::string pwd = h.Field("Pwd");
    std::string name = h.Field("EmployeeName");
    std::string isLocked = h.Field("IsLocked");
    std::string isAdmin = h.Field("IsAdmin");
    // An empty password keeps the stored one: a client that resends a row
    // whose digest it was not shown must not blank the password.
    bool ok = pwd.empty() ? h.Execute("UPDATE Employee SET EmployeeName = ?, IsLocked = ?, IsAdmin = ? WHERE Code = ?",
                                      {name, isLocked, isAdmin, code})
                          : h.Execute(
                                "UPDATE Employee SET EmployeeName = ?, Pwd = ?, IsLocked = ?, IsAdmin = ? "
                                "WHERE Code = ?",
                                {name, pwd, isLocked, isAdmin, code});
    if (!ok) return false;
    h.WriteOperateLog("修改用户信息,用户账号 = " + code);
    return h.Ok();
}

bool TUserRemove(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    h.Answer().Reset();
    if (!h.RequireRecords()) return false;
    // Each user is removed in a transaction of their own. When a later record fails, the users
    // before it stay removed and logged, though the request as a whole answers with an error.
    bool done = h.EachRecord([&h](int i) {
        std::string code;
        if (!h.RequireField("Code", code, i)) return false;
        // The rights go with the row or not at all: a user left without
        // object rows would read as holding every right.
        bool removed = h.Pool().Transaction([&code](Zorvik::CDBLinker& linker) {
            return linker.Execute("DELETE FROM Competence WHERE Code = ?", {code}) &&
                   linker.Execute("DELETE FROM Employee WHERE Code = ?", {code});
        });
        if (!removed) return h.FailExecute();
        WriteRecordLog(h, i, "删除用户,用户账号 = " + code);
        return true;
    });
    return done && h.Ok();
}

bool TUserLogin(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    h.Answer().Reset();
    std::string code;
    std::string pwd;
    std::string ip;
    if (!h.RequireOneRecord() || !h.RequireField("Code", code) || !h.RequireField("Pwd", pwd) ||
        !h.RequireField("IP", ip))
        return false;
    // The limit is asked before Employee is read, so a caller who must wait learns nothing about
    // the code or the password.
    CPasswordCheck check(h, code);
    if (check.MustWait()) return false;
    CDBRows rows;
    // This first query only separates an unknown code from a wrong password. The two give
    // different answers, and the flag passed to Failed tells the check whether the user exists.
    if (!h.Pool().Select("SELECT * FROM Employee WHERE Code = ?", {code}, rows) || rows.rows.size() != 1)
        return check.Failed(false, ErrUnknownUser);
    // Digests compare without regard to case: the client sends upper case,
    // the service stores its own in lower case.
    rows = {};
    if (!h.Pool().Select("SELECT * FROM Employee WHERE Code = ? AND Pwd = ? COLLATE NOCASE", {code, pwd}, rows) ||
        rows.rows.size() != 1)
        return check.Failed(true, ErrWrongPassword);
    check.Succeeded();
    PutRows(h.Answer(), rows);
    if (rows.Value(0, "IsLocked") == "0") return h.Fail(ErrUserLocked);
    // The login row is written before the session opens, so a failed insert refuses the login and
    // leaves no session without a row.
    if (!h.Pool().Execute(kLoginRowInsert, {code, ip, h.Field("Mac")})) {
        WriteLog("Login", std::string("添加登陆日志失败， SQL = ") + kLoginRowInsert);
        return h.Fail(ErrLoginRow);
    }
    // The session is kept under the address of the connection, while the IP field sent by the
    // client goes only into log_login. Logout and ViewerAt use the same peer address.
    if (CUserSessions* sessions = Sessions()) sessions->Open(h.PeerAddress(), code);
    return h.Ok();
}

bool TUserLogout(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    h.Answer().Reset();
    std::string code;
    std::string ip;
    std::string mac;
    if (!h.RequireOneRecord() || !h.RequireField("Code", code) || !h.RequireField("IP", ip) ||
        !h.RequireField("Mac", mac))
        return false;
    PublicInfo* info = PublicInfo::Instance();
    // Tested before anything is written, so a refused request leaves both the login row and the
    // session untouched. Without a PublicInfo there is no access check to ask.
    if (info != nullptr && !info->Access().MayLogOut(h.PeerAddress(), code)) {
        WriteLog("AccessCheck", "refused logout of " + code + " from " + h.PeerAddress());
        return h.Fail(Zorvik::ErrNoRight);
    }
    // Only the latest login row is closed, also when two logins fall in the
    // same second.
    CDBRows closed;
    // RETURNING lets one statement close the row and report whether there was one. With rows 7 and
    // 9 both at the latest LoginDate, the second sort key picks 9.
    if (!h.Select("UPDATE log_login SET LogoutDate = ? WHERE rowid = "
                  "(SELECT rowid FROM log_login WHERE Code = ? ORDER BY LoginDate DESC, rowid DESC LIMIT 1) "
                  "RETURNING LoginDate",
                  {NowText(), code}, closed))
        return false;
    if (closed.rows.empty()) return h.FailParameter();  // the user never logged in
    if (CUserSessions* sessions = Sessions()) sessions->Close(h.PeerAddress(), code);
    h.Answer().Reset();
    return h.Ok();
}

bool TUserChangePwd(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    h.Answer().Reset();
    std::string code;
    std::string oldPwd;
    std::string newPwd;
    if (!h.RequireOneRecord() || !h.RequireField("Code", code) || !h.RequireField("UOldPwd", oldPwd) ||
        !h.RequireField("UNewPwd", newPwd))
        return false;
    PublicInfo* info = PublicInfo::Instance();
    // The right is tested before the password, so a refused request is not counted as a failed
    // password attempt.
    if (info != nullptr && !info->Access().MayChangePassword(h.PeerAddress(), code)) {
        WriteLog("AccessCheck", "refused password change of " + code + " from " + h.PeerAddress());
        return h.Fail(Zorvik::ErrNoRight);
    }
    // The old password is a password check like a login's, under the same limit.
    CPasswordCheck check(h, code);
    if (check.MustWait()) return false;
    CDBRows changed;
    // The old password is compared in the same statement that stores the new one, so no other
    // change can slip in between the check and the update.
    if (!h.Select("UPDATE Employee SET Pwd = ? WHERE Code = ? AND Pwd = ? COLLATE NOCASE RETURNING Code",
                  {newPwd, code, oldPwd}, changed))
        return false;
    // No row changed means either an unknown code or a wrong old password. The second query finds
    // out which, but only for the flag given to Failed; the error passed on is the same for both.
    if (changed.rows.empty()) {
        CDBRows user;
        const bool known =
            h.Pool().Select("SELECT Code FROM Employee WHERE Code = ?", {code}, user) && !user.rows.empty();
        return check.Failed(known, ErrWrongPassword);
    }
    check.Succeeded();
    h.WriteOperateLog("修改密码,用户账号 = " + code);
    return h.Ok();
}

bool TUserSetCompetence(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    h.Answer().Reset();
    if (!h.RequireOneRecord()) return false;
    std::string code = h.Field("Code");
    // Replaces the whole string of global rights; nothing is merged with the stored one. The
    // object rights in Competence are not touched.
    if (!h.Execute("UPDATE Employee SET CompetenceString = ? WHERE Code = ?", {h.Field("CompetenceString"), code}))
        return false;
    h.WriteOperateLog("修改用户权限,用户账号 = " + code);
    return h.Ok();
}

bool TUserSetIsLocked(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    h.Answer().Reset();
    if (!h.RequireRecords()) return false;
    // Each record is stored and logged by itself, so when one fails, those before it keep their
    // new state.
    bool done = h.EachRecord([&h](int i) {
        std::string code = h.Field("Code", i);
        if (!h.Execute("UPDATE Employee SET IsLocked = ? WHERE Code = ?", {h.Field("IsLocked", i), code})) return false;
        WriteRecordLog(h, i, "锁定用户,用户账号 = " + code);
        return true;
    });
    return done && h.Ok();
}

}  // namespace

// Ties the request names to the handlers above, which are local to this file and run only through
// these entries. A new user request needs its handler and a line here.
void RegisterUserArea(CHandlerTable& table) {
    table.Set("TUser.Retrieve", TUserRetrieve);
    table.Set("TUser.Add", TUserAdd);
    table.Set("TUser.Update", TUserUpdate);
    table.Set("TUser.Remove", TUserRemove);
    table.Set("TUser.Login", TUserLogin);
    table.Set("TUser.Logout", TUserLogout);
    table.Set("TUser.ChangePwd", TUserChangePwd);
    table.Set("TUser.SetCompetence", TUserSetCompetence);
    table.Set("TUser.SetIsLocked", TUserSetIsLocked);
}

}  // namespace Service
