#pragma once
// Rights of an operator on single recorders (ObjectKind 1) and channels (2):
// nine flags "|"-separated; an object without an entry is open to everyone.

#include "client/model/Unit_Resource_List.h"

#include <string>

namespace Client {

class TResourceHost;

class TCompetence {
public:
    std::string Code;
    int ObjectKind = 0;
    std::string ObjectID;
    std::string CompetenceString;
    bool Mark = false;
};

class TCompetenceList : public TResourceList<TCompetence> {
public:
    enum Right {
        Play = 0,
        PTZ = 1,
        Snapshot = 2,
        Record = 3,
        Talk = 4,
        VideoParam = 5,
        Playback = 6,
        Download = 7,
        MapConfig = 8
    };

    explicit TCompetenceList(TResourceHost& info) : info_(info) {}

    TCompetence* FindByID(const std::string& code, int objectKind, const std::string& objectId);
    int Retrieve();
    // entries stay with the caller.
    int Update(const std::vector<const TCompetence*>& entries);

    bool CanPlay(const std::string& code, int kind, const std::string& id) { return Can(Play, code, kind, id); }
    bool CanPTZ(const std::string& code, int kind, const std::string& id) { return Can(PTZ, code, kind, id); }
    bool CanSnapshot(const std::string& code, int kind, const std::string& id) { return Can(Snapshot, code, kind, id); }
    bool CanRecord(const std::string& code, int kind, const std::string& id) { return Can(Record, code, kind, id); }
    bool CanVideoParam(const std::string& code, int kind, const std::string& id) {
        return Can(VideoParam, code, kind, id);
    }
    bool CanPlayback(const std::string& code, int kind, const std::string& id) { return Can(Playback, code, kind, id); }
    bool CanDownload(const std::string& code, int kind, const std::string& id) { return Can(Download, code, kind, id); }
    // The first entry of (code, kind, id) decides; a string of 16 or fewer
    // characters allows everything.
    bool Can(int right, const std::string& code, int kind, const std::string& id);

private:
    TResourceHost& info_;
};

}  // namespace Client
