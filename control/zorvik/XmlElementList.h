#pragma once
// The elements of a document in reading order; the list owns them. Add,
// Remove and FindByName take the list's lock; the rest do not (a document
// belongs to one thread at a time).

#include "control/zorvik/XmlElement.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Zorvik {

class CXmlElementList {
public:
    void Add(std::unique_ptr<CXmlElement> element);
    // Destroys the element when it is in the list; nothing otherwise.
    void Remove(CXmlElement* element);
    void Clear();
    // The first element with that exact name, or null.
    CXmlElement* FindByName(const std::string& name);
    int Count() const { return static_cast<int>(elements_.size()); }
    CXmlElement* At(int index) const { return elements_[static_cast<size_t>(index)].get(); }

private:
    std::mutex lock_;
    std::vector<std::unique_ptr<CXmlElement>> elements_;  // guarded by lock_
};

}  // namespace Zorvik
