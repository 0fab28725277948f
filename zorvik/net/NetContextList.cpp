/*
 * Keeps the connections alive in one list and queues those with data to read in another, which
 * holds weak references only. Entries of the queue are not removed when a connection changes
 * state; FindReadable checks them as it takes them out. The Taken mark it sets keeps RemoveClosed
 * from unlinking a connection a reader still uses.
 */
#include "zorvik/net/NetContextList.h"

#include "zorvik/net/NetContext.h"

namespace Zorvik {

CNetContextList::~CNetContextList() { RemoveAll(); }

void CNetContextList::Add(std::shared_ptr<CNetContext> context) {
    if (!context) return;
    std::lock_guard<std::mutex> hold(lock_);
    contexts_.push_back(std::move(context));
    count_ = static_cast<int>(contexts_.size());
}

void CNetContextList::RemoveBySocket(int socket) {
    // Declared before the guard, so it is destroyed after the unlock: if this was the last
    // reference, the connection's destructor runs outside the list's lock.
    std::shared_ptr<CNetContext> gone;
    std::lock_guard<std::mutex> hold(lock_);
    for (auto it = contexts_.begin(); it != contexts_.end(); ++it) {
        if ((*it)->GetSocket() == socket) {
            gone = std::move(*it);
            contexts_.erase(it);
            count_ = static_cast<int>(contexts_.size());
            return;
        }
    }
}

void CNetContextList::RemoveAll() {
    std::list<std::shared_ptr<CNetContext>> contexts;
    {
        std::lock_guard<std::mutex> hold(lock_);
        // The swap moves the references out, so they are dropped after the lock is released.
        contexts.swap(contexts_);
        readable_.clear();
        count_ = 0;
    }
}

int CNetContextList::RemoveClosed() {
    std::list<std::shared_ptr<CNetContext>> gone;
    std::lock_guard<std::mutex> hold(lock_);
    for (auto it = contexts_.begin(); it != contexts_.end();) {
        if ((*it)->GetState() == CNetContext::State::Closed && !(*it)->Taken.load()) {
            // The iterator moves on before splice takes its node into the other list.
            gone.splice(gone.end(), contexts_, it++);
        } else {
            ++it;
        }
    }
    count_ = static_cast<int>(contexts_.size());
    return static_cast<int>(gone.size());
}

std::shared_ptr<CNetContext> CNetContextList::FindReadable() {
    std::lock_guard<std::mutex> hold(lock_);
    while (!readable_.empty()) {
        std::shared_ptr<CNetContext> context = readable_.front().lock();
        readable_.pop_front();
        // An entry may be out of date, or a second one for the same connection; it is dropped and
        // the next is tried.
        if (context && context->GetState() == CNetContext::State::Readable && !context->Taken.load()) {
            context->Taken = true;
            return context;
        }
    }
    return nullptr;
}

bool CNetContextList::MayHaveReadable() {
    std::lock_guard<std::mutex> hold(lock_);
    return !readable_.empty();
}

void CNetContextList::MarkReadable(const std::shared_ptr<CNetContext>& context) {
    std::lock_guard<std::mutex> hold(lock_);
    readable_.push_back(context);
}

}  // namespace Zorvik
