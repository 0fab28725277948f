#include "wayhub/ClientSession.h"

#include "wayhub/ClientSessionPool.h"

namespace wayhub {

namespace {

constexpr SessionTexts kClientTexts{
    nullptr,
    "ClientSvc:20*1 times select time out",
    nullptr,
    "ClientSvc:select time out",
};
constexpr std::chrono::milliseconds kPauseAfterReply{1000};

}  // namespace

CClientSession::CClientSession(CClientSessionPool& pool) : CSession(pool, kClientTexts), clientPool_(pool) {}

void CClientSession::HandleMessage(const std::uint8_t* data, std::size_t size) {
    ClientLookup lookup;
    if (!ParseClientLookup(data, size, lookup)) {
        Reply(ClientFailureReply(), kPauseAfterReply);
        return;
    }
    if (lookup.command == 1)
        LookUpAddress(lookup);
    else if (lookup.command == 2)
        LookUpName(lookup);
    // Other commands get no reply.
}

void CClientSession::LookUpAddress(const ClientLookup& lookup) {
    name_ = lookup.name;
    serial_ = lookup.serial;
    IPv4 address{};
    std::uint16_t port = 0;
    if (clientPool_.LookUpAddress(name_, serial_, address, port))
        Reply(ClientAddressReply(address, port), kPauseAfterReply);
    else
        Reply(ClientFailureReply(), kPauseAfterReply);
}

void CClientSession::LookUpName(const ClientLookup& lookup) {
    address_ = DottedText(lookup.address);
    Bytes reply;
    if (clientPool_.LookUpName(address_, reply))
        Reply(reply, kPauseAfterReply);
    else
        Reply(ClientFailureReply(), kPauseAfterReply);
}

}  // namespace wayhub
