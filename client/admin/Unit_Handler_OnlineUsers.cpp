/*
 * Fetches the list of online users into rows_. A refresh is refused while stopped, while another
 * is running or while modules are switching, and running_ is cleared on both outcomes of the
 * request.
 */
#include "client/admin/Unit_Handler_OnlineUsers.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/lib/ZorvikPack.h"

namespace Client {

bool TOnlineUsers::Refresh() {
    if (stopped_ || running_ || info_.ModuleSwitching) return false;
    running_ = true;
    Lib::TZorvikPack pack;
    pack.SetFunNo("TMonitor.Retrieve_OnlineUser");
    pack.SetFieldValue(1, "Code", info_.CurrentUser ? info_.CurrentUser->Code : std::string());
    bool ok = info_.SendRequest(pack) && pack.Succeeded();
    if (ok) {
        // Cleared only after success, so a failed request leaves the former rows.
        rows_.clear();
        for (int rec = 1; rec <= pack.RecordCount(); ++rec)
            rows_.push_back({pack.FieldByName(rec, "Code").AsString(),
                             pack.FieldByName(rec, "IsAdmin").AsBoolean() ? "管理员" : "操作员",
                             pack.FieldByName(rec, "Login_IPAddress").AsString(),
                             pack.FieldByName(rec, "Login_Datetime").AsString()});
    }
    running_ = false;
    return ok;
}

}  // namespace Client
