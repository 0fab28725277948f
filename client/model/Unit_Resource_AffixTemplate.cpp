/*
 * Keeps a local copy of the service's affix templates and finds one by its id. Retrieve asks
 * without a filter, then merges the reply in place under the list's lock, so a template that is
 * still in the reply keeps its object. A failed request returns 0 before anything is touched.
 */
#include "client/model/Unit_Resource_AffixTemplate.h"

#include "client/model/Unit_Resource_Host.h"

namespace Client {

using Lib::TZorvikPack;

TAffixTemplate* TAffixTemplateList::FindByID(const std::string& templateId) {
    return FindFirst([&](const TAffixTemplate& t) { return t.TemplateID == templateId; });
}

int TAffixTemplateList::Retrieve() {
    TZorvikPack pack;
    pack.SetFunNo("TDeviceAffixInfoTemplate.Retrieve");
    if (!info_.SendRequest(pack) || !pack.Succeeded()) return 0;
    std::lock_guard guard(Mutex());
    // Clearing the marks first lets the loop show which templates the service still has: those
    // left unmarked are removed below, so a successful reply without records empties the list.
    ForEach([](TAffixTemplate& t) { t.Seen = false; });
    for (int rec = 1; rec <= pack.RecordCount(); ++rec) {
        std::string id = pack.FieldByName(rec, "TemplateID").AsString();
        TAffixTemplate* item = FindByID(id);
        if (!item) item = Append(std::make_unique<TAffixTemplate>());
        item->TemplateID = id;
        item->TemplateName = pack.FieldByName(rec, "TemplateName").AsString();
        item->Affix_Dealers = pack.FieldByName(rec, "Affix_Dealers").AsString();
        item->Affix_Contact = pack.FieldByName(rec, "Affix_Contact").AsString();
        item->Affix_Tel = pack.FieldByName(rec, "Affix_Tel").AsString();
        item->Affix_Address = pack.FieldByName(rec, "Affix_Address").AsString();
        item->Affix_BuyDate = pack.FieldByName(rec, "Affix_BuyDate").AsString();
        item->Affix_RepairDate = pack.FieldByName(rec, "Affix_RepairDate").AsString();
        item->Seen = true;
    }
    RemoveIf([](const TAffixTemplate& t) { return !t.Seen; });
    info_.Settle();
    return 1;
}

}  // namespace Client
