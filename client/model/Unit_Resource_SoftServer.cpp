/*
 * Mirrors the service's table of server programs in a local list and sends edits of it back.
 * WriteColumns and ReadColumns translate between an object and a pack record, and StorageWhere
 * changes its backslash form there. Each request is sent before the lock is taken, and the list
 * changes only after success. A list built without a service returns 0 from its requests but can
 * still be the argument of Remove.
 */
#include "client/model/Unit_Resource_SoftServer.h"

#include "client/model/Unit_Resource_Host.h"

namespace Client {

using Lib::TZorvikPack;

namespace {

// Serves Add and Update; SoftServerID is not among the columns, since Add learns it from the
// answer and Update writes it itself. A column added here needs its counterpart in ReadColumns, or
// the next Retrieve resets it to its default, because whole rows are assigned.
void WriteColumns(TZorvikPack& pack, const TSoftServer& s) {
    pack.SetFieldValue(1, "SoftServerName", s.SoftServerName);
    pack.SetFieldAsInteger(1, "SoftServerKind", s.SoftServerKind);
    pack.SetFieldValue(1, "IPAddress", s.IPAddress);
    pack.SetFieldAsInteger(1, "TCP_Port", s.TCP_Port);
    pack.SetFieldValue(1, "PluginsKind", s.PluginsKind);
    pack.SetFieldAsInteger(1, "WhetherUseMediaService", s.WhetherUseMediaService);
    pack.SetFieldAsInteger(1, "WhetherUseVodService", s.WhetherUseVodService);
    pack.SetFieldAsInteger(1, "WhetherUseDeviceStateService", s.WhetherUseDeviceStateService);
    pack.SetFieldAsInteger(1, "WhetherUseAlarmService", s.WhetherUseAlarmService);
    pack.SetFieldAsInteger(1, "WhetherUseWayhubService", s.WhetherUseWayhubService);
    pack.SetFieldValue(1, "DriverInfo", s.DriverInfo);
    pack.SetFieldValue(1, "StorageWhere", TSoftServerList::DoubleBackslashes(s.StorageWhere));
    pack.SetFieldValue(1, "StorageHow", s.StorageHow);
    pack.SetFieldAsInteger(1, "FileSize", s.FileSize);
    pack.SetFieldValue(1, "Comments", s.Comments);
}

void ReadColumns(TZorvikPack& pack, int rec, TSoftServer& s) {
    auto field = [&](const char* name) -> Lib::TZorvikPackField& { return pack.FieldByName(rec, name); };
    s.SoftServerID = field("SoftServerID").AsString();
    s.SoftServerName = field("SoftServerName").AsString();
    s.SoftServerKind = field("SoftServerKind").AsInteger();
    s.IPAddress = field("IPAddress").AsString();
    s.TCP_Port = field("TCP_Port").AsInteger();
    s.PluginsKind = field("PluginsKind").AsString();
    s.WhetherUseMediaService = field("WhetherUseMediaService").AsInteger();
    s.WhetherUseVodService = field("WhetherUseVodService").AsInteger();
    s.WhetherUseDeviceStateService = field("WhetherUseDeviceStateService").AsInteger();
    s.WhetherUseAlarmService = field("WhetherUseAlarmService").AsInteger();
    s.WhetherUseWayhubService = field("WhetherUseWayhubService").AsInteger();
    s.DriverInfo = field("DriverInfo").AsString();
    s.StorageWhere = TSoftServerList::SingleBackslashes(field("StorageWhere").AsString());
    s.StorageHow = field("StorageHow").AsString();
    s.FileSize = field("FileSize").AsInteger();
    s.Comments = field("Comments").AsString();
}

}  // namespace

// C:\rec becomes C:\\rec. Each backslash is doubled wherever it stands, so a leading pair, as in
// \\host, becomes four.
std::string TSoftServerList::DoubleBackslashes(const std::string& text) {
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '\\') out += '\\';
    }
    return out;
}

// Undoes DoubleBackslashes by skipping the second of each pair: four become two. A backslash
// without a partner is kept, so three in a row become two, and the i + 1 test keeps a trailing one
// from reading past the end.
std::string TSoftServerList::SingleBackslashes(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') ++i;
    }
    return out;
}

