#pragma once
// Retrieves the lists beyond the organisation, users and rights from the
// service, in the loader's order: server programs, presets, affix templates,
// recording templates and record tasks, alarm templates and alarm tasks,
// preview groups, favourites and scenes each followed by their members,
// maps and then map points. A failed retrieve leaves its list as it was.
// GUI thread (the loader).

namespace Client {

class TPublicInfo;

void RetrieveResourceLists(TPublicInfo& info);

}  // namespace Client
