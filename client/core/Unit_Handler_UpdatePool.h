#pragma once
// The whole-system requests of the tool page: export, import and
// initialisation of the service's data. Each returns the answer's error
// number (1 success, -1 no answer or not sent). GUI thread.

#include <string>

namespace Client {

class TPublicInfo;

class TUpdatePool {
public:
    explicit TUpdatePool(TPublicInfo& info) : info_(info) {}

    int ExportData(const std::string& path);
    int ImportData(const std::string& path);
    int InitializeData();

private:
    int Run(const char* funNo, const char* field, const std::string& value);

    TPublicInfo& info_;
};

}  // namespace Client
