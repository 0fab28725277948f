#pragma once
// Base of objects that carry a name, kept by name in a CObjectMap.

#include <string>

namespace Zorvik {

class CObjects {
public:
    virtual ~CObjects() = default;
    // Supplied by every concrete kind; the registry never calls it.
    virtual void Execute() = 0;

    bool IsName(const std::string& name) const { return Name == name; }
    std::string GetName() const { return Name; }

    std::string Name;
};

}  // namespace Zorvik
