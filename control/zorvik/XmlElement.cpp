/*
 * Finds an element's children by scanning the whole owner list for matching parent pointers, so
 * Owner has to be alive.
 */
#include "control/zorvik/XmlElement.h"

#include "control/zorvik/XmlElementList.h"

namespace Zorvik {

int CXmlElement::CountChildren() const {
    int count = 0;
    for (int i = 0; i < Owner->Count(); ++i)
        if (Owner->At(i)->Parent == this) ++count;
    return count;
}

CXmlElement* CXmlElement::GetChild(int n) const {
    if (n < 1) return nullptr;
    // n counts down on matches only, reaching 0 at the wanted child.
    for (int i = 0; i < Owner->Count(); ++i)
        if (Owner->At(i)->Parent == this && --n == 0) return Owner->At(i);
    return nullptr;
}

}  // namespace Zorvik
