#pragma once
// The module windows of the main window: which part makes the page of each
// module button and what the loader starts for it. The modules know nothing
// of the main window; this unit hands their pages to it. GUI thread.

namespace Client {

class TPublicInfo;

// Creates the modules over info and gives the main window their factories.
void RegisterModules(TPublicInfo& info);
// Frees the modules; call it after the main window has closed.
void UnregisterModules();

}  // namespace Client
