/*
 * Keeps the elements in the order they were added and destroys them on removal, which leaves
 * pointers handed out earlier dangling.
 */
#include "control/zorvik/XmlElementList.h"

namespace Zorvik {

void CXmlElementList::Add(std::unique_ptr<CXmlElement> element) {
    std::lock_guard lock(lock_);
    elements_.push_back(std::move(element));
}

void CXmlElementList::Remove(CXmlElement* element) {
    std::lock_guard lock(lock_);
    for (auto it = elements_.begin(); it != elements_.end(); ++it)
        if (it->get() == element) {
            elements_.erase(it);
            return;
        }
}

// Must not hold lock_ itself: Remove takes it each time, and a std::mutex cannot be locked twice
// by one thread.
void CXmlElementList::Clear() {
    while (!elements_.empty()) Remove(elements_.front().get());
}

CXmlElement* CXmlElementList::FindByName(const std::string& name) {
    std::lock_guard lock(lock_);
    for (const auto& element : elements_)
        if (element->Name == name) return element.get();
    return nullptr;
}

}  // namespace Zorvik
