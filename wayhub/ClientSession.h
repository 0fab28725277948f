#ifndef WAYHUB_CLIENTSESSION_H
#define WAYHUB_CLIENTSESSION_H

#include <string>

#include "wayhub/Session.h"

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

    CClientSessionPool& clientPool_;
    // The last look-up, as kept.
    std::string name_;
    std::string serial_;
    std::string address_;
};

}  // namespace wayhub

#endif