TSoftServer* TSoftServerList::FindByID(const std::string& id) {
    return FindFirst([&](const TSoftServer& s) { return s.SoftServerID == id; });
}

TSoftServer* TSoftServerList::FindByKind(const std::string& ipAddress, const std::string& pluginsKind) {
    return FindFirst([&](const TSoftServer& s) { return s.IPAddress == ipAddress && s.PluginsKind == pluginsKind; });
}

int TSoftServerList::Retrieve() {
    if (!info_) return 0;
    // The poller retrieves from its own thread: the exchange runs without the
    // lock so that lookups on the GUI thread do not wait for the service.
    TZorvikPack pack;
    pack.SetFunNo("TSoftServer.Retrieve");
    pack.SetFieldValue(1, "SoftServerID", "-1");
    if (!info_->SendRequest(pack) || !pack.Succeeded()) return 0;
    {
        std::lock_guard guard(Mutex());
        ForEach([](TSoftServer& s) { s.Seen = false; });
        for (int rec = 1; rec <= pack.RecordCount(); ++rec) {
            // The row is read into a local object first, since its id decides whether an existing
            // object is overwritten or a new one appended.
            TSoftServer row;
            ReadColumns(pack, rec, row);
            TSoftServer* server = FindByID(row.SoftServerID);
            if (!server) server = Append(std::make_unique<TSoftServer>());
            *server = row;
            // The row was made with Seen false and the assignment copied that, so the flag has to
            // be set afterwards or the sweep would remove the server.
            server->Seen = true;
        }
        RemoveIf([](const TSoftServer& s) { return !s.Seen; });
    }
    info_->Settle();
    return 1;
}

// The caller's pointer passes to the list on success, so it must come from new and must not be
// deleted after a 1; after a 0 the caller still owns it.
int TSoftServerList::Add(TSoftServer* server) {
    if (!info_) return 0;
    TZorvikPack pack;
    pack.SetFunNo("TSoftServer.Add");
    info_->AddOperatorFields(pack, 1);
    WriteColumns(pack, *server);
    if (!info_->SendRequest(pack) || !pack.Succeeded()) return 0;
    std::lock_guard guard(Mutex());
    server->SoftServerID = pack.FieldByName(1, "SoftServerID").AsString();
    Append(std::unique_ptr<TSoftServer>(server));
    info_->Settle();
    return 1;
}

int TSoftServerList::Update(const TSoftServer& server) {
    if (!info_) return 0;
    TZorvikPack pack;
    pack.SetFunNo("TSoftServer.Update");
    info_->AddOperatorFields(pack, 1);
    pack.SetFieldValue(1, "SoftServerID", server.SoftServerID);
    WriteColumns(pack, server);
    if (!info_->SendRequest(pack) || !pack.Succeeded()) return 0;
    std::lock_guard guard(Mutex());
    // A retrieve may have dropped the server meanwhile; there is then nothing to update locally,
    // and the call still returns 1.
    if (TSoftServer* own = FindByID(server.SoftServerID)) {
        bool seen = own->Seen;
        *own = server;
        own->Seen = seen;
    }
    info_->Settle();
    return 1;
}

int TSoftServerList::Remove(TSoftServerList& servers) {
    if (!info_) return 0;
    TZorvikPack pack;
    pack.SetFunNo("TSoftServer.Remove");
    int rec = 0;
    std::vector<std::string> ids;
    servers.ForEach([&](TSoftServer& s) {
        ++rec;
        info_->AddOperatorFields(pack, rec);
        pack.SetFieldValue(rec, "SoftServerID", s.SoftServerID);
        pack.SetFieldValue(rec, "SoftServerName", s.SoftServerName);
        ids.push_back(s.SoftServerID);
    });
    if (!info_->SendRequest(pack) || !pack.Succeeded()) return 0;
    std::lock_guard guard(Mutex());
    // servers holds objects of its own, so the ids lead to this list's objects. The base method is
    // named in full because Remove(TSoftServerList&) hides it.
    for (size_t i = ids.size(); i-- > 0;)
        if (TSoftServer* own = FindByID(ids[i])) TResourceList::Remove(own);
    info_->Settle();
    return 1;
}

}  // namespace Client
