#pragma once
// Members of favourites. GUI thread.

#include "client/model/Unit_Resource_GroupItemList.h"

namespace Client {

class TFavoriteItem : public TGroupMember {};

class TFavoriteItemList : public TGroupItemList<TFavoriteItem> {
public:
    using TGroupItemList::TGroupItemList;
};

}  // namespace Client
