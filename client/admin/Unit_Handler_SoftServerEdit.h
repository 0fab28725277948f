#pragma once
// What the server-program dialogs read and check: the drive description a
// server program reports, the sizes the drive grid shows, the storage rule
// text, the connection test and the add and change operations. Refusals and
// failures are told through TAdminPrompts. GUI thread only.

#include "client/model/Unit_Resource_SoftServer.h"

#include <string>
#include <vector>

namespace Client {

class TPublicInfo;

class TSoftServerEdit {
public:
    struct Drive {
        std::string Root;  // letter, colon, backslash
        std::string Type;
        long long TotalMB = 0;
        long long FreeMB = 0;
    };
    struct StorageRule {
        int AlarmSize = 0;
        bool IsOverWrite = false;
        bool IsAlarm = false;
    };
    enum class Test { NoAddress, Failed, NotFound, Found };

    // The file sizes the dialogs offer, in MB.
    static const std::vector<int>& FileSizes();

    explicit TSoftServerEdit(TPublicInfo& info) : info_(info) {}

    // Entries of a drive description ("|" between entries, "_" between
    // parts); an entry with four parts or fewer is left out.
    static std::vector<Drive> ParseDrives(const std::string& driverInfo);
    // 2048 -> "2.00GB", 500 -> "500.00MB".
    static std::string SizeText(long long mb);
    // "500_1_0"; false (rule untouched) when it has fewer than three parts.
    static bool ParseStorageHow(const std::string& text, StorageRule& rule);
    static std::string StorageHow(const StorageRule& rule);

    // Asks the service what the server program at address left when it last
    // started; on Found, port and driverInfo hold it.
    Test RetrieveTmp(const std::string& address, int& port, std::string& driverInfo);
    // fields: a server program filled from a dialog (PluginsKind empty when
    // no device model is chosen). The new one (owned by the list) or null.
    TSoftServer* Add(const TSoftServer& fields);
    bool Update(const TSoftServer& item, const TSoftServer& fields);

private:
    // The checks both dialogs run; self is the program being changed.
    bool Check(const TSoftServer& fields, const TSoftServer* self);

    TPublicInfo& info_;
};

}  // namespace Client
