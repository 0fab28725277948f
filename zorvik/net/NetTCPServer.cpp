/*
 * Passes the calls of the owner and of the request handler on to one CNetServerCore, which holds
 * the state behind them. Settings and lifecycle calls go straight to the core, questions about
 * requests go to its packet list, and the figures are gathered from its pools and lists. No lock
 * is taken at this level, so what a call may overlap with is decided by the core and its lists.
 */
#include "zorvik/net/NetTCPServer.h"

#include "zorvik/net/NetContextList.h"
#include "zorvik/net/NetReaderPool.h"
#include "zorvik/net/NetServerCore.h"
#include "zorvik/net/NetWorkerPool.h"
#include "zorvik/net/NetWriterPool.h"
#include "zorvik/net/PacketList.h"

#include <utility>

namespace Zorvik {

// The core receives a reference to a server whose core_ is still null, so its constructor must not
// call back into methods here that use core_.
CNetTCPServer::CNetTCPServer() : core_(std::make_unique<CNetServerCore>(*this)) {}

// Stopped while this object is whole: a handler called meanwhile still gets
// a server it can use.
CNetTCPServer::~CNetTCPServer() { core_->Stop(); }

void CNetTCPServer::SetLog(CLog* log) { core_->SetLog(log); }

void CNetTCPServer::SetPort(int port) { core_->SetPort(port); }

void CNetTCPServer::SetBindAddress(std::string address) { core_->SetBindAddress(std::move(address)); }

void CNetTCPServer::SetInitialReaders(int count) { core_->SetInitialReaders(count); }

void CNetTCPServer::SetInitialWriters(int count) { core_->SetInitialWriters(count); }

void CNetTCPServer::SetInitialWorkers(int count) { core_->SetInitialWorkers(count); }

void CNetTCPServer::SetRequestHandler(INetRequestHandler* handler) { core_->SetRequestHandler(handler); }

void CNetTCPServer::SetCloseObserver(CloseObserver observer) { core_->SetCloseObserver(std::move(observer)); }

void CNetTCPServer::SetReadTimeLimit(int ms) { core_->SetReadTimeLimit(ms); }

void CNetTCPServer::SetSendTimeLimit(int ms) { core_->SetSendTimeLimit(ms); }

void CNetTCPServer::SetAnswerBudget(size_t total, size_t perConnection) {
    core_->SetAnswerBudget(total, perConnection);
}

void CNetTCPServer::SetMaxConnectionsPerAddress(int count) { core_->SetMaxConnectionsPerAddress(count); }

bool CNetTCPServer::Start() { return core_->Start(); }

bool CNetTCPServer::StartPools() { return core_->StartPools(); }

bool CNetTCPServer::Listen() { return core_->Listen(); }

bool CNetTCPServer::Resume() { return core_->Resume(); }

void CNetTCPServer::Stop() { core_->Stop(); }

int CNetTCPServer::GetBoundPort() const { return core_->GetBoundPort(); }

// The status to look for and the status to set go in one call; a lookup followed by a separate
// change would leave a gap in which two actors could pick the same packet.
CNetPacket* CNetTCPServer::TakeRequest() {
    return core_->Packets().TakeByStatus(PacketStatus::New, PacketStatus::AtActor);
}

bool CNetTCPServer::HasRequests() { return core_->Packets().HasNew(); }

bool CNetTCPServer::MayHaveRequests() const { return core_->Packets().MayHaveNew(); }

uint32_t CNetTCPServer::OldestRequestWait() { return core_->Packets().OldestNewWait(); }

// Counts the packet list whatever the status, so it can be above zero while HasRequests is false,
// for example when the one request is already AtActor.
int CNetTCPServer::UnansweredCount() const { return core_->Packets().Count(); }

// The values are read one after another, not under a common lock, so they may belong to slightly
// different moments and need not add up.
CNetTCPServer::Figures CNetTCPServer::GetFigures() const {
    Figures figures;
    figures.Readers = core_->ReaderPool().Count();
    figures.Writers = core_->WriterPool().Count();
    figures.Workers = core_->WorkerPool().Count();
    figures.Connections = core_->Contexts().Count();
    figures.Unanswered = core_->Packets().Count();
    figures.ReaderPoolAlive = core_->ReaderPoolAlive.load();
    figures.WriterPoolAlive = core_->WriterPoolAlive.load();
    figures.WorkerPoolAlive = core_->WorkerPoolAlive.load();
    return figures;
}

}  // namespace Zorvik
