/*
 * Appends rows to Log_Operate through the pool and adds the column that older tables lack. The
 * insert names PeerIP, so on such a table EnsureOperateLogPeerColumn has to succeed before a row
 * can be written.
 */
#include "service/OperateLog.h"

#include "service/PublicInfo.h"
#include "zorvik/db/DBLinkerPool.h"

#include <ctime>

namespace Service {

std::string NowText() {
    time_t now = time(nullptr);
    tm local{};
    // Fills the caller's own tm; localtime would share one buffer between the actor threads.
    localtime_r(&now, &local);
    char text[32];
    strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

bool WriteOperateLog(Zorvik::CDBLinkerPool& pool, const std::string& code, const std::string& ip,
                     const std::string& mac, const std::string& context, const std::string& peer) {
    return pool.Execute(
        "INSERT INTO Log_Operate (Code, OperateDate, IP, Mac, Context, PeerIP) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        {code, NowText(), ip, mac, context, peer});
}

bool WriteOperateLog(const std::string& code, const std::string& ip, PublicInfo* holder, const std::string& mac,
                     const std::string& context, const std::string& peer) {
    if (holder == nullptr) return false;
    return WriteOperateLog(holder->DBPool(), code, ip, mac, context, peer);
}

bool EnsureOperateLogPeerColumn(Zorvik::CDBLinkerPool& pool) {
    Zorvik::CDBRows rows;
    if (!pool.Select("SELECT name FROM pragma_table_info('Log_Operate')", {}, rows)) return false;
    for (const auto& row : rows.rows)
        if (!row.empty() && row[0] == "PeerIP") return true;
    // SQLite adds a NOT NULL column only with a default that is not null; rows already stored read
    // as that default.
    return pool.Execute("ALTER TABLE Log_Operate ADD COLUMN PeerIP TEXT COLLATE NOCASE NOT NULL DEFAULT ''", {});
}

}  // namespace Service
