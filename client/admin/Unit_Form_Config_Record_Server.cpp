/*
 * Puts a table of the recording servers at the top of the page's right column. LoadServers walks
 * info_.SoftServerList, looks up each plug-in's name, and has ServerRow turn the record into the
 * nine texts of a row. FirstShow starts the loading.
 */
#include "client/admin/Unit_Form_Config_Record_Server.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/widgets/Unit_Form_CheckGrid.h"

#include <QVBoxLayout>

namespace Client {

namespace {
// "-1" and "true" give 是; "0", an empty text and text without a leading number give 否, since atoi
// returns 0 for it.
const char* YesNo(const std::string& flag) {
    // Read as a boolean: any number other than 0, or "true".
    return flag == "true" || (!flag.empty() && flag != "0" && flag != "false" && std::atoi(flag.c_str()) != 0) ? "是"
                                                                                                               : "否";
}

// Empty parts are kept, so "a__b" gives three parts, and an empty text gives one empty part.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + 1)
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}
}  // namespace

TForm_Config_Record_Server::TForm_Config_Record_Server(TPublicInfo& info, QWidget* parent)
    : TForm_RecordSchedule(info, kStoreType, TWindowTargets::ConfigRecordServer, parent) {
    setObjectName("TForm_Config_Record_Server");
    ctGrid_SoftServer = new TCheckGrid(
        this, "ctGrid_SoftServer",
        {"服务器名", "IP域名", "插件类型", "盘符配置", "报警空间", "覆盖", "报警", "单文件大小", "备注"}, false);
    ctGrid_SoftServer->KeepLastColumnFilled();
    ctGrid_SoftServer->setMaximumHeight(160);
    RightColumn()->insertWidget(0, ctGrid_SoftServer);
}

std::vector<std::string> TForm_Config_Record_Server::ServerRow(const TSoftServer& server,
                                                               const std::string& pluginName) {
    std::vector<std::string> row{server.SoftServerName, server.IPAddress, pluginName, server.StorageWhere, "", "", ""};
    // StorageHow holds the alarm space and two flags joined by underscores: "500_-1_0" fills the
    // cells with 500, 是 and 否. With fewer than three parts the three cells stay blank, so the
    // later columns keep their places.
    const std::vector<std::string> how = Split(server.StorageHow, '_');
    if (!server.StorageHow.empty() && how.size() > 2) {
        row[4] = how[0];
        row[5] = YesNo(how[1]);
        row[6] = YesNo(how[2]);
    }
    row.push_back(std::to_string(server.FileSize) + "M");
    row.push_back(server.Comments);
    return row;
}

void TForm_Config_Record_Server::LoadServers() {
    ctGrid_SoftServer->Clear();
    info_.SoftServerList.ForEach([&](TSoftServer& server) {
        // Only servers whose flag is exactly 1 are listed.
        if (server.WhetherUseVodService != 1) return;
        // A plug-in kind that is not in the list leaves its cell empty; the server is still shown.
        const TDDKObject* kind = info_.DDKList.FindByID(server.PluginsKind);
        ctGrid_SoftServer->AddRow(ServerRow(server, kind ? kind->DeviceName : std::string()), server.SoftServerID);
    });
}

}  // namespace Client
