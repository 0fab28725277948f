/*
 * Fills and sends the packs for table reads and for changes; a call succeeds only when the
 * exchange worked and the service reported success.
 */
#include "client/model/Unit_Resource_Request.h"

namespace Client {

using Lib::TZorvikPack;

bool SendRetrieve(TResourceHost& info, TZorvikPack& pack, const char* funNo, const char* idField) {
    pack.SetFunNo(funNo);
    pack.SetFieldValue(1, idField, "-1");
    return info.SendRequest(pack) && pack.Succeeded();
}

bool SendChange(TResourceHost& info, TZorvikPack& pack, const char* funNo, int records,
                const std::function<void(TZorvikPack&, int rec)>& fill) {
    pack.SetFunNo(funNo);
    // Records count from 1. With records 0 fill never runs and the pack goes out without operator
    // fields.
    for (int rec = 1; rec <= records; ++rec) {
        info.AddOperatorFields(pack, rec);
        fill(pack, rec);
    }
    return info.SendRequest(pack) && pack.Succeeded();
}

void AnnounceChange(TResourceHost& info) {
    info.RefreshForms();
    info.Settle();
}

}  // namespace Client
