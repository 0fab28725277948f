/*
 * Describes the database's tables as data and renders that description as SQL text; nothing here
 * runs a statement. MakeTables fills the list, mostly through Table, and adjusts single columns
 * before adding their table. SchemaTables builds the list once and keeps it, and SchemaStatements
 * turns it into CREATE TABLE statements followed by the indexes, which need their tables to exist.
 * The statements carry no IF NOT EXISTS, so running them on a database that already has these
 * tables fails.
 */
#include "service/DbSchema.h"

namespace Service {
namespace {

// Makes every column a text column; a caller that needs a number or another default changes the
// result afterwards. The key is kept as a name and compared with the columns in SchemaStatements,
// case included: a key that matches no column gives a table without a primary key, and no error.
DbTable Table(const std::string& name, const std::string& key, std::vector<std::string> texts) {
    DbTable table{name, key, {}};
    for (std::string& column : texts) table.columns.push_back(DbColumn{std::move(column), false, ""});
    return table;
}

// Column order matters: SchemaStatements keeps it, and an insert that does not name its columns
// fills them by position. No foreign keys are declared, so deleting a Branch row does not by
// itself touch the rows that hold its BranchID.
std::vector<DbTable> MakeTables() {
    std::vector<DbTable> t;
    // Organisation and devices.
    t.push_back(
        Table("Branch", "BranchID", {"BranchID", "BranchName", "ParentID", "Comment", "IdentifyCode", "MapID"}));
    // Ports and counts are text here like the rest, so sorting by ChannelCount puts '10' before
    // '9'.
    t.push_back(Table("RemoteHost", "RemoteHostID",
                      {"RemoteHostID",     "RemoteHostName", "BranchID",           "Kind",
                       "ProductorID",      "Comment",        "RemoteIP",           "RemotePort",
                       "WebPort",          "ChannelCount",   "AlarmInCount",       "AlarmOutCount",
                       "LoginName",        "LoginPwd",       "IsLocked",           "IdentifyCode",
                       "SerialNumber",     "Status",         "LastReportDateTime", "BindingMediaSvrID",
                       "BindingVodSvrID",  "MaintainStatus", "MaintainContext",    "Affix_Dealers",
                       "Affix_Contact",    "Affix_Tel",      "Affix_Address",      "Affix_BuyDate",
                       "Affix_RepairDate", "DiskInfo",       "AlarmChannelCount"}));
    DbTable channel = Table("Channel", "ChannelID",
                            {"ChannelID", "ChannelName", "BranchID", "RemoteHostID", "ChannelIndex", "IsLocked",
                             "IdentifyCode", "IsHaveCradleHead", "Comment"});
    // Index 4 counts from zero: ChannelID, ChannelName, BranchID, RemoteHostID, ChannelIndex. A
    // column inserted before it would silently make the wrong one numeric. The ChannelIndex
    // columns of log_dvralarminfo and VideoFile stay text.
    channel.columns[4].number = true;  // requests compare the channel number as a number
    // The list takes a copy, so a change made to channel after this line would not reach the
    // schema. The same holds for plan and link below.
    t.push_back(channel);
    t.push_back(Table("Preset", "", {"ChannelID", "PresetID", "PresetName"}));
    t.push_back(Table("Cruise", "", {"ChannelID", "CruiseIndex", "PresetIndex", "Preset", "StopSecond", "Speed"}));
    t.push_back(Table("DeviceAffixInfoTemplate", "TemplateID",
                      {"TemplateID", "TemplateName", "Affix_Dealers", "Affix_Contact", "Affix_Tel", "Affix_Address",
                       "Affix_BuyDate", "Affix_RepairDate"}));
    t.push_back(Table("Vender", "VenderID", {"VenderID", "VenderName", "Comment"}));
    t.push_back(Table("Productor", "ProductorID", {"ProductorID", "ProductorName", "VenderID", "Comment"}));
    t.push_back(Table("DeviceAlarmKind", "", {"AlarmKindID", "AlarmKindName", "ProductorID", "Comment"}));

    // Users and rights.
    t.push_back(Table("Employee", "Code", {"Code", "EmployeeName", "Pwd", "IsAdmin", "IsLocked", "CompetenceString"}));
    t.push_back(Table("Competence", "", {"Code", "ObjectKind", "ObjectID", "CompetenceString"}));

    // Views, maps and schedules.
    t.push_back(Table("PreviewGroup", "PreviewGroupID",
                      {"PreviewGroupID", "Kind", "Code", "PreviewGroupName", "Intervals", "Comment"}));
    t.push_back(Table("PreviewGroupItems", "", {"PreviewGroupID", "ChannelID"}));
    t.push_back(Table("Scene", "SceneID", {"SceneID", "SceneName", "Code", "WindowsMode", "Comment"}));
    t.push_back(Table("SceneItems", "", {"SceneID", "ObjectID", "ObjectKind", "WindowsIndex"}));
    t.push_back(Table("Map", "MapID", {"MapID", "MapName", "MapFilePath", "MapSize", "Comment"}));
    t.push_back(
        Table("Map_Dit", "", {"MapID", "ObjectKind", "ObjectID", "X", "Y", "BranchID", "RemoteHostID", "ChannelID"}));
    // Both template tables share this list, so an edit changes both. Table takes it by value and
    // moves the names out of its own copy, which leaves this one whole for the second call.
    const std::vector<std::string> templateColumns = {"TemplateID", "TemplateName", "TaskStr1", "TaskStr2", "TaskStr3",
                                                      "TaskStr4",   "TaskStr5",     "TaskStr6", "TaskStr7", "Comment"};
    t.push_back(Table("TaskTemplate", "TemplateID", templateColumns));
    t.push_back(Table("AlarmTimeTemplate", "TemplateID", templateColumns));
    t.push_back(
        Table("TaskItems", "TaskItemsID",
              {"TaskItemsID", "ChannelID", "Kind", "StoreType", "CodeType", "WeekString", "Time_Monday", "Time_Tuesday",
               "Time_Wednesday", "Time_Thursday", "Time_Friday", "Time_Saturday", "Time_Sunday", "Comment"}));

    // Alarm linkage. The plan loader also reads status and cyckind, and the
    // link loader IsSoundAlarm, ScrotInterval and IsMessage of a link row:
    // they follow the positional columns, so inserts into these two tables
    // name their columns.
    DbTable plan = Table("AlarmLinkConfig", "ID",
                         {"ID",           "ObjectKind",     "ObjectID",      "WeekString",       "Time_Monday",
                          "Time_Tuesday", "Time_Wednesday", "Time_Thursday", "Time_Friday",      "Time_Saturday",
                          "Time_Sunday",  "AlarmKind",      "IsTextAlarm",   "TextAlarmContext", "IsSoundAlarm",
                          "IsScrot",      "ScrotNumber",    "ScrotInterval", "IsVideo",          "VideoMinutes",
                          "IsPTZPreset",  "PTZPreset",      "IsMessage",     "IsRealplay",       "RealplayModel"});
    // Added by hand because Table cannot set a default: a row whose insert leaves status out gets
    // the text '0', not a number.
    plan.columns.push_back(DbColumn{"status", false, "0", false});
    plan.columns.push_back(DbColumn{"cyckind", false, "0", false});
    t.push_back(plan);
    DbTable link = Table("AlarmConfig_Link", "",
                         {"ID", "ObjectKind", "ObjectID", "AlarmKind", "RemoteHostID", "ChannelID", "IsScrot",
                          "ScrotNumber", "IsVideo", "VideoMinutes", "IsPTZPreset", "PTZPreset", "IsRealplay",
                          "RealplayModel", "IsAlarmOutPut", "AlarmOutChannelIndex", "AlarmOutState"});
    // AlarmLinkConfig has these three among its positional columns; here they come last, so the
    // two column lists cannot be swapped for each other.
    for (const char* extra : {"IsSoundAlarm", "ScrotInterval", "IsMessage"})
        link.columns.push_back(DbColumn{extra, false, "0", false});
    t.push_back(link);

    // Logs.
    t.push_back(Table("log_dvralarminfo", "AlarmInfoID",
                      {"AlarmInfoID", "AlarmDateTime", "AlarmKind", "AlarmContext", "RemoteHostID", "RemoteHostName",
                       "ChannelIndex", "ChannelName", "DealMan", "Comment", "Status"}));
    t.push_back(Table(
        "log_alarminfo_link", "ID",
        {"ID", "AlarmInfoID", "LinkDateTime", "LinkType", "LinkContext", "FilePath", "MsgContext", "MsgContact"}));
    t.push_back(
        Table("log_device", "ID", {"ID", "RemoteHostID", "LogDateTime", "OldStatus", "NewStatus", "MaintainContext"}));
    t.push_back(Table("log_login", "", {"Code", "LoginDate", "LogoutDate", "IP", "Mac"}));
    t.push_back(Table("Log_Operate", "", {"Code", "OperateDate", "IP", "Mac", "Context", "PeerIP"}));
    t.push_back(
        Table("Log_RealPlay_Video", "", {"Code", "RemoteHostID", "ChannelID", "OperateDatetime", "Context", "Kind"}));

    // Recordings and server programs.
    t.push_back(Table("VideoFile", "FileID",
                      {"FileID", "RemoteHostID", "RemoteHostIPAddress", "DeviceSerialNo", "ChannelIndex", "FileKind",
                       "FileName", "FileSize", "FileKeyword", "StartTime", "EndTime", "VODServerID", "Comments"}));
    t.push_back(Table("SoftServer", "SoftServerID",
                      {"SoftServerID",
                       "SoftServerName",
                       "SoftServerKind",
                       "IPAddress",
                       "TCP_Port",
                       "UDP_Port",
                       "PluginsKind",
                       "WhetherUseMediaService",
                       "WhetherUseVodService",
                       "WhetherUseDeviceStateService",
                       "WhetherUseAlarmService",
                       "WhetherUseWayhubService",
                       "DriverInfo",
                       "StorageWhere",
                       "StorageHow",
                       "FileSize",
                       "Comments",
                       "ServerCpuUsage",
                       "ServerMemTotal",
                       "ServerMemUsage",
                       "LastReportDateTime",
                       "StartDateTime"}));
    // An ordinary table despite its name: it is not created as TEMP, so its rows outlast the
    // connection.
    t.push_back(Table("tmp_SoftServer", "", {"IP", "SoftServerKind", "PluginsKind", "Port", "DriverInfo", "RTime"}));
    t.push_back(Table("videostorageconfig", "", {"ID", "Comment"}));
    t.push_back(Table("DBVersion", "", {"DatabaseVersion"}));
    return t;
}

// Makes an SQL string literal, doubling each single quote inside: it's becomes 'it''s'.
std::string Quote(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

}  // namespace

// Built on the first call, which C++ makes safe when several threads arrive together. The
// reference stays valid until the program's static objects are destroyed.
const std::vector<DbTable>& SchemaTables() {
    static const std::vector<DbTable> tables = MakeTables();
    return tables;
}

// Gives one statement per entry, without a closing semicolon. Table and column names go in
// unquoted, so a new name must be a plain identifier and not an SQL keyword.
std::vector<std::string> SchemaStatements() {
    std::vector<std::string> out;
    for (const DbTable& table : SchemaTables()) {
        std::string sql = "CREATE TABLE " + table.name + " (";
        for (size_t i = 0; i < table.columns.size(); ++i) {
            const DbColumn& c = table.columns[i];
            sql += (i ? ", " : "") + c.name;
            // A default of 0 gives TEXT COLLATE NOCASE DEFAULT '0'. A number column ignores def,
            // so a row that omits it holds NULL.
            sql += c.number ? " INTEGER" : " TEXT COLLATE NOCASE DEFAULT " + Quote(c.def);
            // The key inherits NOCASE, so 'ab1' and 'AB1' count as duplicates. Rows that omit a
            // text key all take its default, and the second such insert fails.
            if (c.name == table.key) sql += " PRIMARY KEY";
        }
        out.push_back(sql + ")");
    }
    // Lookups the requests make on large tables.
    out.push_back("CREATE INDEX IX_Channel_RemoteHostID ON Channel (RemoteHostID)");
    out.push_back("CREATE INDEX IX_VideoFile_StartTime ON VideoFile (StartTime)");
    // Serves lookups by RemoteHostID alone or with ChannelIndex; a search by ChannelIndex alone
    // cannot seek in it directly.
    out.push_back("CREATE INDEX IX_VideoFile_RemoteHostID ON VideoFile (RemoteHostID, ChannelIndex)");
    out.push_back("CREATE INDEX IX_log_dvralarminfo_AlarmDateTime ON log_dvralarminfo (AlarmDateTime)");
    out.push_back("CREATE INDEX IX_Log_Operate_OperateDate ON Log_Operate (OperateDate)");
    out.push_back("CREATE INDEX IX_log_login_LoginDate ON log_login (LoginDate)");
    return out;
}

}  // namespace Service
