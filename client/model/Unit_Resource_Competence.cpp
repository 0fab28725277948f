/*
 * Mirrors operators' rights on single objects and answers whether one right is granted. An entry
 * is identified by code, object kind and object id together, and Retrieve, Update and Can all look
 * it up by these three. Retrieve replaces the local set by marking and removing; Update sends
 * entries and copies them into the list once the service has accepted them.
 */
#include "client/model/Unit_Resource_Competence.h"

#include "client/model/Unit_Resource_Host.h"

namespace Client {

using Lib::TZorvikPack;

TCompetence* TCompetenceList::FindByID(const std::string& code, int objectKind, const std::string& objectId) {
    return FindFirst([&](const TCompetence& entry) {
        return entry.Code == code && entry.ObjectKind == objectKind && entry.ObjectID == objectId;
    });
}

int TCompetenceList::Retrieve() {
    TZorvikPack pack;
    pack.SetFunNo("TCompetence.Retrieve");
    pack.SetFieldValue(1, "Code", "-1");
    if (!info_.SendRequest(pack) || !pack.Succeeded()) return 0;
    std::lock_guard guard(Mutex());
    // Entries that the reply doesn't name keep Mark false and are removed after the loop.
    ForEach([](TCompetence& entry) { entry.Mark = false; });
    for (int rec = 1; rec <= pack.RecordCount(); ++rec) {
        std::string code = pack.FieldByName(rec, "Code").AsString();
        int kind = pack.FieldByName(rec, "ObjectKind").AsInteger();
        std::string id = pack.FieldByName(rec, "ObjectID").AsString();
        TCompetence* entry = FindByID(code, kind, id);
        if (!entry) entry = Append(std::make_unique<TCompetence>());
        entry->Code = code;
        entry->ObjectKind = kind;
        entry->ObjectID = id;
        entry->CompetenceString = pack.FieldByName(rec, "CompetenceString").AsString();
        entry->Mark = true;
    }
    RemoveIf([](const TCompetence& entry) { return !entry.Mark; });
    info_.Settle();
    return 1;
}

int TCompetenceList::Update(const std::vector<const TCompetence*>& entries) {
    TZorvikPack pack;
    pack.SetFunNo("TCompetence.Update");
    int rec = 1;
    for (const TCompetence* entry : entries) {
        info_.AddOperatorFields(pack, rec);
        pack.SetFieldValue(rec, "Code", entry->Code);
        pack.SetFieldAsInteger(rec, "ObjectKind", entry->ObjectKind);
        pack.SetFieldValue(rec, "ObjectID", entry->ObjectID);
        pack.SetFieldValue(rec, "CompetenceString", entry->CompetenceString);
        ++rec;
    }
    if (!info_.SendRequest(pack) || !pack.Succeeded()) return 0;
    std::lock_guard guard(Mutex());
    // The entries are read again after the reply, so they must outlive the request. Only the key
    // and the rights are copied; Mark stays, as Retrieve resets it anyway.
    for (const TCompetence* entry : entries) {
        TCompetence* own = FindByID(entry->Code, entry->ObjectKind, entry->ObjectID);
        if (!own) own = Append(std::make_unique<TCompetence>());
        own->Code = entry->Code;
        own->ObjectKind = entry->ObjectKind;
        own->ObjectID = entry->ObjectID;
        own->CompetenceString = entry->CompetenceString;
    }
    info_.Settle();
    return 1;
}

bool TCompetenceList::Can(int right, const std::string& code, int kind, const std::string& id) {
    TCompetence* entry = FindByID(code, kind, id);
    // Nine flags with eight separators take 17 characters, so anything shorter can't hold the last
    // flag and counts as no restriction.
    if (!entry || entry->CompetenceString.size() <= 16) return true;
    // Flags stand at even positions, with separators between them. For "1|1|0|1|1|1|1|1|1",
    // Snapshot (2) reads position 4, a 0, and is refused; MapConfig (8) reads position 16, the
    // last one. right must be within 0 to 8.
    return entry->CompetenceString[size_t(2 * right)] == '1';
}

}  // namespace Client
