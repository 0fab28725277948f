#pragma once
// What preview groups and scenes share: a row owned by a user with a list of
// item rows keyed by the owner's identifier. Removal deletes the row and its
// items together; the item list is replaced whole, record by record.

#include "service/HandlerContext.h"

#include <string>
#include <vector>

namespace Service {

// The code families of the list requests: Update answers a wrong record
// count "23"; Remove also answers an empty key "21".
inline constexpr CodeFamily ListUpdateCodes{Zorvik::ErrParameterCount, SixDigitCodes.Parameter, SixDigitCodes.Execute};
inline constexpr CodeFamily ListRemoveCodes{Zorvik::ErrParameterCount, Zorvik::ErrParameter, SixDigitCodes.Execute};

struct ItemList {
    std::string Table;                     // "PreviewGroup"
    std::string Key;                       // "PreviewGroupID"
    std::string ItemsTable;                // "PreviewGroupItems"
    std::vector<std::string> ItemColumns;  // all columns of an item, the key first
    std::vector<std::string> Required;     // item columns that must not be empty
    std::string DeleteFailure;             // ErrMsg when clearing the old items fails
    std::string InsertFailure;             // ErrMsg when an insert fails
};

// One equal condition of a retrieval: a required field of the same name;
// when AllowAll, "-1" drops the condition.
struct OwnerCondition {
    std::string Column;
    bool AllowAll;
};

// Actor thread. Answers all columns of the owner rows that meet every
// condition.
bool RetrieveOwners(Zorvik::CNetPacket* packet, const ItemList& list, const std::vector<OwnerCondition>& conditions);
// Actor thread. All columns of the items of one owner ("-1" is an ordinary
// value).
bool RetrieveItems(Zorvik::CNetPacket* packet, const ItemList& list);
// Actor thread. Deletes the owner row and its items in one transaction;
// logs logLead + identifier.
bool RemoveWithItems(Zorvik::CNetPacket* packet, const ItemList& list, const std::string& logLead);
// Actor thread. Record 1 clears the items of its owner and inserts its item
// in one transaction; every later record inserts its own. The first record
// with an empty required value or a failing statement ends the request.
bool ReplaceItems(Zorvik::CNetPacket* packet, const ItemList& list);

}  // namespace Service
