#pragma once
// Favourites (named sets of channels) of the logged-in user, mirrored from the service (kept in the
// preview-group table with Kind 1). GUI thread.

#include "client/model/Unit_Resource_GroupList.h"

#include <string>

namespace Client {

class TFavorite {
public:
    std::string PreviewGroupID;
    std::string PreviewGroupName;
    std::string Code;
    std::string Comment;
    bool Seen = false;
};

class TFavoriteList : public TGroupList<TFavorite, 1> {
public:
    using TGroupList::TGroupList;
};

}  // namespace Client
