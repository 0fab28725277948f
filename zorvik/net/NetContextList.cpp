#include "zorvik/net/NetContextList.h"

#include "zorvik/net/NetContext.h"

namespace Zorvik {

CNetContextList::~CNetContextList() { RemoveAll(); }

void CNetContextList::Add(std::shared_ptr<CNetContext> context) {
    if (!context) return;
    std::lock_guard<std::mutex> hold(Lock_);
    Contexts_.push_back(std::move(context));
    Count_ = static_cast<int>(Contexts_.size());
}

void CNetContextList::RemoveBySocket(int socket) {
    std::shared_ptr<CNetContext> gone;
    std::lock_guard<std::mutex> hold(Lock_);
    for (auto it = Contexts_.begin(); it != Contexts_.end(); ++it) {
        if ((*it)->GetSocket() == socket) {
            gone = std::move(*it);
            Contexts_.erase(it);
            Count_ = static_cast<int>(Contexts_.size());
            return;
        }
    }
}

void CNetContextList::RemoveAll() {
    std::list<std::shared_ptr<CNetContext>> contexts;
    {
        std::lock_guard<std::mutex> hold(Lock_);
        contexts.swap(Contexts_);
        Readable_.clear();
        Count_ = 0;
    }
}

int CNetContextList::RemoveClosed() {
    std::list<std::shared_ptr<CNetContext>> gone;
    std::lock_guard<std::mutex> hold(Lock_);
    for (auto it = Contexts_.begin(); it != Contexts_.end();) {
        if ((*it)->GetState() == CNetContext::State::Closed && !(*it)->Taken.load()) {
            gone.splice(gone.end(), Contexts_, it++);
        } else {
            ++it;
        }
    }
    Count_ = static_cast<int>(Contexts_.size());
    return static_cast<int>(gone.size());
}

std::shared_ptr<CNetContext> CNetContextList::FindReadable() {
    std::lock_guard<std::mutex> hold(Lock_);
    while (!Readable_.empty()) {
        std::shared_ptr<CNetContext> context = Readable_.front().lock();
        Readable_.pop_front();
        if (context && context->GetState() == CNetContext::State::Readable && !context->Taken.load()) {
            context->Taken = true;
            return context;
        }
    }
    return nullptr;
}

bool CNetContextList::MayHaveReadable() {
    std::lock_guard<std::mutex> hold(Lock_);
    return !Readable_.empty();
}

void CNetContextList::MarkReadable(const std::shared_ptr<CNetContext>& context) {
    std::lock_guard<std::mutex> hold(Lock_);
    Readable_.push_back(context);
}

}  // namespace Zorvik
