/*
 * Keeps objects in a map under the name each had when it was added, and deletes them on removal,
 * on Clear and on destruction.
 */
#include "control/zorvik/ObjectMap.h"

namespace Zorvik {

CObjectMap::~CObjectMap() { Clear(); }

bool CObjectMap::Add(CObjects* object) {
    if (!object) return false;
    return objects_.emplace(object->Name, object).second;
}

bool CObjectMap::Remove(CObjects* object) {
    if (!object) return false;
    auto it = objects_.find(object->Name);
    if (it == objects_.end()) return false;
    // The stored object may be the one passed in, so object is not used after this line.
    delete it->second;
    objects_.erase(it);
    return true;
}

void CObjectMap::Clear() {
    while (!objects_.empty()) {
        delete objects_.begin()->second;
        objects_.erase(objects_.begin());
    }
}

CObjects* CObjectMap::Find(const std::string& name) const {
    auto it = objects_.find(name);
    return it == objects_.end() ? nullptr : it->second;
}

}  // namespace Zorvik
