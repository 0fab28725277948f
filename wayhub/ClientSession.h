#ifndef WAYHUB_CLIENTSESSION_H
#define WAYHUB_CLIENTSESSION_H

#include <string>

#include "Session.h"

namespace wayhub {

class CClientSessionPool;

// A client's connection: one look-up, one reply.
class CClientSession : public CSession {
public:
    // Accept thread.
    explicit CClientSession(CClientSessionPool& pool);

protected:
    void HandleMessage(const std::uint8_t* data, std::size_t size) override;

private:
    void LookUpAddress(const ClientLookup& lookup);
    void LookUpName(const ClientLookup& lookup);

    CClientSessionPool& m_clientPool;
    // The last look-up, as kept.
    std::string m_name;
    std::string m_serial;
    std::string m_address;
};

}  // namespace wayhub

#endif
