/*
 * Answers the access check's questions with queries through the pool, binding the code or address
 * as a parameter. A failed query returns false, just like one that finds no row.
 */
#include "service/AccessDirectory.h"

#include "zorvik/db/DBLinkerPool.h"

namespace Service {

bool CDBAccessDirectory::FindUser(const std::string& code, std::string& isAdmin, std::string& competence) {
    Zorvik::CDBRows rows;
    if (!pool_.Select("SELECT IsAdmin, CompetenceString FROM Employee WHERE Code = ?", {code}, rows) ||
        rows.rows.empty())
        return false;
    // Written only once a row exists, so a false return leaves both strings unchanged.
    isAdmin = rows.Value(0, "IsAdmin");
    competence = rows.Value(0, "CompetenceString");
    return true;
}

bool CDBAccessDirectory::IsServerAddress(const std::string& peer) {
    Zorvik::CDBRows rows;
    return pool_.Select("SELECT 1 FROM SoftServer WHERE IPAddress = ? LIMIT 1", {peer}, rows) && !rows.rows.empty();
}

}  // namespace Service
