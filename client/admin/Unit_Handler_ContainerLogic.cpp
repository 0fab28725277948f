/*
 * Holds fixed page tables for two containers and decides from the right string which page may
 * open. FirstPage proposes a page without making it current; PressPage is what changes the current
 * page.
 */
#include "client/admin/Unit_Handler_ContainerLogic.h"

#include "client/admin/Unit_Handler_FunctionRights.h"

namespace Client {

TContainerLogic TContainerLogic::Management() {
    // First-show order: state, plug-ins, online users, alarms, logs.
    return TContainerLogic({
        {2, 2, "Image_State", "Manage_State", true},
        {1, 1, "Image_DDK", "Manage_DDK", true},
        {3, 3, "Image_Login", "Manage_Login", true},
        {4, 4, "Image_Alarm", "Manage_Alarm", true},
        {5, 5, "Image_Log", "Manage_Log", true},
    });
}

// The record and record-server pages share flag 8, so one right opens both.
TContainerLogic TContainerLogic::Configuration() {
    // First-show order: organisation, server programs, record schedule,
    // alarm configuration, users; the record-server page is never chosen.
    return TContainerLogic({
        {1, 6, "Image_Host", "Config_Host", true},
        {5, 7, "Image_SoftServer", "Config_SoftServer", true},
        {3, 8, "Image_Record", "Config_Record", true},
        {2, 9, "Image_Alarm", "Config_Alarm", true},
        {4, 10, "Image_User", "Config_User", true},
        {6, 8, "Image_Record_Server", "Config_RecordServer", false},
    });
}

// Table order decides, not the page number: with flags 1 and 2 granted, Management() answers 2.
int TContainerLogic::FirstPage(const std::string& rights) const {
    for (const Page& page : pages_)
        if (page.FirstShowCandidate && TFunctionRights::Granted(rights, page.Flag)) return page.Number;
    return 0;
}

// The pointer refers into pages_ and is valid as long as this object lives.
const TContainerLogic::Page* TContainerLogic::Find(int page) const {
    for (const Page& p : pages_)
        if (p.Number == page) return &p;
    return nullptr;
}

// A refused press leaves the current page unchanged, and pressing the current page again does
// nothing, even if its right is gone.
TContainerLogic::Press TContainerLogic::PressPage(int page, const std::string& rights) {
    const Page* p = Find(page);
    if (!p || page == current_) return Press::Nothing;
    if (!TFunctionRights::Granted(rights, p->Flag)) return Press::NoRight;
    current_ = page;
    return Press::Show;
}

}  // namespace Client
