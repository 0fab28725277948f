#pragma once
// Named objects kept by name (byte-wise order); the map owns what it holds.
// No lock: one thread at a time.

#include "control/zorvik/Objects.h"

#include <map>
#include <string>

namespace Zorvik {

class CObjectMap {
public:
    CObjectMap() = default;
    ~CObjectMap();
    CObjectMap(const CObjectMap&) = delete;
    CObjectMap& operator=(const CObjectMap&) = delete;

    // Takes the object under its current name; when the name is taken,
    // nothing happens and the caller keeps the object. True when taken.
    bool Add(CObjects* object);
    // When an entry has the object's name: the entry goes and the stored
    // object is destroyed; the given object, when it is another one, stays
    // the caller's. True when an entry went.
    bool Remove(CObjects* object);
    void Clear();
    CObjects* Find(const std::string& name) const;
    size_t Count() const { return objects_.size(); }

private:
    std::map<std::string, CObjects*> objects_;
};

}  // namespace Zorvik
