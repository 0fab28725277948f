#pragma once
// One element of a line-oriented XML document: a node (a line with a start
// tag only, opening a level) or a value (any other recognised line).

#include <cstdint>
#include <string>

namespace Zorvik {

class CXmlElementList;

class CXmlElement {
public:
    enum Kind : uint8_t { Node = 0, Value = 1 };

    CXmlElement(CXmlElementList* owner, CXmlElement* parent, int32_t number, const std::string& name,
                const std::string& value, Kind kind)
        : Owner(owner), Parent(parent), Number(number), Name(name), ElementValue(value), ElementKind(kind) {}

    // Elements of the owner list whose parent is this one.
    int CountChildren() const;
    // The n-th child (from 1) in list order; null when there is none.
    CXmlElement* GetChild(int n) const;

    CXmlElementList* Owner;
    CXmlElement* Parent;
    int32_t Number;  // among the parent's elements, from 0
    std::string Name;
    std::string ElementValue;
    Kind ElementKind;
};

}  // namespace Zorvik
