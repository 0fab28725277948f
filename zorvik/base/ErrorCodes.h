#pragma once
// Answer codes with their messages, and the constants every handler and the
// message body share. An answer code travels as text in the body's ErrNo and
// is compared as text; its message goes into ErrMsg. Success is answered "1"
// with "OK", and a body nobody has answered yet carries "-1".

#include <string_view>

namespace Zorvik {

// Version of the database schema this service expects.
inline constexpr std::string_view SchemaVersion = "20261217";
// Reserved names; nothing reads them, they stay reserved.
inline constexpr std::string_view TrashName = "@trashhsart";
inline constexpr std::string_view TempName = "@temppmet";
// Server text of the database pool.
inline constexpr std::string_view DefaultServerAddress = "127.0.0.1";

// One answer: the message for ErrMsg and the code for ErrNo.
struct AnswerCode {
    std::string_view Message;
    std::string_view Code;
};

inline constexpr AnswerCode ErrDBInterface{"数据库接口挂接错误!", "6"};
inline constexpr AnswerCode ErrLogInterface{"日志读写接口挂接错误!", "9"};
inline constexpr AnswerCode ErrRemoteObjectEmpty{"远程对象为空", "11"};
inline constexpr AnswerCode ErrRemoteObjectMissing{"远程对象不存在!", "13"};
inline constexpr AnswerCode ErrFunNoEmpty{"功能号为空", "15"};
inline constexpr AnswerCode ErrNoHandler{"功能号找不到对应的处理接口!", "17"};
inline constexpr AnswerCode ErrParameter{"参数错误!", "21"};
inline constexpr AnswerCode ErrParameterCount{"参数个数错误!", "23"};
inline constexpr AnswerCode ErrExecute{"执行时发生错误!", "31"};
inline constexpr AnswerCode ErrSpaceLimit{"超过空间限制!", "41"};
inline constexpr AnswerCode ErrNoRight{"没有权限!", "51"};
inline constexpr AnswerCode ErrNotFound{"查找不到", "61"};
inline constexpr AnswerCode ErrConnect{"连接错误", "71"};
inline constexpr AnswerCode ErrLoggedIn{"账号已登录", "81"};

// A login (or a password change) whose password was not checked, because its
// address, or its user there, waits after failed logins: answered "001002"
// as a wrong password is (peers rely on the code), with a message that
// begins with LoginWaitLead and says how many seconds to wait.
inline constexpr std::string_view LoginWaitLead = "登录失败次数过多，请";

// Fixed parts of the message body.
inline constexpr char PackSeparator = '\x01';
inline constexpr std::string_view PackHead = "<?xml version=\"1.0\" encoding=\"GB2312\"?>";
inline constexpr std::string_view TagFrame = "Frame";
inline constexpr std::string_view TagFunNo = "FunNo";
inline constexpr std::string_view TagErrNo = "ErrNo";
inline constexpr std::string_view TagErrMsg = "ErrMsg";
inline constexpr std::string_view TagFields = "Fields";
inline constexpr std::string_view TagRecordSets = "RecordSets";
inline constexpr std::string_view TagRecordSet = "RecordSet";

}  // namespace Zorvik
