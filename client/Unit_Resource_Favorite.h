#pragma once
// Favourites (named sets of channels) of the logged-in user, mirrored from the service (kept in the
// preview-group table with Kind 1). GUI thread.

#include "client/Unit_Resource_List.h"

#include <string>

namespace Client {

class TPublicInfo;

class TFavorite {
public:
    std::string PreviewGroupID;
    std::string PreviewGroupName;
    std::string Code;
    std::string Comment;
    bool Seen = false;
};

class TFavoriteList : public TResourceList<TFavorite> {
public:
    static constexpr int kKind = 1;

    explicit TFavoriteList(TPublicInfo& info) : info_(info) {}

    TFavorite* FindByID(const std::string& id);
    int Retrieve();
    // On success item gets its new id and the list owns it.
    int Add(TFavorite* item);
    int Update(const TFavorite& item);
    int Remove(TFavorite* item);

private:
    TPublicInfo& info_;
};

}  // namespace Client
