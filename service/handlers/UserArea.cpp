#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"
#include "service/handlers/UserHandlers.h"

namespace Service {

void RegisterUserArea(CHandlerTable& table) {
    table.Set("TUser.Retrieve", TUserRetrieve);
    table.Set("TUser.Add", TUserAdd);
    table.Set("TUser.Update", TUserUpdate);
    table.Set("TUser.Remove", TUserRemove);
    table.Set("TUser.Login", TUserLogin);
    table.Set("TUser.Logout", TUserLogout);
    table.Set("TUser.ChangePwd", TUserChangePwd);
    table.Set("TUser.SetCompetence", TUserSetCompetence);
    table.Set("TUser.SetIsLocked", TUserSetIsLocked);
}

}  // namespace Service
