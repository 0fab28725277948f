#pragma once
// The registration attempts of server programs are kept for 30 seconds
// (table tmp_SoftServer); both the registration and every client heartbeat
// drop the older ones.

#include <string>

namespace Service {

// Deletes every attempt more than 30 seconds older than the database's
// clock (whole seconds, strictly more). Bound to nothing.
inline const std::string PurgeTmpSoftServerSql =
    "DELETE FROM tmp_SoftServer WHERE strftime('%s', datetime('now', 'localtime')) - strftime('%s', RTime) > 30";

}  // namespace Service
