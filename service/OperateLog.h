#pragma once
// The operation log (table Log_Operate): who changed the configuration, from
// which computer, when and what. Besides the IP address the operator's
// client declares (UIP), every row keeps the peer address of the connection
// the request came on (column PeerIP), which the client cannot choose.

#include <string>

namespace Zorvik {
class CDBLinkerPool;
}

namespace Service {

class PublicInfo;

// Any thread (an actor). One row with the local time as
// "yyyy-mm-dd hh:nn:ss"; every value bound. False when no linker was free or
// the insert failed; nothing is retried.
bool WriteOperateLog(Zorvik::CDBLinkerPool& pool, const std::string& code, const std::string& ip,
                     const std::string& mac, const std::string& context, const std::string& peer);
// The same through the service's global holder.
bool WriteOperateLog(const std::string& code, const std::string& ip, PublicInfo* holder, const std::string& mac,
                     const std::string& context, const std::string& peer);

// Start-up thread: adds the PeerIP column to a database made before it
// existed. True when the column is there afterwards.
bool EnsureOperateLogPeerColumn(Zorvik::CDBLinkerPool& pool);

// Local time now as "yyyy-mm-dd hh:nn:ss".
std::string NowText();

}  // namespace Service
