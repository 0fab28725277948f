#pragma once
// Ready-made purchase and service details that the recorder dialogs copy
// into a recorder's Affix_ fields.

#include "client/model/Unit_Resource_List.h"

#include <string>

namespace Client {

class TResourceHost;

class TAffixTemplate {
public:
    std::string TemplateID;
    std::string TemplateName;
    std::string Affix_Dealers;
    std::string Affix_Contact;
    std::string Affix_Tel;
    std::string Affix_Address;
    std::string Affix_BuyDate;
    std::string Affix_RepairDate;
    bool Seen = false;
};

class TAffixTemplateList : public TResourceList<TAffixTemplate> {
public:
    explicit TAffixTemplateList(TResourceHost& info) : info_(info) {}

    TAffixTemplate* FindByID(const std::string& templateId);
    int Retrieve();

private:
    TResourceHost& info_;
};

}  // namespace Client
