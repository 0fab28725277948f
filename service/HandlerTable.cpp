/*
 * Builds the map from request name to handler and checks that it is complete. The names go in
 * first without handlers, the areas then fill them through Set, and a last pass reports those
 * still empty. An error in either step makes RegisterHandlers return false.
 */
#include "service/HandlerTable.h"

#include "service/handlers/Areas.h"

#include <cstdio>

namespace Service {

bool CHandlerTable::RegisterHandlers() {
    entries_.clear();
    areaError_ = false;
    // The entry keeps the element's address, so the list must outlive the table.
    for (const RequestName& name : RequestNames())
        entries_.emplace(std::string(name.Name), HandlerEntry{nullptr, &name});
    RegisterAllAreas(*this);
    for (const auto& [name, entry] : entries_) {
        if (entry.Handler != nullptr) continue;
        std::fprintf(stderr, "CHandlerTable::RegisterHandlers: no handler for request \"%s\"\n", name.c_str());
        areaError_ = true;
    }
    return !areaError_;
}

bool CHandlerTable::Set(std::string_view name, RequestHandler handler) {
    auto it = entries_.find(name);
    if (it == entries_.end() || handler == nullptr) {
        std::fprintf(stderr, "CHandlerTable::Set: %s \"%.*s\"\n",
                     it == entries_.end() ? "no request named" : "no handler given for", static_cast<int>(name.size()),
                     name.data());
        // Remembered here, so start-up fails even when an area ignores the result.
        areaError_ = true;
        return false;
    }
    it->second.Handler = handler;
    return true;
}

const HandlerEntry* CHandlerTable::Find(const std::string& name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace Service
