#pragma once
// Scenes of the logged-in user: a saved live-view layout (WindowsMode panes)
// and what each pane shows (the scene items). GUI thread.

#include "client/model/Unit_Resource_List.h"

#include <string>

namespace Client {

class TResourceHost;

class TScene {
public:
    std::string SceneID;
    std::string SceneName;
    int WindowsMode = 0;
    std::string Code;
    bool Seen = false;
};

class TSceneList : public TResourceList<TScene> {
public:
    explicit TSceneList(TResourceHost& info) : info_(info) {}

    TScene* FindByID(const std::string& id);
    int Retrieve();
    // On success scene gets its new id and the list owns it.
    int Add(TScene* scene);
    int Update(const TScene& scene);
    int Remove(TScene* scene);

private:
    TResourceHost& info_;
};

}  // namespace Client
