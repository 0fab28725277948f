#pragma once
// The access check's view of the database: users' administrator flag and
// global rights (Employee), and the addresses of the server programs the
// installation knows (SoftServer).

#include "service/AccessCheck.h"

namespace Zorvik {
class CDBLinkerPool;
}

namespace Service {

class CDBAccessDirectory : public IAccessDirectory {
public:
    explicit CDBAccessDirectory(Zorvik::CDBLinkerPool& pool) : pool_(pool) {}

    // Actor threads.
    bool FindUser(const std::string& code, std::string& isAdmin, std::string& competence) override;
    bool IsServerAddress(const std::string& peer) override;

private:
    Zorvik::CDBLinkerPool& pool_;
};

}  // namespace Service
