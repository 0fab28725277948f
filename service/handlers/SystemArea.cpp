// Requests TSystem.*: the whole database at once - emptied to its default
// rows, exported into a folder, or replaced by an exported file.

#include "service/HandlerContext.h"
#include "service/HandlerTable.h"
#include "service/InitDatabase.h"
#include "service/PublicInfo.h"
#include "service/handlers/Areas.h"
#include "service/handlers/DatabaseMaintenance.h"
#include "zorvik/net/NetPacket.h"

namespace Service {
namespace {

const Zorvik::AnswerCode kWrongRecordCount{"参数行数不正确", "000001"};
const Zorvik::AnswerCode kClearFailed{"清空数据失败", "005001"};
const Zorvik::AnswerCode kDefaultsFailed{"初始化数据失败", "005002"};
const Zorvik::AnswerCode kNoExportFolder{"导出数据提供的路径不存在", "005003"};
const Zorvik::AnswerCode kExportFailed{"导出数据失败", "005004"};
const Zorvik::AnswerCode kNoImportFile{"导入的文件不存在", "005005"};
const Zorvik::AnswerCode kImportFailed{"导入数据失败", "005006"};

// Needs no record in the request, so the count is not checked. The two steps have their own codes:
// 005002 tells the client that the old data is already gone and only the default rows failed.
bool TSystem_InitializeData(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    PublicInfo* info = PublicInfo::Instance();
    // The administrator password for the default rows comes from the configuration, or from the
    // built-in default when no PublicInfo exists.
    CInitDatabase init(h.Pool(),
                       info != nullptr ? info->Config().DefaultAdminPwd : CInitDatabase::DefaultAdminPassword);
    // Clearing must come first, as the default rows would otherwise be emptied out with the rest.
    if (!init.ClearAllData()) return h.Fail(kClearFailed);
    if (!init.InitDefaultData()) return h.Fail(kDefaultsFailed);
    return h.Ok();
}

bool TSystem_ExportData(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    if (h.RecordCount() != 1) return h.Fail(kWrongRecordCount);
    switch (CDatabaseMaintenance(h.Pool()).Export(h.Field("ExportPath"))) {
        case CDatabaseMaintenance::Result::Ok:
            return h.Ok();
        case CDatabaseMaintenance::Result::BadFolder:
            return h.Fail(kNoExportFolder);
        // A result added to the enum later lands here as a failed export, not as a success.
        default:
            return h.Fail(kExportFailed);
    }
}

bool TSystem_ImportData(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    if (h.RecordCount() != 1) return h.Fail(kWrongRecordCount);
    switch (CDatabaseMaintenance(h.Pool()).Import(h.Field("ImportPath"))) {
        case CDatabaseMaintenance::Result::Ok:
            // A file exported by an earlier release is brought up to the
            // schema the handlers write, as at start-up.
            CInitDatabase(h.Pool()).UpgradeDatabase();
            return h.Ok();
        case CDatabaseMaintenance::Result::ImportFailed:
            return h.Fail(kImportFailed);
        // Unlike the export, the default case here is the missing file, so a new Result value
        // would be answered as 005005 unless it gets its own case.
        default:
            return h.Fail(kNoImportFile);
    }
}

}  // namespace

// The handlers are local to this file, so these entries are the only way to reach them. The names
// are the request names and must stay as the clients send them.
void RegisterSystemArea(CHandlerTable& table) {
    table.Set("TSystem.InitializeData", TSystem_InitializeData);
    table.Set("TSystem.ExportData", TSystem_ExportData);
    table.Set("TSystem.ImportData", TSystem_ImportData);
}

}  // namespace Service
