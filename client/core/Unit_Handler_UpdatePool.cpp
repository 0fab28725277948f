/*
 * Sends each whole-system operation as one request through Run, which reduces the outcome to a
 * single number.
 */
#include "client/core/Unit_Handler_UpdatePool.h"

#include "client/core/Unit_Handler_PublicInfo.h"

namespace Client {

int TUpdatePool::Run(const char* funNo, const char* field, const std::string& value) {
    Lib::TZorvikPack pack;
    pack.SetFunNo(funNo);
    // With a null field, as InitializeData passes, the request carries no field and value is
    // ignored.
    if (field) pack.SetFieldValue(1, field, value);
    return info_.SendRequest(pack) ? pack.ErrNo() : -1;
}

int TUpdatePool::ExportData(const std::string& path) { return Run("TSystem.ExportData", "ExportPath", path); }
int TUpdatePool::ImportData(const std::string& path) { return Run("TSystem.ImportData", "ImportPath", path); }
int TUpdatePool::InitializeData() { return Run("TSystem.InitializeData", nullptr, ""); }

}  // namespace Client
