#pragma once
// Members of preview groups. GUI thread.

#include "client/model/Unit_Resource_GroupItemList.h"

namespace Client {

class TPreviewGroupItem : public TGroupMember {};

class TPreviewGroupItemList : public TGroupItemList<TPreviewGroupItem> {
public:
    using TGroupItemList::TGroupItemList;
};

}  // namespace Client
