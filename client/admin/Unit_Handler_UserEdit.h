#pragma once
// What the user dialogs check and send: the add dialog's new user and the
// change dialog's temporary user. Messages go to TAdminPrompts.
// GUI thread only.

#include <string>

namespace Client {

class TPublicInfo;
class TUser;

class TUserEdit {
public:
    static constexpr const char* kMaskedPwd = "*****";

    struct Fields {
        std::string Code;
        std::string Name;
        std::string Pwd;
        std::string Pwd2;
        bool IsAdmin = false;
        bool Disabled = false;
    };

    explicit TUserEdit(TPublicInfo& info) : info_(info) {}

    // Checks and sends TUser.Add; true when the list now holds the user.
    bool Add(const Fields& fields);
    // Checks and sends TUser.Update for item (a user of the list); true on success.
    bool Update(const TUser& item, const Fields& fields);
    // The fields the change dialog shows for item.
    static Fields FieldsOf(const TUser& item);

private:
    TPublicInfo& info_;
};

}  // namespace Client
